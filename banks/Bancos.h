#pragma once

#include "CodigoBarras.h"
#include "Digitos.h"
#include "Money.h"
#include "Resultado.h"

#include <QDate>
#include <QString>

#include <vector>

// The banks whose slips the system issues. A bank is a table of fields: how long each of the
// account's numbers is, how its nosso número is checked and how its 25-digit free field is
// made up of them. Nothing in here is code of one bank.
namespace zeltra::banks {

// Where a field's digits come from.
enum class Fonte {
    Agencia,
    Conta,
    Carteira,
    Variacao,        // the carteira's variation (Sicoob's modalidade)
    Beneficiario,    // the convênio or código do beneficiário
    NossoNumero,     // the slip's number within the account, as the bank's layout spells it
    Parcela,         // the installment's number
    Literal,         // the digits written in the table
    DvNossoNumero,
    DvConta,
    DvBeneficiario,
    DvCampoLivre,    // of the free field's other 24 digits
};

// A field: `tamanho` digits of its source, zeros on the left; with `inicio`, the slice of the
// source that starts there (a number spread over the free field in pieces).
struct Campo {
    Fonte fonte = Fonte::Literal;
    int tamanho = 0;
    const char *literal = "";
    int inicio = -1;
};

// A check digit: the rule and the fields it is worked out from.
struct Digito {
    bool modulo10 = false;   // otherwise the modulo 11 below
    Modulo11 modulo11;
    std::vector<Campo> base;
};

struct Banco {
    QString codigo;           // the bank's number in the clearing ("001")
    QString digito;           // its check digit, printed beside it ("001-9")
    QString nome;
    QString carteiras;        // the carteiras its free field below serves, separated by "/"
    int tamanhoAgencia = 4;
    int tamanhoConta = 0;
    int tamanhoCarteira = 0;
    int tamanhoVariacao = 0;
    int tamanhoBeneficiario = 0;
    int tamanhoSequencia = 0; // the digits of the sequence the company numbers its slips with
    QString prefixoNossoNumero{};   // written before the sequence (Caixa's "14")
    bool convenioNoNossoNumero = false;   // the nosso número starts with the convênio (Banco do Brasil)
    std::vector<Campo> campoLivre{};
    Digito dvNossoNumero{};   // empty base: the nosso número has no check digit
    Digito dvConta{};
    Digito dvBeneficiario{};
    Digito dvCampoLivre{};
};

// Banco do Brasil (convênio of 7 digits, carteiras 17 and 18), Itaú (109), Bradesco (09),
// Caixa (SIGCB) and Sicoob.
const std::vector<Banco> &bancos();
const Banco *banco(const QString &codigo);

// A company's agreement with a bank, as the bank numbers it.
struct ContaCobranca {
    QString banco;
    QString agencia;
    QString conta;            // without its check digit
    QString carteira;
    QString variacao;
    QString beneficiario;
};

struct Boleto {
    ContaCobranca conta;
    qint64 sequencia = 0;     // the slip's number in the account's sequence
    int parcela = 1;
    QDate vencimento;
    Money valor;
};

// The nosso número as the bank's layout spells it, without its check digit.
Resultado<QString> nossoNumero(const Boleto &boleto);
// Its check digit; empty where the bank's nosso número has none.
Resultado<QString> digitoNossoNumero(const Boleto &boleto);
Resultado<QString> campoLivre(const Boleto &boleto);
Resultado<QString> codigoBarras(const Boleto &boleto);

} // namespace zeltra::banks
