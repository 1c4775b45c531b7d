#include "Vencidas.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <algorithm>

namespace zeltra::receivables {

namespace {

// Due dates are compared as stored (ISO text, with or without a time): due up to a day is
// before the next one.
QString antesDe(const QDate &dia)
{
    return dia.toString(Qt::ISODate);
}

// Binds today and the first day after those listed.
void limites(db::Query &q, const QDate &hoje, int dias)
{
    q.setParam(QStringLiteral("hoje"), antesDe(hoje));
    q.setParam(QStringLiteral("limite"), antesDe(hoje.addDays(dias + 1)));
}

} // namespace

ParcelasVencidas parcelasVencidas(db::Connection &connection, const QDate &hoje, int dias, int primeiras)
{
    ParcelasVencidas r;
    r.hoje = hoje;
    r.dias = dias;
    db::Query q(&connection);
    q.setSql(QStringLiteral(
        "SELECT count(*), coalesce(sum(Vencimento < :hoje), 0), coalesce(sum(Valor), 0), "
        "coalesce(sum(iif(Vencimento < :hoje, Valor, 0)), 0) FROM ItensDuplicata "
        "WHERE DataRecebimento IS NULL AND Vencimento < :limite"));
    limites(q, hoje, dias);
    q.open();
    r.quantidade = static_cast<int>(q.field(0).asInteger());
    r.quantidadeVencidas = static_cast<int>(q.field(1).asInteger());
    Money total = q.field(2).asMoney();
    r.vencido = q.field(3).asMoney();
    q.close();
    // What the receipts not reversed have paid of them.
    q.setSql(QStringLiteral(
        "SELECT coalesce(sum(R.Principal), 0), coalesce(sum(iif(I.Vencimento < :hoje, R.Principal, 0)), 0) "
        "FROM Recebimentos R JOIN ItensDuplicata I ON I.Empresa_ID = R.Empresa_ID AND I.Duplicata_ID = R.Duplicata_ID "
        "AND I.Parcela = R.Parcela WHERE R.EstornadoEm IS NULL AND I.DataRecebimento IS NULL AND I.Vencimento < :limite"));
    limites(q, hoje, dias);
    q.open();
    total -= q.field(0).asMoney();
    r.vencido -= q.field(1).asMoney();
    r.aVencer = total - r.vencido;
    maisVencidas(connection, r, primeiras);
    return r;
}

void maisVencidas(db::Connection &connection, ParcelasVencidas &lista, int quantas)
{
    if (lista.todasLidas())
        return;
    db::Query q(&connection);
    q.setSql({QStringLiteral(
        "SELECT I.Empresa_ID, I.Duplicata_ID, I.Parcela, E.Fantasia, C.RazaoSocial, I.Vencimento, I.Valor, I.DataRecebimento, "
        "(SELECT count(*) FROM ItensDuplicata X WHERE X.Empresa_ID = I.Empresa_ID AND X.Duplicata_ID = I.Duplicata_ID), "
        "I.Valor - coalesce((SELECT sum(R.Principal) FROM Recebimentos R WHERE R.Empresa_ID = I.Empresa_ID "
        "AND R.Duplicata_ID = I.Duplicata_ID AND R.Parcela = I.Parcela AND R.EstornadoEm IS NULL), 0), CAST(I.Vencimento AS TEXT) "
        "FROM ItensDuplicata I JOIN Duplicatas D ON D.Empresa_ID = I.Empresa_ID AND D.Duplicata_ID = I.Duplicata_ID "
        "LEFT JOIN Empresa E ON E.Empresa_ID = I.Empresa_ID LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
        "WHERE I.DataRecebimento IS NULL AND I.Vencimento < :limite")});
    q.setParam(QStringLiteral("limite"), antesDe(lista.hoje.addDays(lista.dias + 1)));
    if (!lista.parcelas.isEmpty()) {
        // After the last one read, in the order of the index.
        const ParcelaVencida &ultima = lista.parcelas.constLast();
        q.addSql(QStringLiteral("AND (I.Vencimento, I.Empresa_ID, I.Duplicata_ID, I.Parcela) > (:v, :e, :d, :p)"));
        q.setParam(QStringLiteral("v"), ultima.vencimentoGuardado);
        q.setParam(QStringLiteral("e"), ultima.parcela.chave.empresa);
        q.setParam(QStringLiteral("d"), ultima.parcela.chave.duplicata);
        q.setParam(QStringLiteral("p"), ultima.parcela.chave.parcela);
    }
    q.addSql(QStringLiteral("ORDER BY I.Vencimento, I.Empresa_ID, I.Duplicata_ID, I.Parcela LIMIT %1").arg(quantas));
    for (q.open(); !q.eof(); q.next()) {
        ParcelaVencida v;
        v.parcela = parcelaEncontrada(q);
        v.aberto = q.field(9).asMoney();
        v.vencimentoGuardado = q.field(10).asString();
        v.diasAtraso = static_cast<int>(std::max<qint64>(0, v.parcela.vencimento.daysTo(lista.hoje)));
        lista.parcelas.append(v);
    }
}

} // namespace zeltra::receivables
