#pragma once

#include "db/Statement.h"
#include "db/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zeltra::db {
class Connection;
class Statement;
}

// The titles report with no window: the filters the user sets, the statement that lists the
// installments they select, and the report's title.
namespace zeltra {

// "Controle": every installment, only those not received, only those received.
enum class ControleRelatorio { Todos, EmAberto, Pagos };
// "Tipo": every kind, or one kind only.
enum class TipoRelatorio { Ambos, Duplicata, Promissoria, Boleto };

struct FiltroRelTitulos {
    ControleRelatorio controle = ControleRelatorio::Todos;
    TipoRelatorio tipo = TipoRelatorio::Ambos;
    QDate inicio;                       // due on or after; null: no limit
    QDate fim;                          // due on or before (the whole day); null: no limit
    std::optional<qint64> empresa;      // Empresa_ID
    std::optional<qint64> cliente;      // the drawee's Cliente_ID
    // The guarantor's Cliente_ID. Its list is enabled only for promissory notes: a choice kept
    // while it is disabled does not filter.
    std::optional<qint64> avalista;
};

struct ConsultaRelTitulos {
    QStringList sql;
    db::Params params;
};

// One row per installment (one for a title without installments), with the columns
// Empresa_ID, Tipo, Cliente_ID, Cliente, Duplicata_ID, Avalista, Parcela, Vencimento, Valor,
// DataRecebimento, DescontoDe, DescontoAte, CondEspeciais, Observacao; ordered by kind, drawee,
// due date, then title and installment, so that equal due dates always come in one order.
ConsultaRelTitulos MontaConsultaRelTitulos(const FiltroRelTitulos &filtro);

// Whether any row meets the filters (without ordering them).
bool ExistemTitulosNoRelatorio(db::Connection &conexao, const FiltroRelTitulos &filtro);

// The report's columns, in the order the statement gives them.
enum class ColunaRel {
    Empresa_ID, Tipo, Cliente_ID, Cliente, Duplicata_ID, Avalista, Parcela, Vencimento, Valor, DataRecebimento,
    DescontoDe, DescontoAte, CondEspeciais, Observacao
};
inline constexpr int kColunasRel = 14;

// The report's rows read one at a time, in order, none held: for exports and reports of any
// length. While it reads, `continuar` is asked from time to time, also during the long first
// step that sorts the rows; when it answers false the reading stops with LeituraInterrompida.
class LeitorRelTitulos {
public:
    struct LeituraInterrompida {};

    LeitorRelTitulos(db::Connection &conexao, const FiltroRelTitulos &filtro,
                     std::function<bool()> continuar = {});
    ~LeitorRelTitulos();
    LeitorRelTitulos(const LeitorRelTitulos &) = delete;
    LeitorRelTitulos &operator=(const LeitorRelTitulos &) = delete;

    // Moves to the next row; false after the last.
    bool proxima();
    db::Value valor(ColunaRel coluna) const;

private:
    static int aoProgredir(void *leitor);

    db::Connection &conexao_;
    std::unique_ptr<db::Statement> comando_;
    std::function<bool()> continuar_;
    bool interrompida_ = false;
};

// The report's heading from the control and the dates: "Relação de Títulos em aberto entre
// 01/03/2025 e 31/03/2025".
QString TituloRelTitulos(ControleRelatorio controle, const QDate &inicio, const QDate &fim);

// The heading of a kind: "DUPLICATAS", "PROMISSÓRIAS", "BOLETOS", "NENHUM" for a title without
// a kind, empty for any other kind.
QString ccTipo(const db::Value &tipo);

// The kind of one title as the title register names it: "Duplicata", "Promissória", "Boleto";
// empty for a title without a kind or of another kind.
QString NomeTipo(const db::Value &tipo);

} // namespace zeltra
