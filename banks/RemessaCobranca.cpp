#include "Cobranca.h"

#include "CobrancaInterna.h"
#include "FileReplace.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

namespace zeltra::banks {

namespace {

QString soDigitosDe(const QString &texto)
{
    QString d;
    for (QChar c : texto) {
        if (c.isDigit())
            d += c;
    }
    return d;
}

void sondar(const SondaRemessa &sonda, EtapaRemessa etapa)
{
    if (sonda)
        sonda(etapa);
}

const QString kPendentes = QStringLiteral(
    "SELECT B.Boleto_ID, B.Empresa_ID, B.Duplicata_ID, B.Parcela, B.NossoNumero, C.RazaoSocial, B.Vencimento, B.Valor, "
    "B.Situacao, B.Sequencia, B.EmitidoEm, C.CNPJ_CPF, C.Endereco, C.Bairro, C.CEP, M.Nome, U.Sigla "
    "FROM Boletos B JOIN Duplicatas D ON D.Empresa_ID = B.Empresa_ID AND D.Duplicata_ID = B.Duplicata_ID "
    "LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID LEFT JOIN Municipios M ON M.Municipio_ID = C.Municipio_ID "
    "LEFT JOIN UFs U ON U.UF_ID = M.UF_ID WHERE B.ContaCobranca_ID = :conta AND B.Situacao IN (0, 4) "
    "ORDER BY B.Boleto_ID");

PendenteRemessa pendenteDaLinha(db::Query &q)
{
    PendenteRemessa p;
    p.boleto = q.field(0).asInteger();
    p.parcela = {static_cast<int>(q.field(1).asInteger()), static_cast<int>(q.field(2).asInteger()),
                 static_cast<int>(q.field(3).asInteger())};
    p.nossoNumero = q.field(4).asString();
    p.pagador = q.field(5).asString();
    p.vencimento = q.field(6).asDate();
    p.valor = q.field(7).asMoney();
    p.baixa = q.field(8).asInteger() == static_cast<int>(SituacaoBoleto::BaixaAEnviar);
    return p;
}

// The interest a day of the company's monthly rate (percent, four decimals), on a 30-day month.
Money jurosPorDia(Money valor, Money jurosMes)
{
    return Money::fromUnits(valor.units() * jurosMes.units() / Money::kScale).dividedBy(100 * 30, 2);
}

ContaRemessa contaRemessa(db::Connection &connection, const ContaDeCobranca &c)
{
    db::Query q(&connection);
    abreConsulta(q, QStringLiteral("SELECT RazaoSocial, Cnpj FROM Empresa WHERE Empresa_ID = :emp"),
                 {{QStringLiteral("emp"), c.empresa}});
    const bool cnab400 = layoutDoBanco(c.banco) == kCnab400;
    return {c.banco, c.agencia, c.dvAgencia, c.conta, c.dvConta, cnab400 ? QString() : c.beneficiario, c.carteira,
            c.variacao, cnab400 ? c.beneficiario : QString(), q.eof() ? QString() : q.field(0).asString(),
            q.eof() ? QString() : soDigitosDe(q.field(1).asString())};
}

const QString kParcial = QStringLiteral(".parcial");

// "CBR1234567000007.REM.7.parcial": the name and the NSA of the remessa it becomes.
QString nomeParcial(const QString &caminho, qint64 nsa) { return QStringLiteral("%1.%2%3").arg(caminho).arg(nsa).arg(kParcial); }

} // namespace

void recuperaRemessas(db::Connection &connection, qint64 conta, const QString &pasta)
{
    const QDir dir(pasta);
    // A writer killed mid-write leaves its hidden temporary file.
    for (const QString &nome : dir.entryList({QStringLiteral(".*") + kParcial + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(nome));
    for (const QString &nome : dir.entryList({QStringLiteral("*") + kParcial}, QDir::Files)) {
        const QString semParcial = nome.chopped(kParcial.size());
        const QString nsa = semParcial.section(u'.', -1);
        const QString arquivo = semParcial.section(u'.', 0, -2);
        const auto registradaPor = [&](const QString &filtro) {
            return connection
                       .scalar(QStringLiteral("SELECT count(*) FROM Remessas WHERE Arquivo = :arq AND NSA = :nsa %1").arg(filtro),
                               {{QStringLiteral("arq"), arquivo}, {QStringLiteral("nsa"), nsa.toLongLong()},
                                {QStringLiteral("conta"), conta}})
                       .toLongLong()
                   > 0;
        };
        if (registradaPor(QStringLiteral("AND ContaCobranca_ID = :conta")))
            replaceFileAtomically(dir.filePath(nome), dir.filePath(arquivo));
        else if (!registradaPor(QString()))
            QFile::remove(dir.filePath(nome));
    }
}

QString nomeArquivoRemessa(const ContaDeCobranca &conta, qint64 nsa, int arquivoDoDia, const QDate &dia, bool teste)
{
    const QString extensao = teste ? QStringLiteral("TST") : QStringLiteral("REM");
    if (layoutDoBanco(conta.banco) == kCnab400)
        return QStringLiteral("CB%1%2.%3").arg(dia.toString(QStringLiteral("ddMM"))).arg(arquivoDoDia, 2, 10, QChar(u'0')).arg(extensao);
    return QStringLiteral("CBR%1%2.%3").arg(conta.beneficiario).arg(nsa, 6, 10, QChar(u'0')).arg(extensao);
}

QList<PendenteRemessa> pendentesDaRemessa(db::Connection &connection, qint64 conta)
{
    db::Query q(&connection);
    abreConsulta(q, kPendentes, {{QStringLiteral("conta"), conta}});
    QList<PendenteRemessa> lista;
    for (; !q.eof(); q.next())
        lista.append(pendenteDaLinha(q));
    return lista;
}

RemessaGerada geraRemessa(db::Connection &connection, const PedidoRemessa &pedido, const SondaRemessa &sonda)
{
    recuperaRemessas(connection, pedido.conta, pedido.pasta);
    db::Transaction transacao(connection);
    // The write lock first: what is read below stays so until the marks commit.
    connection.execute(QStringLiteral("UPDATE ContasCobranca SET ProximaRemessa = ProximaRemessa WHERE ContaCobranca_ID = :id"),
                       {{QStringLiteral("id"), pedido.conta}});
    const ContaDeCobranca c = leConta(connection, pedido.conta);
    const int layout = layoutDoBanco(c.banco);
    if (layout == 0)
        throw CobrancaRecusada(QStringLiteral("A remessa do %1 ainda não é gerada por este programa.")
                                   .arg(banco(c.banco) ? banco(c.banco)->nome : c.banco));
    const Money jurosMes =
        Money::fromUnits(connection.scalar(QStringLiteral("SELECT coalesce(JurosMes, 0) FROM Empresa WHERE Empresa_ID = :emp"),
                                           {{QStringLiteral("emp"), c.empresa}})
                             .toLongLong());

    Remessa remessa{contaRemessa(connection, c), static_cast<int>(c.proximaRemessa), pedido.agora, pedido.teste, {}};
    QList<qint64> registros, baixas;
    db::Query q(&connection);
    abreConsulta(q, kPendentes, {{QStringLiteral("conta"), pedido.conta}});
    for (; !q.eof(); q.next()) {
        const PendenteRemessa p = pendenteDaLinha(q);
        if (!pedido.boletos.isEmpty() && !pedido.boletos.contains(p.boleto))
            continue;
        const Boleto b = boletoDaConta(c, q.field(9).asInteger(), p.parcela.parcela, p.vencimento, p.valor);
        const Pagador pagador{p.pagador,           soDigitosDe(q.field(11).asString()), q.field(12).asString(),
                              q.field(13).asString(), q.field(14).asString(), q.field(15).asString(),
                              q.field(16).asString()};
        remessa.titulos.push_back({p.baixa ? Movimento::Baixa : Movimento::Registro, nossoNumero(b).valor,
                                   digitoNossoNumero(b).valor, QStringLiteral("%1/%2").arg(p.parcela.duplicata).arg(p.parcela.parcela),
                                   QStringLiteral("Z%1-%2-%3").arg(p.parcela.empresa).arg(p.parcela.duplicata).arg(p.parcela.parcela),
                                   q.field(10).asDate(), p.vencimento, p.valor, jurosPorDia(p.valor, jurosMes), pagador});
        (p.baixa ? baixas : registros).append(p.boleto);
    }
    q.close();
    if (remessa.titulos.empty())
        throw CobrancaRecusada(QStringLiteral("Não há boletos a enviar nem baixas a pedir nesta conta."));
    const Resultado<QByteArray> bytes = layout == kCnab240 ? remessaCnab240(remessa) : remessaCnab400(remessa);
    if (!bytes.ok())
        throw CobrancaRecusada(bytes.erro);

    const QString dia = pedido.agora.date().toString(Qt::ISODate);
    const int arquivoDoDia =
        static_cast<int>(connection
                             .scalar(QStringLiteral("SELECT count(*) FROM Remessas WHERE ContaCobranca_ID = :id "
                                                    "AND date(GeradaEm) = :dia"),
                                     {{QStringLiteral("id"), c.id}, {QStringLiteral("dia"), dia}})
                             .toLongLong())
        + 1;
    if (layout == kCnab400 && arquivoDoDia > 99)
        throw CobrancaRecusada(QStringLiteral("O banco aceita até 99 remessas por dia."));
    const QString nome = nomeArquivoRemessa(c, c.proximaRemessa, arquivoDoDia, pedido.agora.date(), pedido.teste);
    const QString caminho = QDir(pedido.pasta).filePath(nome);

    if (!pedido.teste) {
        connection.execute(QStringLiteral("INSERT INTO Remessas (ContaCobranca_ID, NSA, Arquivo, GeradaEm) "
                                          "VALUES (:id, :nsa, :arquivo, :agora)"),
                           {{QStringLiteral("id"), c.id}, {QStringLiteral("nsa"), c.proximaRemessa},
                            {QStringLiteral("arquivo"), nome},
                            {QStringLiteral("agora"), pedido.agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
        const qint64 remessaId = connection.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        for (const auto &[lista, coluna, situacao] : {std::tuple{&registros, "Remessa_ID", SituacaoBoleto::Enviado},
                                                      std::tuple{&baixas, "RemessaBaixa_ID", SituacaoBoleto::BaixaEnviada}}) {
            for (qint64 boleto : *lista)
                connection.execute(QStringLiteral("UPDATE Boletos SET Situacao = :sit, %1 = :rem WHERE Boleto_ID = :id")
                                       .arg(QLatin1String(coluna)),
                                   {{QStringLiteral("sit"), static_cast<int>(situacao)}, {QStringLiteral("rem"), remessaId},
                                    {QStringLiteral("id"), boleto}});
        }
        connection.execute(QStringLiteral("UPDATE ContasCobranca SET ProximaRemessa = :prox WHERE ContaCobranca_ID = :id"),
                           {{QStringLiteral("prox"), c.proximaRemessa + 1}, {QStringLiteral("id"), c.id}});
    }
    sondar(sonda, EtapaRemessa::Marcas);

    // Written whole beside its place under a partial name first; it takes its name only once
    // the marks are committed (a kill in between is finished by the next run).
    const QString parcial = nomeParcial(caminho, c.proximaRemessa);
    const FileWriteResult escrita = writeFileAtomically(parcial, [&](QIODevice &saida) {
        if (saida.write(bytes.valor) != bytes.valor.size())
            return false;
        sondar(sonda, EtapaRemessa::Arquivo);
        return true;
    });
    if (!escrita.written)
        throw CobrancaRecusada(QStringLiteral("A remessa não foi gravada em %1: %2")
                                   .arg(QDir::toNativeSeparators(caminho),
                                        escrita.error.isEmpty() ? QStringLiteral("a gravação falhou.") : escrita.error));
    try {
        sondar(sonda, EtapaRemessa::Gravada);
        if (!pedido.teste)
            transacao.commit();
    } catch (...) {
        QFile::remove(parcial);
        throw;
    }
    sondar(sonda, EtapaRemessa::Confirmada);
    QString erro;
    if (!replaceFileAtomically(parcial, caminho, &erro))
        throw CobrancaRecusada(QStringLiteral("A remessa %1 foi registrada, mas o arquivo não tomou o seu nome (%2). "
                                              "Abra \"Gerar remessa\" de novo na mesma pasta para terminar.")
                                   .arg(c.proximaRemessa).arg(erro));
    if (pedido.teste)
        return {caminho, c.proximaRemessa, static_cast<int>(remessa.titulos.size()), static_cast<int>(baixas.size())};
    return {caminho, c.proximaRemessa, static_cast<int>(registros.size()), static_cast<int>(baixas.size())};
}

} // namespace zeltra::banks
