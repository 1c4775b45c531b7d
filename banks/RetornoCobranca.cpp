#include "Cobranca.h"

#include "CobrancaInterna.h"
#include "Formats.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCryptographicHash>

namespace zeltra::banks {

namespace {

const QString kDataHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Whether the header names this account: Banco do Brasil's convênio opens its 20 positions,
// Bradesco's código da empresa fills them.
bool cabecalhoDaConta(const Retorno &r, const ContaDeCobranca &c)
{
    if (r.layout == kCnab240)
        return r.empresa.left(9) == c.beneficiario.rightJustified(9, u'0');
    return r.empresa == c.beneficiario.rightJustified(20, u'0');
}

ContaDeCobranca contaDoCabecalho(db::Connection &connection, const Retorno &r)
{
    QList<ContaDeCobranca> achadas;
    db::Query q(&connection);
    abreConsulta(q, QStringLiteral("SELECT ContaCobranca_ID FROM ContasCobranca WHERE Banco = :banco AND Layout = :layout"),
                 {{QStringLiteral("banco"), r.banco}, {QStringLiteral("layout"), r.layout}});
    QList<qint64> ids;
    for (; !q.eof(); q.next())
        ids.append(q.field(0).asInteger());
    q.close();
    for (qint64 id : ids) {
        const ContaDeCobranca c = leConta(connection, id);
        if (cabecalhoDaConta(r, c))
            achadas.append(c);
    }
    if (achadas.size() == 1)
        return achadas.front();
    const QString quem = QStringLiteral("banco %1, convênio ou código da empresa %2").arg(r.banco, r.empresa);
    if (achadas.isEmpty())
        throw CobrancaRecusada(QStringLiteral("O cabeçalho do retorno (%1) não corresponde a nenhuma conta de cobrança "
                                              "cadastrada. Confira o arquivo e o cadastro das contas.").arg(quem));
    throw CobrancaRecusada(QStringLiteral("O cabeçalho do retorno (%1) corresponde a mais de uma conta de cobrança.").arg(quem));
}

bool liquidacao(int layout, const QString &ocorrencia)
{
    static const QStringList em240 = {QStringLiteral("06"), QStringLiteral("17")};
    static const QStringList em400 = {QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
    return (layout == kCnab240 ? em240 : em400).contains(ocorrencia);
}

struct Aplicacao {
    qint64 conta = 0;
    QString arquivo;
    int layout = 0;
    qint64 nsa = 0;
};

void poeSituacao(db::Connection &connection, qint64 boleto, SituacaoBoleto situacao)
{
    connection.execute(QStringLiteral("UPDATE Boletos SET Situacao = :sit WHERE Boleto_ID = :id"),
                       {{QStringLiteral("sit"), static_cast<int>(situacao)}, {QStringLiteral("id"), boleto}});
}

// A liquidation becomes a receipt with the bank's figures: what was paid beyond the principal
// still open is interest, as the bank charged it.
bool liquida(db::Connection &connection, const Aplicacao &a, LinhaImportada &l)
{
    const LinhaRetorno &lr = l.linha;
    receivables::EstadoParcela estado;
    try {
        estado = receivables::leParcela(connection, l.parcela);
    } catch (const receivables::RecebimentoRecusado &e) {
        l.resultado = QStringLiteral("não lançado: %1").arg(e.mensagem());
        return false;
    }
    if (!estado.aberta()) {
        l.resultado = QStringLiteral("já recebida");
        return false;
    }
    receivables::NovoRecebimento r;
    r.parcela = l.parcela;
    r.data = lr.dataOcorrencia.isValid() ? lr.dataOcorrencia : lr.dataCredito;
    r.juros = lr.juros;
    r.desconto = lr.desconto + lr.abatimento;
    r.principal = lr.valorPago - r.juros + r.desconto;
    if (r.principal > estado.principalAberto) {
        r.juros += r.principal - estado.principalAberto;
        r.principal = estado.principalAberto;
    }
    r.meio = QStringLiteral("Boleto");
    r.observacao = QStringLiteral("Retorno %1 (remessa %2 do banco), crédito em %3")
                       .arg(a.arquivo).arg(a.nsa).arg(formats::formatDate(lr.dataCredito));
    try {
        l.recebimento = receivables::lancaRecebimento(connection, r);
    } catch (const receivables::RecebimentoRecusado &e) {
        l.resultado = QStringLiteral("não lançado: %1").arg(e.mensagem());
        return false;
    }
    poeSituacao(connection, l.boleto, SituacaoBoleto::Liquidado);
    l.resultado = QStringLiteral("recebimento nº %1 lançado").arg(l.recebimento);
    return true;
}

// What one line does; true when it acted on its boleto (and may never act again).
bool aplica(db::Connection &connection, const Aplicacao &a, LinhaImportada &l)
{
    const QString &o = l.linha.ocorrencia;
    if (l.boleto == 0) {
        l.resultado = QStringLiteral("nosso número desconhecido");
        return false;
    }
    const bool jaAplicada =
        connection
            .scalar(QStringLiteral("SELECT count(*) FROM RetornoLinhas WHERE Boleto_ID = :b AND Ocorrencia = :o "
                                   "AND DataOcorrencia IS :d AND Aplicada = 1"),
                    {{QStringLiteral("b"), l.boleto}, {QStringLiteral("o"), o},
                     {QStringLiteral("d"), l.linha.dataOcorrencia.isValid() ? QVariant(l.linha.dataOcorrencia) : QVariant()}})
            .toLongLong()
        > 0;
    if (jaAplicada) {
        l.resultado = QStringLiteral("já aplicada por outro retorno");
        return false;
    }
    if (liquidacao(a.layout, o))
        return liquida(connection, a, l);
    if (o == QLatin1String("02")) {
        poeSituacao(connection, l.boleto, SituacaoBoleto::Confirmado);
        l.resultado = QStringLiteral("entrada confirmada");
    } else if (o == QLatin1String("03")) {
        poeSituacao(connection, l.boleto, SituacaoBoleto::Rejeitado);
        l.resultado = QStringLiteral("entrada rejeitada, motivos %1").arg(l.linha.motivos);
    } else if (o == QLatin1String("09") || o == QLatin1String("10")) {
        poeSituacao(connection, l.boleto, SituacaoBoleto::Baixado);
        l.resultado = QStringLiteral("baixado pelo banco");
    } else {
        l.resultado = QStringLiteral("ocorrência %1 registrada").arg(o);
    }
    return true;
}

// The boleto of the account the bank's nosso número names; leading zeros do not matter.
void achaBoleto(db::Connection &connection, qint64 conta, LinhaImportada &l)
{
    db::Query q(&connection);
    abreConsulta(q, QStringLiteral("SELECT Boleto_ID, Empresa_ID, Duplicata_ID, Parcela FROM Boletos "
                                   "WHERE ContaCobranca_ID = :conta AND ltrim(NossoNumero, '0') = ltrim(:nn, '0')"),
                 {{QStringLiteral("conta"), conta}, {QStringLiteral("nn"), l.linha.nossoNumero}});
    if (q.eof() || l.linha.nossoNumero.isEmpty())
        return;
    l.boleto = q.field(0).asInteger();
    l.parcela = {static_cast<int>(q.field(1).asInteger()), static_cast<int>(q.field(2).asInteger()),
                 static_cast<int>(q.field(3).asInteger())};
}

} // namespace

RetornoImportado importaRetorno(db::Connection &connection, const QByteArray &arquivo, const QString &nome,
                                const QDateTime &agora)
{
    const Resultado<Retorno> lido = leRetorno(arquivo);
    if (!lido.ok())
        throw CobrancaRecusada(lido.erro);
    const Retorno &r = lido.valor;
    const QString resumo = QString::fromLatin1(QCryptographicHash::hash(arquivo, QCryptographicHash::Sha256).toHex());

    db::Transaction transacao(connection);
    // The write lock first: a second import of the same file waits, then finds this one.
    connection.execute(QStringLiteral("UPDATE Retornos SET Sha256 = Sha256 WHERE 0"));
    const QVariant antes = connection.scalar(QStringLiteral("SELECT ImportadoEm FROM Retornos WHERE Sha256 = :sha"),
                                             {{QStringLiteral("sha"), resumo}});
    if (antes.isValid() && !antes.isNull())
        throw CobrancaRecusada(QStringLiteral("Este arquivo de retorno já foi importado em %1.")
                                   .arg(formats::formatDate(QDate::fromString(antes.toString().left(10), Qt::ISODate))));

    RetornoImportado importado;
    importado.conta = contaDoCabecalho(connection, r);
    importado.arquivo = nome;
    importado.layout = r.layout;
    importado.nsa = r.nsa;
    importado.gravacao = r.gravacao;
    importado.importadoEm = agora;
    connection.execute(QStringLiteral("INSERT INTO Retornos (ContaCobranca_ID, Sha256, NSA, Arquivo, ImportadoEm) "
                                      "VALUES (:conta, :sha, :nsa, :arquivo, :agora)"),
                       {{QStringLiteral("conta"), importado.conta.id}, {QStringLiteral("sha"), resumo},
                        {QStringLiteral("nsa"), r.nsa}, {QStringLiteral("arquivo"), nome.right(255)},
                        {QStringLiteral("agora"), agora.toString(kDataHora)}});
    importado.id = connection.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();

    const Aplicacao a{importado.conta.id, nome, r.layout, r.nsa};
    const auto dataOuNada = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (const LinhaRetorno &lr : r.linhas) {
        LinhaImportada l;
        l.linha = lr;
        achaBoleto(connection, importado.conta.id, l);
        const bool aplicada = aplica(connection, a, l);
        connection.execute(
            QStringLiteral("INSERT INTO RetornoLinhas (Retorno_ID, Linha, Boleto_ID, NossoNumero, Ocorrencia, Motivos, "
                           "DataOcorrencia, DataCredito, ValorTitulo, ValorPago, Juros, Resultado, Recebimento_ID, Aplicada) "
                           "VALUES (:ret, :linha, :bol, :nn, :oc, :mot, :doc, :dcr, :vt, :vp, :juros, :res, :rec, :apl)"),
            {{QStringLiteral("ret"), importado.id}, {QStringLiteral("linha"), lr.linha},
             {QStringLiteral("bol"), l.boleto ? QVariant(l.boleto) : QVariant()},
             {QStringLiteral("nn"), lr.nossoNumero.left(20)}, {QStringLiteral("oc"), lr.ocorrencia},
             {QStringLiteral("mot"), lr.motivos.left(10)}, {QStringLiteral("doc"), dataOuNada(lr.dataOcorrencia)},
             {QStringLiteral("dcr"), dataOuNada(lr.dataCredito)}, {QStringLiteral("vt"), QVariant::fromValue(lr.valorTitulo)},
             {QStringLiteral("vp"), QVariant::fromValue(lr.valorPago)}, {QStringLiteral("juros"), QVariant::fromValue(lr.juros)},
             {QStringLiteral("res"), l.resultado.left(100)},
             {QStringLiteral("rec"), l.recebimento ? QVariant(l.recebimento) : QVariant()},
             {QStringLiteral("apl"), aplicada ? QVariant(1) : QVariant()}});
        importado.linhas.append(l);
    }
    transacao.commit();
    return importado;
}

} // namespace zeltra::banks
