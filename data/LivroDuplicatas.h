#pragma once

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zeltra::db {
class Connection;
}

// The register of duplicatas a seller who issues them must keep: every installment of a title of
// kind "Duplicata" entered once when it is issued, and every later change of it (a new due date, a
// new value, a receipt, the reversal of a receipt, a cancellation) as an annotation. The table is
// only ever appended to, in the same transaction as the change it records; each entry carries the
// SHA-256 of the one before it in its company's sequence and of its own content, so that an entry
// altered, removed or slipped in afterwards is found by walking the chain.
namespace zeltra::data {

enum class TipoLancamento { Emissao, NovoVencimento, NovoValor, Recebimento, Estorno, Cancelamento };

// The code stored in the table ("EMISSAO", "VENCIMENTO", …) and the words printed for it.
QString codigoDoTipo(TipoLancamento tipo);
QString descricaoDoTipo(const QString &codigo);

struct LancamentoLivro {
    qint64 empresa = 0;
    qint64 sequencia = 0;          // 1, 2, … within the company
    QString tipo;                  // codigoDoTipo()
    qint64 duplicata = 0;          // title number
    qint64 parcela = 0;            // installment number: each installment is one duplicata
    QDate emissao;
    QString faturas;               // the invoices it comes from, with their values
    QDate envio;                   // the date it was sent to the buyer; the program does not know it
    QString sacado;                // the buyer's name
    QString domicilio;             // the buyer's address, municipality and postal code
    QString cnpjCpf;
    Money valor;                   // the installment's value; for a receipt or reversal, the amount received
    QDate vencimento;
    QDate dataMovimento;           // the date of a receipt or of a reversal
    qint64 recebimento = 0;        // the receipt's number, for a receipt or reversal
    QString historico;             // the means of a receipt, the reason of a reversal
    bool naAtualizacao = false;    // entered by the upgrade, for a duplicata issued before the book
    QString escritoEm;             // "yyyy-MM-dd HH:mm:ss"
    QString hashAnterior;          // the previous entry's hash; empty for the first of the company
    QString hash;
};

// The canonical text of an entry: every field but its own hash, one "Name=value" a line in a fixed
// order, money in units of the type, dates ISO, line breaks and backslashes escaped. Its SHA-256 is
// the entry's hash.
QString textoCanonico(const LancamentoLivro &lancamento);
QString hashDoLancamento(const LancamentoLivro &lancamento);

// The index of a title's entries and the triggers that refuse to change or delete the book's rows
// (its table is in the current schema), so that a mistake in the program cannot rewrite it either.
QStringList livroStatements();

// Brings the book of a title up to what its installments are now, inside the caller's
// transaction: an installment not in the book is entered as issued, one whose due date or value
// changed gets its annotation, one that went (deleted, or its title no longer a duplicata) its
// cancellation. Titles of other kinds have no entries.
void atualizaLivro(db::Connection &connection, qint64 empresa, qint64 duplicata, const QDateTime &agora);

// Deletes the client with what the database deletes with it (the titles whose drawee it is) and
// annotates the cancellation of their duplicatas, in one transaction.
void apagaSacadoComLivro(db::Connection &connection, qint64 cliente, const std::function<void()> &apaga,
                         const QDateTime &agora = QDateTime::currentDateTime());

// The annotation of a receipt, or of its reversal, inside the caller's transaction.
void anotaRecebimento(db::Connection &connection, qint64 recebimentoId, bool estorno, const QDateTime &agora);

// The duplicatas of a file that had no book, entered once, by company, title and installment,
// marked as entered at the upgrade. The issue date is left empty when the titles have no such
// column yet.
void preencheLivro(db::Connection &connection, const QDateTime &agora);

// The entries of a company written in the period (both ends included; an empty date leaves that
// end open), in order.
QList<LancamentoLivro> lancamentosDoLivro(db::Connection &connection, qint64 empresa, const QDate &de = {},
                                          const QDate &ate = {});

// What walking a company's chain found.
enum class Falha { Alterado, Removido, Inserido };
struct AchadoLivro {
    qint64 empresa = 0;
    qint64 sequencia = 0;       // the entry altered or inserted; for a removal, the first entry after the gap
    Falha falha = Falha::Alterado;
    QString descricao;          // a sentence for the user
};

// Walks the chain of each company (or of the one given) in sequence order. An entry whose content
// no longer gives its hash was altered; one whose link skips the entry before it, reaching the one
// before that, shows that entry slipped in; a link that reaches nothing, or a gap in the numbers,
// shows entries removed. Empty when the book is whole.
QList<AchadoLivro> verificaLivro(db::Connection &connection, std::optional<qint64> empresa = std::nullopt);

// The result of verificaLivro as the user reads it.
QString relatorioDaVerificacao(const QList<AchadoLivro> &achados);

} // namespace zeltra::data
