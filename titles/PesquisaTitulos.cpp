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
        return QStringLiteral("ORDER BY D.Cliente_ID, D.Duplicata_ID, D.Empresa_ID");
    case OrdemPesquisaTitulos::Observacao:
        return QStringLiteral("ORDER BY D.Observacao COLLATE PTBR, D.Duplicata_ID, D.Empresa_ID");
    case OrdemPesquisaTitulos::Fatura:
        break;
    }
    return QStringLiteral("ORDER BY D.Duplicata_ID, D.Empresa_ID");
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
    // The names of the company, the drawee and the first guarantor come with each title, read only
    // for the rows shown.
    c.sql << QStringLiteral("SELECT D.*, E.Fantasia AS NomeEmpresa, C.RazaoSocial AS NomeCliente, A.RazaoSocial AS NomeAvalista")
          << QStringLiteral("FROM Duplicatas D") << QStringLiteral("LEFT JOIN Empresa E ON E.Empresa_ID = D.Empresa_ID")
          << QStringLiteral("LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID")
          << QStringLiteral("LEFT JOIN Clientes A ON A.Cliente_ID = D.Avalista_ID")
          << QStringLiteral("WHERE D.Duplicata_ID IS NOT NULL");
    const QString fatura = criterios.fatura.trimmed();
    if (!fatura.isEmpty()) {
        bool numero = false;
        const qint64 duplicata = fatura.toLongLong(&numero);
        if (numero) {
            c.sql << QStringLiteral("AND D.Duplicata_ID = :fatura");
            c.params.insert(QStringLiteral("fatura"), duplicata);
        } else {
            c.sql << QStringLiteral("AND 1 = 0");   // no title has a number that is not a number
        }
    }
    if (criterios.cliente) {
        c.sql << QStringLiteral("AND D.Cliente_ID = :cliente");
        c.params.insert(QStringLiteral("cliente"), *criterios.cliente);
    }
    if (criterios.avalista) {
        c.sql << QStringLiteral("AND D.Avalista_ID = :avalista");
        c.params.insert(QStringLiteral("avalista"), *criterios.avalista);
    }
    if (!criterios.observacoes.isEmpty()) {
        const QString dobrada = db::foldAccentsAndCase(criterios.observacoes);
        // The index knows pieces of three characters; a shorter text is looked for title by title.
        if (dobrada.toUcs4().size() >= 3) {
            c.sql << QStringLiteral("AND (D.Empresa_ID, D.Duplicata_ID) IN (SELECT B.Empresa_ID, B.Duplicata_ID "
                                    "FROM ObservacoesBusca B WHERE B.Observacao_ID IN (SELECT rowid FROM "
                                    "ObservacoesTrigramas WHERE ObservacoesTrigramas MATCH :observacoes))");
            // One phrase, looked for as it stands: only its quotes are doubled.
            c.params.insert(QStringLiteral("observacoes"),
                            QLatin1Char('"') + QString(dobrada).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
        } else {
            c.sql << QStringLiteral("AND semacento(D.Observacao) LIKE :observacoes ESCAPE '\\'");
            c.params.insert(QStringLiteral("observacoes"), QLatin1Char('%') + db::likeLiteral(criterios.observacoes) + QLatin1Char('%'));
        }
    }
    c.sql << ordem(criterios.ordem);
    return c;
}

} // namespace zeltra
