#pragma once

#include "Money.h"
#include "Parcelamento.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zeltra::db {
class Connection;
}

// The rules of a title (a row of Duplicatas) with no window: its number within the company,
// the checks before it is stored, the state and printed number of its installments, its totals.
namespace zeltra {

// A title is identified by its company and its number; numbers repeat across companies.
struct ChaveTitulo {
    qint64 empresa = 0;     // Empresa_ID
    qint64 duplicata = 0;   // Duplicata_ID
    bool operator==(const ChaveTitulo &) const = default;
};

// The number proposed for a new title of the company: one more than its highest, 1 for a
// company without titles (lower numbers left free are not reused).
qint64 ProximoNumeroTitulo(db::Connection &conexao, qint64 empresa);

// Whether the company already has a title with that number.
bool NumeroTituloCadastrado(db::Connection &conexao, qint64 empresa, qint64 numero);

// What the title register holds when "&Salvar" is pressed.
struct TituloDigitado {
    std::optional<qint64> empresa;          // the company shown, if any
    QString fatura;                         // "Fatura" as typed
    std::optional<qint64> cliente;          // the client shown, if any
    std::optional<ChaveTitulo> gravado;     // the stored key of the title being edited; none for a new one
};

enum class CampoTitulo { Nenhum, Empresa, Fatura, Cliente };

struct RecusaTitulo {
    QString mensagem;                       // empty when the title may be stored
    CampoTitulo campo = CampoTitulo::Nenhum;
    bool informativo = false;               // shown with the information icon, not the warning icon
    bool ok() const { return mensagem.isEmpty(); }
};

// The checks before a title is stored, in order: company, number, client, then the number
// free within the company. A title kept under its stored company and number is not looked up.
RecusaTitulo ConfereTitulo(db::Connection &conexao, const TituloDigitado &titulo);

// An installment is received once it has a receipt date; otherwise it is overdue from its due
// date on (due today counts as overdue) and open before. One without a due date is overdue.
enum class SituacaoParcela { Aberta, Vencida, Recebida };
SituacaoParcela SituacaoDaParcela(const QDate &vencimento, const QDate &recebimento, const QDate &hoje);

// The printed installment number: installment 2 of 3 of title 15 reads "15 - 2/3".
QString ccDuplicata(qint64 duplicata, qint64 parcela, qint64 quantidadeParcelas);

// The sums of a title's installments and invoices; 0 when it has none.
Money SomaParcelas(db::Connection &conexao, const ChaveTitulo &titulo);
Money SomaFaturas(db::Connection &conexao, const ChaveTitulo &titulo);

// The highest installment number of the title; 0 when it has none. A new run of the plan is
// numbered after it.
int UltimaParcela(db::Connection &conexao, const ChaveTitulo &titulo);

// Runs a change of titles' rows and brings the register of duplicatas of each title given up to
// it, in one transaction: the change and its entries are stored together or not at all.
void GravaComLivro(db::Connection &conexao, const std::vector<ChaveTitulo> &titulos, const std::function<void()> &mudanca,
                   const QDateTime &agora = QDateTime::currentDateTime());

// Stores a run of the plan as installments of the title: all of them, or none when one fails.
void GravaParcelas(db::Connection &conexao, const ChaveTitulo &titulo, const std::vector<Parcela> &parcelas,
                   const QDateTime &agora = QDateTime::currentDateTime());

// Deletes every installment of the title, all or none.
void ApagaParcelas(db::Connection &conexao, const ChaveTitulo &titulo);

// The figure of the total line "Total :" ("1.234,56").
QString LinhaTotal(Money total);

// The name a title's document is saved under: "Duplicatas 15 - Alfa" for title 15 of the company
// Alfa (numbers repeat across companies); what a file name cannot hold becomes "-".
QString NomeDoArquivoDoTitulo(const QString &documento, qint64 duplicata, const QString &empresa);

} // namespace zeltra
