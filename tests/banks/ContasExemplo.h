#pragma once

#include "Cobranca.h"

// Accounts as the tests enter them: Banco do Brasil (convênio 1234567, carteira 17/019, CNAB 240)
// and Bradesco (código da empresa 4567890, carteira 09, CNAB 400), both at agência 1234-5.
namespace testing_support {

inline zeltra::banks::ContaDeCobranca contaBbExemplo(qint64 empresa)
{
    zeltra::banks::ContaDeCobranca c;
    c.empresa = empresa;
    c.banco = QStringLiteral("001");
    c.agencia = QStringLiteral("1234");
    c.dvAgencia = QStringLiteral("5");
    c.conta = QStringLiteral("12345678");
    c.dvConta = QStringLiteral("9");
    c.carteira = QStringLiteral("17");
    c.variacao = QStringLiteral("019");
    c.beneficiario = QStringLiteral("1234567");
    c.layout = zeltra::banks::kCnab240;
    return c;
}

inline zeltra::banks::ContaDeCobranca contaBradescoExemplo(qint64 empresa)
{
    zeltra::banks::ContaDeCobranca c = contaBbExemplo(empresa);
    c.banco = QStringLiteral("237");
    c.conta = QStringLiteral("12345");
    c.dvConta = QStringLiteral("6");
    c.carteira = QStringLiteral("09");
    c.variacao.clear();
    c.beneficiario = QStringLiteral("4567890");
    c.layout = zeltra::banks::kCnab400;
    return c;
}

} // namespace testing_support
