#include "Atraso.h"

#include "Formats.h"
#include "IniFile.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "text/Csv.h"

#include <cstdlib>
#include <limits>
#include <numeric>

namespace zeltra::receivables {

namespace {

constexpr int kMaiorLimite = 9999;

QString dinheiroCsv(Money valor)
{
    return formats::formatMoney(valor, QStringLiteral("0.00"));
}

} // namespace

int FaixasAtraso::faixa(int diasAtraso) const
{
    if (diasAtraso <= 0)
        return 0;
    for (size_t i = 0; i < limites.size(); ++i)
        if (diasAtraso <= limites[i])
            return static_cast<int>(i) + 1;
    return kFaixas - 1;
}

QStringList FaixasAtraso::nomes() const
{
    QStringList r{QStringLiteral("A vencer")};
    int de = 1;
    for (int ate : limites) {
        r << QStringLiteral("%1–%2").arg(de).arg(ate);
        de = ate + 1;
    }
    r << QStringLiteral("mais de %1").arg(limites.back());
    return r;
}

QString FaixasAtraso::confere() const
{
    int anterior = 0;
    for (int limite : limites) {
        if (limite <= anterior || limite > kMaiorLimite)
            return QStringLiteral("Os limites das faixas de atraso devem crescer de uma faixa à seguinte, de 1 a %1 dias.")
                .arg(kMaiorLimite);
        anterior = limite;
    }
    return {};
}

FaixasAtraso lerFaixasAtraso(const IniFile &conf)
{
    const QStringList partes =
        conf.readString(QStringLiteral("Recebimentos"), QStringLiteral("FaixasAtraso")).split(QLatin1Char(','));
    FaixasAtraso lidas;
    if (partes.size() != static_cast<qsizetype>(lidas.limites.size()))
        return {};
    for (size_t i = 0; i < lidas.limites.size(); ++i) {
        bool numero = false;
        lidas.limites[i] = partes[static_cast<qsizetype>(i)].trimmed().toInt(&numero);
        if (!numero)
            return {};
    }
    return lidas.confere().isEmpty() ? lidas : FaixasAtraso{};
}

void gravarFaixasAtraso(const IniFile &conf, const FaixasAtraso &faixas)
{
    QStringList partes;
    for (int limite : faixas.limites)
        partes << QString::number(limite);
    conf.writeString(QStringLiteral("Recebimentos"), QStringLiteral("FaixasAtraso"), partes.join(QLatin1Char(',')));
}

Money LinhaAtraso::total() const
{
    return std::accumulate(valores.begin(), valores.end(), Money());
}

QString LinhaAtraso::numero() const
{
    return QStringLiteral("%1 - %2/%3").arg(chave.duplicata).arg(chave.parcela).arg(parcelas);
}

Money Atraso::total() const
{
    return std::accumulate(totais.begin(), totais.end(), Money());
}

Atraso leAtraso(db::Connection &connection, const FiltroAtraso &filtro)
{
    Atraso a;
    a.filtro = filtro;
    const bool detalhe = filtro.detalhado;
    db::Query q(&connection);
    // Dates are compared as stored (ISO text, with or without a time): up to a day is before the next.
    q.setSql(QStringLiteral(
                 "SELECT D.Cliente_ID, coalesce(C.RazaoSocial, '') AS Nome, I.Empresa_ID, I.Duplicata_ID, I.Parcela, %1, "
                 "I.Vencimento, CAST(julianday(:posicao) - julianday(date(I.Vencimento)) AS INTEGER), "
                 "I.Valor - coalesce((SELECT sum(R.Principal) FROM Recebimentos R WHERE R.Empresa_ID = I.Empresa_ID "
                 "AND R.Duplicata_ID = I.Duplicata_ID AND R.Parcela = I.Parcela AND R.EstornadoEm IS NULL "
                 "AND R.Data < :amanha), 0) AS Aberto "
                 "FROM ItensDuplicata I JOIN Duplicatas D ON D.Empresa_ID = I.Empresa_ID AND D.Duplicata_ID = I.Duplicata_ID "
                 "LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
                 "WHERE (I.DataRecebimento IS NULL OR I.DataRecebimento >= :amanha)")
                 .arg(detalhe ? QStringLiteral("(SELECT count(*) FROM ItensDuplicata X WHERE X.Empresa_ID = I.Empresa_ID "
                                               "AND X.Duplicata_ID = I.Duplicata_ID)")
                              : QStringLiteral("0")));
    q.setParam(QStringLiteral("posicao"), formats::toIsoDate(filtro.posicao));
    q.setParam(QStringLiteral("amanha"), formats::toIsoDate(filtro.posicao.addDays(1)));
    if (filtro.empresa) {
        q.addSql(QStringLiteral("AND I.Empresa_ID = :empresa"));
        q.setParam(QStringLiteral("empresa"), *filtro.empresa);
    }
    q.addSql(QStringLiteral("AND Aberto > 0 ORDER BY Nome, D.Cliente_ID%1")
                 .arg(detalhe ? QStringLiteral(", I.Vencimento, I.Empresa_ID, I.Duplicata_ID, I.Parcela") : QString()));
    for (q.open(); !q.eof(); q.next()) {
        const qint64 cliente = q.field(0).asInteger();
        const Money aberto = q.field(8).asMoney();
        const int faixa = filtro.faixas.faixa(static_cast<int>(q.field(7).asInteger()));
        a.totais[static_cast<size_t>(faixa)] += aberto;
        // A client's summary line gathers its installments, which come together.
        if (!detalhe && !a.linhas.empty() && a.linhas.back().cliente == cliente) {
            a.linhas.back().valores[static_cast<size_t>(faixa)] += aberto;
            continue;
        }
        LinhaAtraso l;
        l.cliente = cliente;
        // One copy of a name shared by the client's lines.
        l.nome = !a.linhas.empty() && a.linhas.back().cliente == cliente ? a.linhas.back().nome : q.field(1).asString();
        l.valores[static_cast<size_t>(faixa)] = aberto;
        if (detalhe) {
            l.chave = {static_cast<int>(q.field(2).asInteger()), static_cast<int>(q.field(3).asInteger()),
                       static_cast<int>(q.field(4).asInteger())};
            l.parcelas = static_cast<int>(q.field(5).asInteger());
            l.vencimento = q.field(6).asDate();
            l.diasAtraso = static_cast<int>(q.field(7).asInteger());
        }
        a.linhas.push_back(std::move(l));
    }
    return a;
}

QString participacao(Money parte, Money todo)
{
    if (todo.isZero())
        return QStringLiteral("0,0 %");
    // Tenths of a percent, rounded half away from zero, in whole numbers; amounts too large for
    // that lose their last digits first.
    qint64 p = parte.units();
    qint64 t = todo.units();
    while (std::abs(p) > std::numeric_limits<qint64>::max() / 2000) {
        p /= 10;
        t /= 10;
    }
    const qint64 vezes = p * 2000 / t;
    const qint64 decimos = (vezes + (vezes >= 0 ? 1 : -1)) / 2;
    return QStringLiteral("%1,%2 %").arg(decimos / 10).arg(std::abs(decimos % 10));
}

QString nomeArquivoCsvAtraso(const Atraso &atraso)
{
    return QStringLiteral("Contas a Receber por Atraso %1.csv").arg(atraso.filtro.posicao.toString(QStringLiteral("yyyy-MM-dd")));
}

QByteArray csvAtraso(const Atraso &atraso)
{
    const bool detalhe = atraso.filtro.detalhado;
    QStringList cabecalho{QStringLiteral("Código"), QStringLiteral("Cliente")};
    if (detalhe)
        cabecalho << QStringLiteral("Empresa") << QStringLiteral("Título") << QStringLiteral("Vencimento")
                  << QStringLiteral("Dias de atraso");
    cabecalho << atraso.filtro.faixas.nomes() << QStringLiteral("Total");
    QByteArray saida = csv::marcaUtf8() + csv::linha(cabecalho);
    for (const LinhaAtraso &l : atraso.linhas) {
        QStringList campos{QString::number(l.cliente), csv::campoTexto(l.nome)};
        if (detalhe)
            campos << QString::number(l.chave.empresa) << l.numero() << formats::formatDate(l.vencimento)
                   << QString::number(l.diasAtraso);
        for (Money v : l.valores)
            campos << dinheiroCsv(v);
        campos << dinheiroCsv(l.total());
        saida += csv::linha(campos);
    }
    return saida;
}

} // namespace zeltra::receivables
