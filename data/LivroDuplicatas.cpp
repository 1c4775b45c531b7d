#include "LivroDuplicatas.h"

#include "Formats.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Value.h"
#include "text/Controls.h"

#include <QCryptographicHash>
#include <QMap>

#include <algorithm>

namespace zeltra::data {
namespace {

const QString kDataHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");

struct Tipo {
    TipoLancamento tipo;
    const char *codigo;
    const char *descricao;
};

const Tipo kTipos[] = {
    {TipoLancamento::Emissao, "EMISSAO", "Emissão"},
    {TipoLancamento::NovoVencimento, "VENCIMENTO", "Novo vencimento"},
    {TipoLancamento::NovoValor, "VALOR", "Novo valor"},
    {TipoLancamento::Recebimento, "RECEBIMENTO", "Recebimento"},
    {TipoLancamento::Estorno, "ESTORNO", "Estorno de recebimento"},
    {TipoLancamento::Cancelamento, "CANCELAMENTO", "Cancelamento"},
};

// The kinds that say what the duplicata is: the last of them gives its value and due date.
const QString kTiposDeEstado = QStringLiteral("'EMISSAO', 'VENCIMENTO', 'VALOR', 'CANCELAMENTO'");

QString escapa(const QString &texto)
{
    QString s = texto;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

QString iso(const QDate &data)
{
    return data.isValid() ? data.toString(Qt::ISODate) : QString();
}

QVariant dataOuNulo(const QDate &data)
{
    return data.isValid() ? QVariant(data) : QVariant();
}

QString limpo(const QString &texto, int tamanho)
{
    return text::withoutControls(texto).trimmed().left(tamanho);
}

LancamentoLivro lancamentoDe(db::Query &q)
{
    LancamentoLivro l;
    l.empresa = q.field(QStringLiteral("Empresa_ID")).asInteger();
    l.sequencia = q.field(QStringLiteral("Sequencia")).asInteger();
    l.tipo = q.field(QStringLiteral("Tipo")).asString();
    l.duplicata = q.field(QStringLiteral("Duplicata_ID")).asInteger();
    l.parcela = q.field(QStringLiteral("Parcela")).asInteger();
    l.emissao = q.field(QStringLiteral("DataEmissao")).asDate();
    l.faturas = q.field(QStringLiteral("Faturas")).asString();
    l.envio = q.field(QStringLiteral("DataEnvio")).asDate();
    l.sacado = q.field(QStringLiteral("Sacado")).asString();
    l.domicilio = q.field(QStringLiteral("Domicilio")).asString();
    l.cnpjCpf = q.field(QStringLiteral("CnpjCpf")).asString();
    l.valor = q.field(QStringLiteral("Valor")).asMoney();
    l.vencimento = q.field(QStringLiteral("Vencimento")).asDate();
    l.dataMovimento = q.field(QStringLiteral("DataMovimento")).asDate();
    l.recebimento = q.field(QStringLiteral("Recebimento_ID")).asInteger();
    l.historico = q.field(QStringLiteral("Historico")).asString();
    l.naAtualizacao = q.field(QStringLiteral("NaAtualizacao")).asInteger() != 0;
    l.escritoEm = q.field(QStringLiteral("EscritoEm")).asString();
    l.hashAnterior = q.field(QStringLiteral("HashAnterior")).asString();
    l.hash = q.field(QStringLiteral("Hash")).asString();
    return l;
}

// Appends the entry after the last of its company, with its number, its link and its hash.
void escreve(db::Connection &c, LancamentoLivro l)
{
    db::Query ultimo(&c);
    ultimo.setSql(QStringLiteral("SELECT Sequencia, Hash FROM LivroDuplicatas WHERE Empresa_ID = :emp "
                                 "ORDER BY Sequencia DESC LIMIT 1"));
    ultimo.setParam(QStringLiteral("emp"), l.empresa);
    ultimo.open();
    l.sequencia = ultimo.eof() ? 1 : ultimo.field(0).asInteger() + 1;
    l.hashAnterior = ultimo.eof() ? QString() : ultimo.field(1).asString();
    ultimo.close();
    l.sacado = limpo(l.sacado, 50);
    l.domicilio = limpo(l.domicilio, 200);
    l.cnpjCpf = limpo(l.cnpjCpf, 18);
    l.historico = limpo(l.historico, 200);
    l.faturas = limpo(l.faturas, 4000);
    l.hash = hashDoLancamento(l);
    c.execute(QStringLiteral(
                  "INSERT INTO LivroDuplicatas (Empresa_ID, Sequencia, Tipo, Duplicata_ID, Parcela, DataEmissao, Faturas, "
                  "DataEnvio, Sacado, Domicilio, CnpjCpf, Valor, Vencimento, DataMovimento, Recebimento_ID, Historico, "
                  "NaAtualizacao, EscritoEm, HashAnterior, Hash) VALUES (:emp, :seq, :tipo, :dup, :par, :emissao, :faturas, "
                  ":envio, :sacado, :domicilio, :doc, :valor, :venc, :mov, :rec, :hist, :atual, :escrito, :ant, :hash)"),
              {{QStringLiteral("emp"), l.empresa},
               {QStringLiteral("seq"), l.sequencia},
               {QStringLiteral("tipo"), l.tipo},
               {QStringLiteral("dup"), l.duplicata},
               {QStringLiteral("par"), l.parcela},
               {QStringLiteral("emissao"), dataOuNulo(l.emissao)},
               {QStringLiteral("faturas"), l.faturas},
               {QStringLiteral("envio"), dataOuNulo(l.envio)},
               {QStringLiteral("sacado"), l.sacado},
               {QStringLiteral("domicilio"), l.domicilio},
               {QStringLiteral("doc"), l.cnpjCpf},
               {QStringLiteral("valor"), QVariant::fromValue(l.valor)},
               {QStringLiteral("venc"), dataOuNulo(l.vencimento)},
               {QStringLiteral("mov"), dataOuNulo(l.dataMovimento)},
               {QStringLiteral("rec"), l.recebimento ? QVariant(l.recebimento) : QVariant()},
               {QStringLiteral("hist"), l.historico},
               {QStringLiteral("atual"), l.naAtualizacao ? 1 : 0},
               {QStringLiteral("escrito"), l.escritoEm},
               {QStringLiteral("ant"), l.hashAnterior},
               {QStringLiteral("hash"), l.hash}});
}

// The title as the book describes it: its kind (-1 when it is gone), issue date, invoices and buyer.
struct Titulo {
    int tipo = -1;
    LancamentoLivro base;
};

QString domicilio(db::Query &q)
{
    QStringList partes;
    for (const char *campo : {"Endereco", "Bairro"}) {
        const QString parte = q.field(QString::fromLatin1(campo)).asString().trimmed();
        if (!parte.isEmpty())
            partes << parte;
    }
    QString cidade = q.field(QStringLiteral("Municipio")).asString().trimmed();
    if (!cidade.isEmpty() && !q.field(QStringLiteral("UF")).asString().isEmpty())
        cidade += QStringLiteral("/") + q.field(QStringLiteral("UF")).asString();
    if (!cidade.isEmpty())
        partes << cidade;
    if (const QString cep = q.field(QStringLiteral("CEP")).asString().trimmed(); !cep.isEmpty())
        partes << QStringLiteral("CEP ") + cep;
    return partes.join(QStringLiteral(" - "));
}

bool temDataEmissao(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Duplicatas') WHERE name = 'DataEmissao'"))
               .toLongLong()
           > 0;
}

Titulo leTitulo(db::Connection &c, qint64 empresa, qint64 duplicata, bool comEmissao)
{
    Titulo t;
    t.base.empresa = empresa;
    t.base.duplicata = duplicata;
    db::Query q(&c);
    q.setSql(QStringLiteral("SELECT coalesce(D.Tipo, 0) AS Tipo, %1 AS DataEmissao, C.RazaoSocial, C.Endereco, C.Bairro, "
                            "M.Nome AS Municipio, U.Sigla AS UF, C.CEP, C.CNPJ_CPF FROM Duplicatas D "
                            "LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
                            "LEFT JOIN Municipios M ON M.Municipio_ID = C.Municipio_ID LEFT JOIN UFs U ON U.UF_ID = M.UF_ID "
                            "WHERE D.Empresa_ID = :emp AND D.Duplicata_ID = :dup")
                 .arg(comEmissao ? QStringLiteral("D.DataEmissao") : QStringLiteral("NULL")));
    q.setParam(QStringLiteral("emp"), empresa);
    q.setParam(QStringLiteral("dup"), duplicata);
    q.open();
    if (q.eof())
        return t;
    t.tipo = static_cast<int>(q.field(QStringLiteral("Tipo")).asInteger());
    t.base.emissao = comEmissao ? q.field(QStringLiteral("DataEmissao")).asDate() : QDate();
    t.base.sacado = q.field(QStringLiteral("RazaoSocial")).asString();
    t.base.domicilio = domicilio(q);
    t.base.cnpjCpf = q.field(QStringLiteral("CNPJ_CPF")).asString();
    q.close();

    QStringList faturas;
    q.setSql(QStringLiteral("SELECT Nota, Data, Valor FROM Faturas WHERE Empresa_ID = :emp AND Duplicata_ID = :dup "
                            "ORDER BY Data, Nota"));
    q.setParam(QStringLiteral("emp"), empresa);
    q.setParam(QStringLiteral("dup"), duplicata);
    for (q.open(); !q.eof(); q.next()) {
        QString fatura = QStringLiteral("Nota %1").arg(q.field(0).asString());
        if (!q.field(1).isNull())
            fatura += QStringLiteral(" de ") + formats::formatDate(q.field(1).asDate());
        faturas << fatura + QStringLiteral(": ") + formats::formatMoney(q.field(2).asMoney());
    }
    t.base.faturas = faturas.join(QStringLiteral("; "));
    return t;
}

// What the book says of each installment of a title: its last entry of a kind that sets its value
// and due date. A cancelled one is no longer live.
QMap<qint64, LancamentoLivro> estadoNoLivro(db::Connection &c, qint64 empresa, qint64 duplicata)
{
    QMap<qint64, LancamentoLivro> estado;
    db::Query q(&c);
    q.setSql(QStringLiteral("SELECT * FROM LivroDuplicatas L WHERE Empresa_ID = :emp AND Duplicata_ID = :dup "
                            "AND Tipo IN (%1) ORDER BY Sequencia").arg(kTiposDeEstado));
    q.setParam(QStringLiteral("emp"), empresa);
    q.setParam(QStringLiteral("dup"), duplicata);
    for (q.open(); !q.eof(); q.next()) {
        LancamentoLivro l = lancamentoDe(q);
        if (l.tipo == codigoDoTipo(TipoLancamento::Cancelamento))
            estado.remove(l.parcela);
        else
            estado.insert(l.parcela, l);
    }
    return estado;
}

LancamentoLivro anotacao(const LancamentoLivro &base, TipoLancamento tipo, const QDateTime &agora, bool naAtualizacao)
{
    LancamentoLivro l = base;
    l.tipo = codigoDoTipo(tipo);
    l.escritoEm = agora.toString(kDataHora);
    l.naAtualizacao = naAtualizacao;
    l.dataMovimento = QDate();
    l.recebimento = 0;
    l.historico.clear();
    return l;
}

void atualiza(db::Connection &c, qint64 empresa, qint64 duplicata, const QDateTime &agora, bool naAtualizacao,
              bool comEmissao = true)
{
    const Titulo titulo = leTitulo(c, empresa, duplicata, comEmissao);
    QMap<qint64, LancamentoLivro> noLivro = estadoNoLivro(c, empresa, duplicata);
    if (titulo.tipo == 0) {
        db::Query q(&c);
        q.setSql(QStringLiteral("SELECT Parcela, Vencimento, Valor FROM ItensDuplicata WHERE Empresa_ID = :emp "
                                "AND Duplicata_ID = :dup ORDER BY Parcela"));
        q.setParam(QStringLiteral("emp"), empresa);
        q.setParam(QStringLiteral("dup"), duplicata);
        for (q.open(); !q.eof(); q.next()) {
            LancamentoLivro agoraE = titulo.base;
            agoraE.parcela = q.field(0).asInteger();
            agoraE.vencimento = q.field(1).asDate();
            agoraE.valor = q.field(2).asMoney();
            const auto antes = noLivro.constFind(agoraE.parcela);
            if (antes == noLivro.constEnd()) {
                escreve(c, anotacao(agoraE, TipoLancamento::Emissao, agora, naAtualizacao));
                continue;
            }
            if (antes->vencimento != agoraE.vencimento)
                escreve(c, anotacao(agoraE, TipoLancamento::NovoVencimento, agora, naAtualizacao));
            if (antes->valor != agoraE.valor)
                escreve(c, anotacao(agoraE, TipoLancamento::NovoValor, agora, naAtualizacao));
            noLivro.remove(agoraE.parcela);
        }
    }
    // What the book still holds as live and the title no longer has.
    for (const LancamentoLivro &sobra : std::as_const(noLivro))
        escreve(c, anotacao(sobra, TipoLancamento::Cancelamento, agora, naAtualizacao));
}

QString numero(const LancamentoLivro &l)
{
    return QStringLiteral("%1 - %2").arg(l.duplicata).arg(l.parcela);
}

} // namespace

QString codigoDoTipo(TipoLancamento tipo)
{
    for (const Tipo &t : kTipos) {
        if (t.tipo == tipo)
            return QString::fromLatin1(t.codigo);
    }
    return QString();
}

QString descricaoDoTipo(const QString &codigo)
{
    for (const Tipo &t : kTipos) {
        if (codigo == QLatin1String(t.codigo))
            return QString::fromUtf8(t.descricao);
    }
    return codigo;
}

QString textoCanonico(const LancamentoLivro &l)
{
    const QList<QPair<const char *, QString>> campos = {
        {"Empresa", QString::number(l.empresa)},
        {"Sequencia", QString::number(l.sequencia)},
        {"Tipo", l.tipo},
        {"Duplicata", QString::number(l.duplicata)},
        {"Parcela", QString::number(l.parcela)},
        {"DataEmissao", iso(l.emissao)},
        {"Faturas", l.faturas},
        {"DataEnvio", iso(l.envio)},
        {"Sacado", l.sacado},
        {"Domicilio", l.domicilio},
        {"CnpjCpf", l.cnpjCpf},
        {"Valor", QString::number(l.valor.units())},
        {"Vencimento", iso(l.vencimento)},
        {"DataMovimento", iso(l.dataMovimento)},
        {"Recebimento", l.recebimento ? QString::number(l.recebimento) : QString()},
        {"Historico", l.historico},
        {"NaAtualizacao", l.naAtualizacao ? QStringLiteral("1") : QStringLiteral("0")},
        {"EscritoEm", l.escritoEm},
        {"HashAnterior", l.hashAnterior},
    };
    QString texto = QStringLiteral("LivroDuplicatas 1\n");
    for (const auto &[nome, valor] : campos)
        texto += QString::fromLatin1(nome) + QLatin1Char('=') + escapa(valor) + QLatin1Char('\n');
    return texto;
}

QString hashDoLancamento(const LancamentoLivro &lancamento)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(textoCanonico(lancamento).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QStringList livroStatements()
{
    return {
        // A title's entries, looked up at each change of it.
        QStringLiteral("CREATE INDEX IX_LivroDuplicatas_Duplicata ON LivroDuplicatas (Empresa_ID, Duplicata_ID, Parcela)"),
        QStringLiteral("CREATE TRIGGER LivroDuplicatas_SemAlteracao BEFORE UPDATE ON LivroDuplicatas BEGIN "
                       "SELECT RAISE(ABORT, 'O Livro de Registro de Duplicatas não pode ser alterado.'); END"),
        QStringLiteral("CREATE TRIGGER LivroDuplicatas_SemExclusao BEFORE DELETE ON LivroDuplicatas BEGIN "
                       "SELECT RAISE(ABORT, 'Lançamentos do Livro de Registro de Duplicatas não podem ser excluídos.'); END"),
        // "INSERT OR REPLACE" would delete the entry it collides with without firing the trigger above.
        QStringLiteral("CREATE TRIGGER LivroDuplicatas_SemSubstituicao BEFORE INSERT ON LivroDuplicatas WHEN EXISTS "
                       "(SELECT 1 FROM LivroDuplicatas WHERE Lancamento_ID = new.Lancamento_ID OR "
                       "(Empresa_ID = new.Empresa_ID AND Sequencia = new.Sequencia)) BEGIN "
                       "SELECT RAISE(ABORT, 'O Livro de Registro de Duplicatas não pode ser alterado.'); END"),
    };
}

void atualizaLivro(db::Connection &connection, qint64 empresa, qint64 duplicata, const QDateTime &agora)
{
    atualiza(connection, empresa, duplicata, agora, false);
}

void apagaSacadoComLivro(db::Connection &connection, qint64 cliente, const std::function<void()> &apaga,
                         const QDateTime &agora)
{
    QList<QPair<qint64, qint64>> titulos;
    db::Transaction bloco(connection);
    {
        db::Query q(&connection);
        q.setSql(QStringLiteral("SELECT Empresa_ID, Duplicata_ID FROM Duplicatas WHERE Cliente_ID = :cli "
                                "ORDER BY Empresa_ID, Duplicata_ID"));
        q.setParam(QStringLiteral("cli"), cliente);
        for (q.open(); !q.eof(); q.next())
            titulos.append({q.field(0).asInteger(), q.field(1).asInteger()});
    }
    apaga();
    for (const auto &[empresa, duplicata] : std::as_const(titulos))
        atualiza(connection, empresa, duplicata, agora, false);
    bloco.commit();
}

void anotaRecebimento(db::Connection &connection, qint64 recebimentoId, bool estorno, const QDateTime &agora)
{
    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT R.Empresa_ID, R.Duplicata_ID, R.Parcela, R.Data, "
                            "R.Principal, R.Juros, R.Multa, R.Desconto, R.Meio, R.MotivoEstorno, I.Vencimento "
                            "FROM Recebimentos R JOIN ItensDuplicata I ON I.Empresa_ID = R.Empresa_ID "
                            "AND I.Duplicata_ID = R.Duplicata_ID AND I.Parcela = R.Parcela WHERE R.Recebimento_ID = :id"));
    q.setParam(QStringLiteral("id"), recebimentoId);
    q.open();
    if (q.eof())
        return;
    const Titulo titulo = leTitulo(connection, q.field(0).asInteger(), q.field(1).asInteger(), true);
    if (titulo.tipo != 0)
        return;
    LancamentoLivro l = anotacao(titulo.base, estorno ? TipoLancamento::Estorno : TipoLancamento::Recebimento, agora, false);
    l.parcela = q.field(2).asInteger();
    l.vencimento = q.field(10).asDate();
    l.valor = q.field(4).asMoney() + q.field(5).asMoney() + q.field(6).asMoney() - q.field(7).asMoney();
    l.recebimento = recebimentoId;
    l.dataMovimento = estorno ? agora.date() : q.field(3).asDate();
    l.historico = estorno ? q.field(9).asString() : q.field(8).asString();
    q.close();
    escreve(connection, l);
}

void preencheLivro(db::Connection &connection, const QDateTime &agora)
{
    const bool comEmissao = temDataEmissao(connection);
    QList<QPair<qint64, qint64>> titulos;
    {
        db::Query q(&connection);
        q.setSql(QStringLiteral("SELECT Empresa_ID, Duplicata_ID FROM Duplicatas WHERE coalesce(Tipo, 0) = 0 "
                                "ORDER BY Empresa_ID, Duplicata_ID"));
        for (q.open(); !q.eof(); q.next())
            titulos.append({q.field(0).asInteger(), q.field(1).asInteger()});
    }
    for (const auto &[empresa, duplicata] : titulos)
        atualiza(connection, empresa, duplicata, agora, true, comEmissao);
}

QList<LancamentoLivro> lancamentosDoLivro(db::Connection &connection, qint64 empresa, const QDate &de, const QDate &ate)
{
    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT * FROM LivroDuplicatas WHERE Empresa_ID = :emp "
                            "AND (:de IS NULL OR substr(EscritoEm, 1, 10) >= :de) "
                            "AND (:ate IS NULL OR substr(EscritoEm, 1, 10) <= :ate) ORDER BY Sequencia"));
    q.setParam(QStringLiteral("emp"), empresa);
    q.setParam(QStringLiteral("de"), de.isValid() ? QVariant(iso(de)) : QVariant());
    q.setParam(QStringLiteral("ate"), ate.isValid() ? QVariant(iso(ate)) : QVariant());
    QList<LancamentoLivro> lista;
    for (q.open(); !q.eof(); q.next())
        lista.append(lancamentoDe(q));
    return lista;
}

namespace {

QList<AchadoLivro> verificaEmpresa(db::Connection &connection, qint64 empresa)
{
    QList<AchadoLivro> achados;
    const auto acha = [&](const LancamentoLivro &l, Falha falha, const QString &descricao) {
        achados.append({empresa, l.sequencia, falha, QStringLiteral("Empresa %1: ").arg(empresa) + descricao});
    };
    const auto esquece = [&](qint64 sequencia) {
        achados.erase(std::remove_if(achados.begin(), achados.end(),
                                     [&](const AchadoLivro &a) { return a.sequencia == sequencia; }),
                      achados.end());
    };
    const QList<LancamentoLivro> lancamentos = lancamentosDoLivro(connection, empresa);
    const LancamentoLivro *anterior = nullptr;
    QString antesDoAnterior;   // the hash the previous entry links to
    qint64 desvio = 0;         // entries slipped in so far, by which the later ones were renumbered
    for (const LancamentoLivro &l : lancamentos) {
        const QString esperado = anterior ? anterior->hash : QString();
        if (l.hashAnterior != esperado) {
            if (anterior && l.hashAnterior == antesDoAnterior) {
                esquece(anterior->sequencia);
                acha(*anterior, Falha::Inserido,
                     QStringLiteral("o lançamento %1 (duplicata %2) foi incluído fora do programa.")
                         .arg(anterior->sequencia).arg(numero(*anterior)));
                ++desvio;
            } else {
                const qint64 primeiroQueFalta = anterior ? anterior->sequencia + 1 : 1;
                acha(l, Falha::Removido,
                     l.sequencia > primeiroQueFalta + 1
                         ? QStringLiteral("os lançamentos %1 a %2 foram removidos.").arg(primeiroQueFalta).arg(l.sequencia - 1)
                     : l.sequencia == primeiroQueFalta + 1
                         ? QStringLiteral("o lançamento %1 foi removido.").arg(primeiroQueFalta)
                         : QStringLiteral("faltam lançamentos antes do lançamento %1.").arg(l.sequencia));
            }
        }
        LancamentoLivro comoEscrito = l;
        bool inteiro = hashDoLancamento(comoEscrito) == l.hash;
        if (!inteiro && desvio != 0) {
            comoEscrito.sequencia = l.sequencia - desvio;
            inteiro = hashDoLancamento(comoEscrito) == l.hash;
        }
        if (!inteiro)
            acha(l, Falha::Alterado,
                 QStringLiteral("o lançamento %1 (duplicata %2) foi alterado.").arg(l.sequencia).arg(numero(l)));
        antesDoAnterior = l.hashAnterior;
        anterior = &l;
    }
    return achados;
}

} // namespace

QList<AchadoLivro> verificaLivro(db::Connection &connection, std::optional<qint64> empresa)
{
    QList<qint64> empresas;
    if (empresa) {
        empresas.append(*empresa);
    } else {
        db::Query q(&connection);
        q.setSql(QStringLiteral("SELECT DISTINCT Empresa_ID FROM LivroDuplicatas ORDER BY Empresa_ID"));
        for (q.open(); !q.eof(); q.next())
            empresas.append(q.field(0).asInteger());
    }
    QList<AchadoLivro> achados;
    for (qint64 e : std::as_const(empresas))
        achados += verificaEmpresa(connection, e);
    return achados;
}

QString relatorioDaVerificacao(const QList<AchadoLivro> &achados)
{
    if (achados.isEmpty())
        return QStringLiteral("O Livro de Registro de Duplicatas está íntegro: nenhum lançamento foi alterado, removido "
                              "ou incluído fora do programa.");
    QStringList linhas{QStringLiteral("O Livro de Registro de Duplicatas não confere:")};
    for (const AchadoLivro &a : achados)
        linhas << QStringLiteral("- ") + a.descricao;
    return linhas.join(QLatin1Char('\n'));
}

} // namespace zeltra::data
