#pragma once

#include "db/Statement.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zeltra::db {
class Query;
}

// The statement behind the title search: fixed pieces of SQL, what the user typed only as
// bound parameters.
namespace zeltra {

// The column the list is ordered by follows the criterion last touched.
enum class OrdemPesquisaTitulos { Fatura, Cliente, Observacao };

struct CriteriosPesquisaTitulos {
    QString fatura;                     // "Fatura" as typed: that exact number; empty for any
    std::optional<qint64> cliente;      // "Cliente": the drawee
    std::optional<qint64> avalista;     // "Avalista": the first guarantor
    QString observacoes;                // "Observações": contained in the notes, whatever case and accents
    OrdemPesquisaTitulos ordem = OrdemPesquisaTitulos::Fatura;
};

struct ConsultaPesquisaTitulos {
    QStringList sql;
    db::Params params;

    // Gives the query this text and these parameters (which closes it).
    void aplicaEm(db::Query &query) const;
};

// Every title of every company that meets all the criteria given, with the trade name of its
// company (NomeEmpresa) and the names of its drawee (NomeCliente) and first guarantor (NomeAvalista).
ConsultaPesquisaTitulos MontaPesquisaTitulos(const CriteriosPesquisaTitulos &criterios);

} // namespace zeltra
