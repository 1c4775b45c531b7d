#include "Extrato.h"

#include "Formats.h"
#include "Recebimentos.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "text/Csv.h"

#include <algorithm>

namespace zeltra::receivables {

namespace {

// What an installment owes: nothing once settled (by a receipt or a typed date), otherwise its
// amount less the principal of its receipts.
const char *const kAberto = "iif(I.DataRecebimento IS NULL, I.Valor - coalesce(sum(R.Principal), 0), 0)";

QString dinheiroCsv(Money valor)
{
    return formats::formatMoney(valor, QStringLiteral("0.00"));
}

} // namespace

QString LinhaExtrato::numero() const
{
    return QStringLiteral("%1 - %2/%3").arg(duplicata).arg(parcela).arg(parcelas);
}

Extrato leExtrato(db::Connection &connection, const FiltroExtrato &filtro)
{
    Extrato e;
    e.filtro = filtro;
    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT RazaoSocial, CNPJ_CPF FROM Clientes WHERE Cliente_ID = :c"));
    q.setParam(QStringLiteral("c"), filtro.cliente);
    q.open();
    if (q.eof())
        throw RecebimentoRecusado(QStringLiteral("O cliente %1 não foi encontrado.").arg(filtro.cliente));
    e.cliente = q.field(0).asString();
    e.documento = q.field(1).asString();
    q.close();

    // The receipts join their installment by its key (an index); the running balance is a
    // window over the grouped rows.
    q.setSql(QStringLiteral(
                 "SELECT I.Empresa_ID, E.Fantasia, I.Duplicata_ID, I.Parcela, "
                 "(SELECT count(*) FROM ItensDuplicata X WHERE X.Empresa_ID = I.Empresa_ID AND X.Duplicata_ID = I.Duplicata_ID), "
                 "D.DataEmissao, I.Vencimento, I.Valor, I.DataRecebimento, coalesce(sum(R.Principal), 0), "
                 "coalesce(sum(R.Juros), 0), coalesce(sum(R.Multa), 0), coalesce(sum(R.Desconto), 0), %1, "
                 "sum(%1) OVER (PARTITION BY I.Empresa_ID ORDER BY I.Vencimento, I.Duplicata_ID, I.Parcela) "
                 "FROM Duplicatas D JOIN ItensDuplicata I ON I.Empresa_ID = D.Empresa_ID AND I.Duplicata_ID = D.Duplicata_ID "
                 "LEFT JOIN Empresa E ON E.Empresa_ID = I.Empresa_ID "
                 "LEFT JOIN Recebimentos R ON R.Empresa_ID = I.Empresa_ID AND R.Duplicata_ID = I.Duplicata_ID "
                 "AND R.Parcela = I.Parcela AND R.EstornadoEm IS NULL "
                 "WHERE D.Cliente_ID = :cliente")
                 .arg(QString::fromLatin1(kAberto)));
    q.setParam(QStringLiteral("cliente"), filtro.cliente);
    if (filtro.empresa) {
        q.addSql(QStringLiteral("AND D.Empresa_ID = :empresa"));
        q.setParam(QStringLiteral("empresa"), *filtro.empresa);
    }
    // Due dates are compared as stored (ISO text, with or without a time).
    if (filtro.inicio.isValid()) {
        q.addSql(QStringLiteral("AND I.Vencimento >= :ini"));
        q.setParam(QStringLiteral("ini"), formats::toIsoDate(filtro.inicio));
    }
    if (filtro.fim.isValid()) {
        q.addSql(QStringLiteral("AND I.Vencimento < :fim"));
        q.setParam(QStringLiteral("fim"), formats::toIsoDate(filtro.fim.addDays(1)));
    }
    q.addSql(QStringLiteral("GROUP BY I.Empresa_ID, I.Duplicata_ID, I.Parcela "
                            "ORDER BY I.Empresa_ID, I.Vencimento, I.Duplicata_ID, I.Parcela"));
    for (q.open(); !q.eof(); q.next()) {
        LinhaExtrato l;
        l.empresa = static_cast<int>(q.field(0).asInteger());
        l.nomeEmpresa = q.field(1).asString();
        l.duplicata = static_cast<int>(q.field(2).asInteger());
        l.parcela = static_cast<int>(q.field(3).asInteger());
        l.parcelas = static_cast<int>(q.field(4).asInteger());
        l.emissao = q.field(5).asDate();
        l.vencimento = q.field(6).asDate();
        l.valor = q.field(7).asMoney();
        l.recebidoEm = q.field(8).asDate();
        l.recebido = q.field(9).asMoney();
        l.juros = q.field(10).asMoney();
        l.multa = q.field(11).asMoney();
        l.desconto = q.field(12).asMoney();
        l.aberto = q.field(13).asMoney();
        l.saldo = q.field(14).asMoney();
        const QDate ate = l.recebidoEm.isValid() ? l.recebidoEm : filtro.posicao;
        if (l.vencimento.isValid() && ate.isValid())
            l.diasAtraso = static_cast<int>(std::max<qint64>(0, l.vencimento.daysTo(ate)));
        e.linhas.append(l);
    }
    return e;
}

QString periodoExtrato(const QDate &inicio, const QDate &fim)
{
    if (inicio.isValid() && fim.isValid())
        return QStringLiteral("Vencimentos de %1 a %2").arg(formats::formatDate(inicio), formats::formatDate(fim));
    if (inicio.isValid())
        return QStringLiteral("Vencimentos a partir de %1").arg(formats::formatDate(inicio));
    if (fim.isValid())
        return QStringLiteral("Vencimentos até %1").arg(formats::formatDate(fim));
    return QStringLiteral("Todos os vencimentos");
}

QString nomeArquivoCsvExtrato(const Extrato &extrato)
{
    return QStringLiteral("Extrato do Cliente %1.csv").arg(extrato.filtro.cliente);
}

QStringList cabecalhoCsvExtrato()
{
    return {QStringLiteral("Empresa"),   QStringLiteral("Título"),      QStringLiteral("Emissão"),
            QStringLiteral("Vencimento"), QStringLiteral("Valor"),      QStringLiteral("Recebido em"),
            QStringLiteral("Recebido"),  QStringLiteral("Multa"),       QStringLiteral("Juros"),
            QStringLiteral("Desconto"),  QStringLiteral("Em aberto"),   QStringLiteral("Dias de atraso"),
            QStringLiteral("Saldo")};
}

QByteArray csvExtrato(const Extrato &extrato)
{
    QByteArray saida = csv::marcaUtf8() + csv::linha(cabecalhoCsvExtrato());
    for (const LinhaExtrato &l : extrato.linhas)
        saida += csv::linha({csv::campoTexto(l.nomeEmpresa), l.numero(), formats::formatDate(l.emissao),
                             formats::formatDate(l.vencimento), dinheiroCsv(l.valor), formats::formatDate(l.recebidoEm),
                             dinheiroCsv(l.recebido), dinheiroCsv(l.multa), dinheiroCsv(l.juros), dinheiroCsv(l.desconto),
                             dinheiroCsv(l.aberto), QString::number(l.diasAtraso), dinheiroCsv(l.saldo)});
    return saida;
}

} // namespace zeltra::receivables
