#pragma once

#include "Money.h"
#include "Resultado.h"

#include <QDate>
#include <QString>

#include <cstdint>

// The barcode of a bank slip (44 digits) and its linha digitável (47), in FEBRABAN's layout:
// bank (3), currency 9, general check digit, due-date factor (4), value in cents (10) and the
// bank's free field (25).
namespace zeltra::banks {

inline constexpr int kTamanhoCodigoBarras = 44;
inline constexpr int kTamanhoLinhaDigitavel = 47;
inline constexpr int kTamanhoCampoLivre = 25;

// Days from 07/10/1997; from 22/02/2025, when the count reached 10000, it starts over at 1000
// (and again every 9000 days). Dates before 03/07/2000 (factor 1000) have none.
Resultado<int> fatorVencimento(const QDate &vencimento);

// The value in whole cents: negative amounts, fractions of a cent and more than
// 99.999.999,99 (ten digits) have none.
Resultado<std::int64_t> valorEmCentavos(Money valor);

// The general check digit of the 43 other digits of a barcode (modulo 11, weights 2 to 9,
// never 0).
QString digitoGeral(const QString &semDigito);

struct DadosCodigoBarras {
    QString banco;        // three digits
    QDate vencimento;
    Money valor;
    QString campoLivre;   // 25 digits
};

Resultado<QString> codigoBarras(const DadosCodigoBarras &dados);

// The linha digitável of a 44-digit barcode, as printed:
// "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString linhaDigitavel(const QString &codigo);

// The barcode of a linha typed with or without its dots and blanks; refused unless it has 47
// digits whose three field check digits and general check digit are all right.
Resultado<QString> codigoDaLinha(const QString &linha);

} // namespace zeltra::banks
