#include "ExclusaoComRecebimentos.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace zeltra {

bool TemRecebimentos(db::Connection &conexao, const AlcanceExclusao &alcance)
{
    db::Query q(&conexao);
    q.setSql({QStringLiteral("SELECT EXISTS (SELECT 1 FROM Duplicatas D JOIN Recebimentos R"),
              QStringLiteral("ON R.Empresa_ID = D.Empresa_ID AND R.Duplicata_ID = D.Duplicata_ID WHERE 1 = 1")});
    const auto criterio = [&q](const char *coluna, const char *parametro, const std::optional<qint64> &valor) {
        if (!valor)
            return;
        q.addSql(QStringLiteral("AND %1 = :%2").arg(QLatin1String(coluna), QLatin1String(parametro)));
        q.setParam(QLatin1String(parametro), *valor);
    };
    criterio("D.Cliente_ID", "cliente", alcance.cliente);
    criterio("D.Empresa_ID", "empresa", alcance.empresa);
    criterio("D.Duplicata_ID", "duplicata", alcance.duplicata);
    criterio("R.Parcela", "parcela", alcance.parcela);
    q.addSql(QStringLiteral(")"));
    q.open();
    return q.field(0).asInteger() != 0;
}

bool RecusaExclusaoComRecebimentos(db::Connection &conexao, const AlcanceExclusao &alcance, const QString &recusa)
{
    if (!TemRecebimentos(conexao, alcance))
        return false;
    ui::inform(QStringLiteral("Atenção"),
               recusa + QStringLiteral(" Recebimentos nunca são excluídos: para desfazer um recebimento, use "
                                       "\"Estornar\" em Receber Parcelas."),
               ui::Icon::Warning);
    return true;
}

} // namespace zeltra
