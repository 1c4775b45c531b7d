#pragma once

#include "Money.h"
#include "Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

// The files exchanged with the banks: the remessa that registers slips (and asks for their
// baixa) and the retorno that answers it, in FEBRABAN's CNAB 240 (Banco do Brasil) and in
// Bradesco's CNAB 400. Plain records in, bytes out, and back: ASCII upper case without accents,
// control characters as blanks, text cut to its field, numbers that do not fit refused, each
// record closed by CR LF.
namespace zeltra::banks {

struct ContaRemessa {
    QString banco;                 // "001", "237"
    QString agencia, dvAgencia;
    QString conta, dvConta;
    QString convenio;              // Banco do Brasil's convênio
    QString carteira, variacao;
    QString codigoEmpresa;         // Bradesco's código da empresa (20 digits)
    QString nomeEmpresa;
    QString inscricaoEmpresa;      // CPF (11 digits) or CNPJ (14)
};

struct Pagador {
    QString nome;
    QString inscricao;             // CPF (11 digits) or CNPJ (14)
    QString endereco, bairro, cep, cidade, uf;
};

enum class Movimento { Registro, Baixa };

struct TituloRemessa {
    Movimento movimento = Movimento::Registro;
    QString nossoNumero;           // as the bank's layout spells it, without its check digit
    QString dvNossoNumero;
    QString numeroDocumento;       // the title and installment as the company reads them
    QString controle;              // the company's own key, given back in the retorno
    QDate emissao, vencimento;
    Money valor;
    Money jurosPorDia;
    Pagador pagador;
};

struct Remessa {
    ContaRemessa conta;
    int nsa = 1;                   // the file's number in the account's sequence
    QDateTime gravacao;
    bool teste = false;
    std::vector<TituloRemessa> titulos;
};

inline constexpr int kCnab240 = 240;
inline constexpr int kCnab400 = 400;

Resultado<QByteArray> remessaCnab240(const Remessa &remessa);
Resultado<QByteArray> remessaCnab400(const Remessa &remessa);

// A line of a retorno: what the bank did with one slip.
struct LinhaRetorno {
    int linha = 0;                 // in the file, from 1
    QString nossoNumero;           // as the bank wrote it, blanks trimmed
    QString ocorrencia;            // two digits: 02 confirmed, 03 rejected, 06 liquidated, ...
    QString motivos;
    QString controle;
    QDate dataOcorrencia, dataCredito;
    Money valorTitulo, valorPago, juros, desconto, abatimento, tarifa;
};

struct Retorno {
    int layout = 0;                // kCnab240 or kCnab400
    QString banco;
    QString empresa;               // convênio (240) or código da empresa (400)
    int nsa = 0;
    QDate gravacao;
    std::vector<LinhaRetorno> linhas;
};

// Reads a whole retorno and checks it before anything of it is used: the layout told by its
// header, every record's type in its place, the counts of its trailers, every number a number.
// Lines shorter than the layout are padded with blanks (some systems strip them).
Resultado<Retorno> leRetorno(const QByteArray &arquivo);

} // namespace zeltra::banks
