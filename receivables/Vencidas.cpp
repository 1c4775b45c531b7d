#include "Vencidas.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace zeltra::receivables {

ParcelasVencidas parcelasVencidas(db::Connection &connection, const QDate &hoje, int dias)
{
    db::Query q(&connection);
    q.setSql(QStringLiteral(
        "SELECT I.Empresa_ID, I.Duplicata_ID, I.Parcela, E.Fantasia, C.RazaoSocial, I.Vencimento, I.Valor, "
        "(SELECT count(*) FROM ItensDuplicata X WHERE X.Empresa_ID = I.Empresa_ID AND X.Duplicata_ID = I.Duplicata_ID), "
        "I.Valor - coalesce((SELECT sum(R.Principal) FROM Recebimentos R WHERE R.Empresa_ID = I.Empresa_ID "
        "AND R.Duplicata_ID = I.Duplicata_ID AND R.Parcela = I.Parcela AND R.EstornadoEm IS NULL), 0) "
        "FROM ItensDuplicata I JOIN Duplicatas D ON D.Empresa_ID = I.Empresa_ID AND D.Duplicata_ID = I.Duplicata_ID "
        "LEFT JOIN Empresa E ON E.Empresa_ID = I.Empresa_ID LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
        "WHERE I.DataRecebimento IS NULL AND date(I.Vencimento) <= :ate "
        "ORDER BY date(I.Vencimento), I.Empresa_ID, I.Duplicata_ID, I.Parcela"));
    q.setParam(QStringLiteral("ate"), hoje.addDays(dias));
    ParcelasVencidas r;
    for (q.open(); !q.eof(); q.next()) {
        ParcelaVencida v;
        ParcelaEncontrada &p = v.parcela;
        p.chave = {static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger()),
                   static_cast<int>(q.field(2).asInteger())};
        p.empresa = q.field(3).asString();
        p.cliente = q.field(4).asString();
        p.vencimento = q.field(5).asDate();
        p.valor = q.field(6).asMoney();
        p.parcelas = static_cast<int>(q.field(7).asInteger());
        v.aberto = q.field(8).asMoney();
        v.diasAtraso = static_cast<int>(std::max<qint64>(0, p.vencimento.daysTo(hoje)));
        if (v.diasAtraso > 0) {
            r.vencido += v.aberto;
            ++r.quantidadeVencidas;
        } else {
            r.aVencer += v.aberto;
        }
        r.parcelas.append(v);
    }
    return r;
}

} // namespace zeltra::receivables
