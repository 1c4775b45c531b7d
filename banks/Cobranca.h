#pragma once

#include "Cnab.h"
#include "Money.h"
#include "Recebimentos.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace zeltra::db {
class Connection;
class Query;
}

// The bank collection on the database: a company's accounts with banks, the boleto of each
// installment (its nosso número taken once), the remessa that registers the boletos and asks for
// their baixa, and the retorno whose liquidations become receipts, each applied once.
namespace zeltra::banks {

// Refusals, with the message for the user.
class CobrancaRecusada : public std::runtime_error {
public:
    explicit CobrancaRecusada(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// Where a boleto stands with its bank.
enum class SituacaoBoleto {
    AEnviar = 0,
    Enviado = 1,
    Confirmado = 2,
    Rejeitado = 3,
    BaixaAEnviar = 4,
    BaixaEnviada = 5,
    Liquidado = 6,
    Baixado = 7,
};

// A company's agreement with a bank, as stored.
struct ContaDeCobranca {
    qint64 id = 0;
    qint64 empresa = 0;
    QString banco;             // "001", "237", ...
    QString agencia, dvAgencia;
    QString conta, dvConta;
    QString carteira, variacao;
    QString beneficiario;      // the convênio or código do beneficiário (Bradesco: código da empresa)
    qint64 proximoNossoNumero = 1;
    qint64 proximaRemessa = 1;
    int layout = kCnab240;
    QString instrucoes;
    QString chavePix;
    bool pixNoBoleto = false;
};

// The layout of the remessa a bank takes from this program: CNAB 240 for Banco do Brasil, 400 for
// Bradesco; 0 for the banks whose boletos print but whose remessa is not written yet.
int layoutDoBanco(const QString &banco);

// What is wrong with the account for its bank, in Portuguese; empty when nothing is.
QString confereConta(const ContaDeCobranca &conta);

ContaDeCobranca leConta(db::Connection &connection, qint64 id);
QList<ContaDeCobranca> contasDaEmpresa(db::Connection &connection, qint64 empresa);
// "Banco do Brasil - ag. 1234-5 c/c 12345678-9 - carteira 17"
QString descricaoConta(const ContaDeCobranca &conta);

// What forbids storing the changed account: a counter going back to a nosso número or a remessa
// number already used, or the numbers the bank knows it by changed after it issued boletos.
QString confereAlteracao(db::Connection &connection, const ContaDeCobranca &conta);

// Inserts (id 0) or updates the account; returns its id. Refused when confereConta finds a fault,
// or when a counter would go back to a nosso número or a remessa number already used.
qint64 gravaConta(db::Connection &connection, const ContaDeCobranca &conta);

// The boleto of an installment: the first call takes the account's next nosso número, in the same
// transaction that stores the boleto with its barcode; every later call (a reprint) gives the same.
struct BoletoEmitido {
    qint64 id = 0;
    qint64 conta = 0;
    qint64 sequencia = 0;
    QString nossoNumero;       // as the bank's layout spells it, with its check digit
    QString codigoBarras;      // 44 digits
    QDate vencimento;
    Money valor;
    SituacaoBoleto situacao = SituacaoBoleto::AEnviar;
};
BoletoEmitido emiteBoleto(db::Connection &connection, qint64 conta, const receivables::ChaveParcela &parcela,
                          const QDateTime &agora = QDateTime::currentDateTime());

// The boletos of the open installments of the titles charged through the account that have none
// yet; how many were issued.
int emiteBoletosDaConta(db::Connection &connection, qint64 conta, const QDateTime &agora = QDateTime::currentDateTime());

// ---- Remessa ----

// The file name the bank takes: Bradesco's "CBddmmss.REM" (ss: the day's file), "CBR" + the
// convênio + the NSA for the others; a test file ends in ".TST".
QString nomeArquivoRemessa(const ContaDeCobranca &conta, qint64 nsa, int arquivoDoDia, const QDate &dia, bool teste);

// What a remessa would carry now: the boletos not yet sent and the baixas asked for.
struct PendenteRemessa {
    qint64 boleto = 0;
    receivables::ChaveParcela parcela;
    QString nossoNumero;
    QString pagador;
    QDate vencimento;
    Money valor;
    bool baixa = false;
};
QList<PendenteRemessa> pendentesDaRemessa(db::Connection &connection, qint64 conta);

// Asks the bank to write off the installment's boleto in the next remessa (the installment was
// received another way). Nothing to ask when the boleto was never sent: it is simply not sent.
void pedeBaixa(db::Connection &connection, const receivables::ChaveParcela &parcela);

// The steps of writing a remessa, for the tests to stop it at one.
// Marcas: the marks made, not committed; Arquivo: the file half written; Gravada: the file whole
// under its partial name; Confirmada: the marks committed, the file not yet under its name.
enum class EtapaRemessa { Marcas, Arquivo, Gravada, Confirmada };
using SondaRemessa = std::function<void(EtapaRemessa)>;

// What a run killed while writing a remessa to the folder left: the file of a remessa whose marks
// were committed takes its name; any other piece is removed. Every remessa starts with it.
void recuperaRemessas(db::Connection &connection, qint64 conta, const QString &pasta);

struct PedidoRemessa {
    qint64 conta = 0;
    QString pasta;
    QList<qint64> boletos;     // of pendentesDaRemessa; empty: all of them
    bool teste = false;        // a test file: written, but nothing marked and no NSA taken
    QDateTime agora = QDateTime::currentDateTime();
};

struct RemessaGerada {
    QString arquivo;           // full path
    qint64 nsa = 0;
    int registros = 0;
    int baixas = 0;
};

// Writes the remessa whole under a partial name, commits the NSA and the boletos' "sent" marks,
// then gives the file its name: a failure before the commit leaves neither a file nor a mark, a
// kill after it is finished by the next run (recuperaRemessas).
RemessaGerada geraRemessa(db::Connection &connection, const PedidoRemessa &pedido, const SondaRemessa &sonda = {});

// ---- Retorno ----

struct LinhaImportada {
    LinhaRetorno linha;
    qint64 boleto = 0;                 // 0: a nosso número the account never issued
    receivables::ChaveParcela parcela;
    QString resultado;                 // what was done, for the report
    qint64 recebimento = 0;            // the receipt posted, if any
};

struct RetornoImportado {
    qint64 id = 0;
    ContaDeCobranca conta;
    QString arquivo;                   // the name as picked
    int layout = 0;
    qint64 nsa = 0;
    QDate gravacao;
    QDateTime importadoEm;
    QList<LinhaImportada> linhas;
};

// Reads and checks the whole file, finds the account its header names and applies every line in
// one transaction: a liquidation found by nosso número becomes a receipt (means "Boleto"); other
// occurrences are recorded, never paid. A file already imported is refused and changes nothing.
RetornoImportado importaRetorno(db::Connection &connection, const QByteArray &arquivo, const QString &nome,
                                const QDateTime &agora = QDateTime::currentDateTime());

} // namespace zeltra::banks
