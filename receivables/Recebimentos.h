#pragma once

#include "Encargos.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zeltra::db {
class Connection;
class Query;
}

// Receipts of installments on the database: what an installment owes on a date, the posting of a
// receipt and its reversal. Each runs in one transaction that takes the write lock before it reads,
// so that two windows or two programs on one file never pay an installment twice.
namespace zeltra::receivables {

struct ChaveParcela {
    int empresa = 0;
    int duplicata = 0;
    int parcela = 0;
    bool operator==(const ChaveParcela &) const = default;
};

// "Dinheiro", "Pix", "Boleto", "Cheque", "Transferência", "Cartão".
const QStringList &meiosDeRecebimento();

// An installment as its receipts leave it.
struct EstadoParcela {
    ChaveParcela chave;
    QDate vencimento;
    Money valor;
    Money principalAberto;       // the amount less the principal of the receipts not reversed
    QDate dataRecebimento;       // set once settled (by a receipt, or typed on the installment)
    SituacaoParcela situacao;    // for the charges of the next receipt
    Taxas taxas;                 // the company's
    RegraDesconto desconto;      // the title's
    bool aberta() const { return dataRecebimento.isNull(); }
    Encargos encargosEm(const QDate &data) const { return calculaEncargos(situacao, taxas, desconto, data); }
};

// Refusals of a posting or a reversal, with the message for the user.
class RecebimentoRecusado : public std::runtime_error {
public:
    explicit RecebimentoRecusado(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// The installment has changed since its figures were read (another receipt was posted or
// reversed meanwhile): read it again and propose what is still open.
class ParcelaMudou : public RecebimentoRecusado {
public:
    using RecebimentoRecusado::RecebimentoRecusado;
};

// Throws RecebimentoRecusado when the installment does not exist.
EstadoParcela leParcela(db::Connection &connection, const ChaveParcela &chave);

struct NovoRecebimento {
    ChaveParcela parcela;
    QDate data;
    Money principal;
    Money juros;
    Money multa;
    Money desconto;
    QString meio;
    QString observacao;
    // The open principal the figures were worked on; when given and no longer so, the posting
    // is refused with ParcelaMudou.
    std::optional<Money> principalAbertoVisto;
};

// Posts the receipt and, when it settles the installment, sets the installment's receipt date to
// its date; returns the receipt's number. One transaction (a savepoint inside the caller's); the
// installment is read again inside it. Refuses an installment already settled, amounts below
// zero, nothing received, a missing date or means.
qint64 lancaRecebimento(db::Connection &connection, const NovoRecebimento &recebimento,
                        const QDateTime &agora = QDateTime::currentDateTime());

// Marks the receipt reversed with its reason (kept; the row is never deleted) and reopens the
// installment when what is left no longer settles it.
void estornaRecebimento(db::Connection &connection, qint64 recebimentoId, const QString &motivo,
                        const QDateTime &agora = QDateTime::currentDateTime());

struct Recebimento {
    qint64 id = 0;
    ChaveParcela parcela;
    QDate data;
    Money principal;
    Money juros;
    Money multa;
    Money desconto;
    QString meio;
    QString observacao;
    QDateTime lancadoEm;
    QDateTime estornadoEm;
    QString motivoEstorno;
    Money total() const { return principal + juros + multa - desconto; }
};

// The receipts of an installment, reversed ones too, in the order they were posted.
QList<Recebimento> recebimentosDaParcela(db::Connection &connection, const ChaveParcela &chave);

} // namespace zeltra::receivables

namespace zeltra::receivables {

// What "Receber Parcelas" looks for; an empty criterion takes everything.
struct FiltroParcelas {
    std::optional<qint64> empresa;
    std::optional<qint64> cliente;
    std::optional<qint64> titulo;
    QDate vencimentoDe;
    QDate vencimentoAte;
    bool incluiRecebidas = false;
};

struct ParcelaEncontrada {
    ChaveParcela chave;
    int parcelas = 0;   // of the title
    QString empresa;    // trade name
    QString cliente;    // legal name
    QDate vencimento;
    Money valor;
    QDate dataRecebimento;
    // Printed installment number: "12 - 1/3".
    QString numero() const;
};

// The installments that meet the filter, by due date.
QList<ParcelaEncontrada> localizaParcelas(db::Connection &connection, const FiltroParcelas &filtro);
// The installment of the current row of a statement whose first columns are those of
// localizaParcelas: company, title, installment, trade name, legal name, due date, amount,
// receipt date, the title's number of installments.
ParcelaEncontrada parcelaEncontrada(db::Query &q);

} // namespace zeltra::receivables
