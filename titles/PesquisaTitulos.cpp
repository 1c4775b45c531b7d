#include "PesquisaTitulos.h"

#include "db/Collation.h"
#include "db/Query.h"

namespace zeltra {
namespace {

QString ordem(OrdemPesquisaTitulos o)
{
    // Ties fall back on the title's key, so the list keeps one order from one keystroke to the next.
    switch (o) {
    case OrdemPesquisaTitulos::Cliente:
        return QStringLiteral("ORDER BY Cliente_ID, Duplicata_ID, Empresa_ID");
    case OrdemPesquisaTitulos::Observacao:
        return QStringLiteral("ORDER BY Observacao COLLATE PTBR, Duplicata_ID, Empresa_ID");
    case OrdemPesquisaTitulos::Fatura:
        break;
    }
    return QStringLiteral("ORDER BY Duplicata_ID, Empresa_ID");
}

} // namespace

void ConsultaPesquisaTitulos::aplicaEm(db::Query &query) const
{
    query.setSql(sql);
    query.clearParams();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key(), it.value());
}

ConsultaPesquisaTitulos MontaPesquisaTitulos(const CriteriosPesquisaTitulos &criterios)
{
    ConsultaPesquisaTitulos c;
    c.sql << QStringLiteral("SELECT * FROM Duplicatas") << QStringLiteral("WHERE Duplicata_ID IS NOT NULL");
    const QString fatura = criterios.fatura.trimmed();
    if (!fatura.isEmpty()) {
        bool numero = false;
        const qint64 duplicata = fatura.toLongLong(&numero);
        if (numero) {
            c.sql << QStringLiteral("AND Duplicata_ID = :fatura");
            c.params.insert(QStringLiteral("fatura"), duplicata);
        } else {
            c.sql << QStringLiteral("AND 1 = 0");   // no title has a number that is not a number
        }
    }
    if (criterios.cliente) {
        c.sql << QStringLiteral("AND Cliente_ID = :cliente");
        c.params.insert(QStringLiteral("cliente"), *criterios.cliente);
    }
    if (criterios.avalista) {
        c.sql << QStringLiteral("AND Avalista_ID = :avalista");
        c.params.insert(QStringLiteral("avalista"), *criterios.avalista);
    }
    if (!criterios.observacoes.isEmpty()) {
        c.sql << QStringLiteral("AND semacento(Observacao) LIKE :observacoes ESCAPE '\\'");
        c.params.insert(QStringLiteral("observacoes"),
                        QLatin1Char('%') + db::likeLiteral(criterios.observacoes) + QLatin1Char('%'));
    }
    c.sql << ordem(criterios.ordem);
    return c;
}

} // namespace zeltra
