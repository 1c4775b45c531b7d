#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>

#include <vector>

// The bank's side of the collection, as a test double: it reads the remessa a company sends and
// answers with a retorno in the same layout, each record written field by field at the bank's
// positions and its trailing blanks stripped, as some banks' systems do.
namespace testing_support {

// A slip as the remessa registered it (or asked for its baixa).
struct TituloNoBanco {
    QByteArray nossoNumero;    // as the bank's retorno gives it back: with its check digit
    qint64 centavos = 0;
    QDate vencimento;
    bool baixa = false;
};

// What the bank answers for one slip.
struct RespostaBanco {
    QByteArray nossoNumero;
    QByteArray ocorrencia;
    QByteArray motivos;
    qint64 valorTitulo = 0, valorPago = 0, juros = 0;
    QDate ocorreu, credito;
};

class BancoFalso {
public:
    // The slips of a CNAB 240 (segments P) or 400 (type 1 records) remessa.
    static std::vector<TituloNoBanco> leRemessa(const QByteArray &remessa);
    // A retorno for the account whose header field is `empresa` (240: convênio, "0014", carteira,
    // variação; 400: the 20-digit código da empresa).
    static QByteArray retorno240(const QByteArray &empresa, int nsa, const QDate &gravacao,
                                 const std::vector<RespostaBanco> &respostas);
    static QByteArray retorno400(const QByteArray &empresa, int nsa, const QDate &gravacao,
                                 const std::vector<RespostaBanco> &respostas);
};

} // namespace testing_support
