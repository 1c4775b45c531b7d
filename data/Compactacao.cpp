#include "Compactacao.h"

#include "ArquivoBanco.h"
#include "FileReplace.h"
#include "TravaArquivo.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace zeltra::data {
namespace {

const QString kCopia = QStringLiteral("Dados.new");
const QString kOrigem = QStringLiteral("origem");

void step(const SondaReparo &sonda, EtapaReparo etapa)
{
    if (sonda)
        sonda(etapa);
}

QString nome(const QString &identificador)
{
    return QLatin1Char('"') + QString(identificador).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The first column of every row of the statement.
QStringList primeiraColuna(db::Connection &c, const QString &sql, const db::Params &params = {})
{
    QStringList values;
    db::Query q(&c);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    for (q.open(); !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

// The tables of the schema of one kind of pragma table_list ("table", "virtual", "shadow"), in
// the order they were created; the engine's own tables are left out.
QStringList tables(db::Connection &c, const QString &schema, const QString &kind)
{
    return primeiraColuna(c,
                  QStringLiteral("SELECT t.name FROM pragma_table_list AS t JOIN %1.sqlite_schema AS s ON s.name = t.name "
                                 "WHERE t.schema = :schema AND t.type = :kind AND t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                 "ORDER BY s.rowid")
                      .arg(nome(schema)),
                  {{QStringLiteral("schema"), schema}, {QStringLiteral("kind"), kind}});
}

bool temSequencias(db::Connection &c, const QString &schema)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_schema WHERE name = 'sqlite_sequence'").arg(nome(schema))).toInt() > 0;
}

void copyRows(db::Connection &c, const QString &table)
{
    c.execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(nome(table), kOrigem));
}

// Everything of the attached original into the copy's own, empty schema, as VACUUM would: the
// statements that made the original make the copy, and the rows follow as they are stored.
void exporta(db::Connection &c, const SondaReparo &sonda)
{
    const auto schemaSql = [&c](const QString &where, const db::Params &params = {}) {
        return primeiraColuna(c, QStringLiteral("SELECT sql FROM %1.sqlite_schema WHERE %2 ORDER BY rowid").arg(kOrigem, where),
                      params);
    };
    step(sonda, EtapaReparo::Tabelas);
    // A virtual table makes its own shadow tables, which are then filled as they are stored.
    const QStringList virtuais = tables(c, kOrigem, QStringLiteral("virtual"));
    const QStringList comuns = tables(c, kOrigem, QStringLiteral("table"));
    const QStringList sombras = tables(c, kOrigem, QStringLiteral("shadow"));
    for (const QStringList &criadas : {virtuais, comuns}) {
        for (const QString &table : criadas)
            c.execute(schemaSql(QStringLiteral("type = 'table' AND name = :name"), {{QStringLiteral("name"), table}}).value(0));
    }
    for (const QString &table : comuns) {
        step(sonda, EtapaReparo::Linhas);
        copyRows(c, table);
    }
    for (const QString &table : sombras) {
        step(sonda, EtapaReparo::Linhas);
        c.execute(QStringLiteral("DELETE FROM main.%1").arg(nome(table)));
        copyRows(c, table);
    }
    step(sonda, EtapaReparo::Indices);
    // After the rows, so that no trigger fires on them; those of shadow tables came with them.
    for (const QString &sql : schemaSql(QStringLiteral("type IN ('index', 'trigger', 'view') AND sql IS NOT NULL "
                                                       "AND tbl_name NOT IN (SELECT name FROM pragma_table_list "
                                                       "WHERE schema = :schema AND type = 'shadow')"),
                                        {{QStringLiteral("schema"), kOrigem}}))
        c.execute(sql);
    step(sonda, EtapaReparo::Sequencias);
    if (temSequencias(c, kOrigem)) {
        c.execute(QStringLiteral("DELETE FROM main.sqlite_sequence"));
        c.execute(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM %1.sqlite_sequence").arg(kOrigem));
    }
    for (const char *pragma : {"user_version", "application_id"}) {
        const qint64 value = c.scalar(QStringLiteral("PRAGMA %1.%2").arg(kOrigem, QLatin1String(pragma))).toLongLong();
        c.execute(QStringLiteral("PRAGMA main.%1 = %2").arg(QLatin1String(pragma)).arg(value));
    }
}

// The scheme the file is in; raises the error when it does not open with the password.
db::Esquema esquemaDe(const QString &arquivo, const QString &senha)
{
    db::Connection c;
    c.setParameters({arquivo, senha, false});
    c.open();
    return c.esquema();
}

// The copy written and checked; raises the reason when it is not fit to replace the original.
void copiaConferida(const QString &origem, db::Esquema esquema, const QString &destino, const QString &senha,
                    const SondaReparo &sonda)
{
    step(sonda, EtapaReparo::Copia);
    db::Connection::createFile(destino, senha);
    if (!restrictToOwner(destino))
        throw std::runtime_error("a cópia não pôde ser protegida");
    Retrato esperado;
    {
        db::Connection copia;
        copia.setParameters({destino, senha, false});
        copia.open();
        copia.setForeignKeysEnforced(false);
        step(sonda, EtapaReparo::Anexo);
        copia.attachDatabase(origem, kOrigem, senha, esquema);
        copia.startTransaction();
        step(sonda, EtapaReparo::Retrato);
        esperado = retrataBanco(copia, kOrigem);
        exporta(copia, sonda);
        step(sonda, EtapaReparo::Gravacao);
        copia.commit();
        copia.execute(QStringLiteral("DETACH DATABASE %1").arg(kOrigem));
    }
    step(sonda, EtapaReparo::Verificacao);
    db::Connection copia;
    copia.setParameters({destino, senha, false});
    copia.open();
    if (copia.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        throw std::runtime_error("a cópia está danificada");
    step(sonda, EtapaReparo::Integridade);
    if (retrataBanco(copia) != esperado)
        throw std::runtime_error("a cópia não tem as mesmas linhas e valores do original");
    step(sonda, EtapaReparo::Conferida);
}

// What an interrupted run may have left beside the database: the copy and its journal, and the
// temporary file of the old file being kept.
void removeSobras(const QString &pasta)
{
    const QDir dir(pasta);
    const QStringList sobras = dir.entryList({kCopia, kCopia + QStringLiteral("-*"),
                                              QStringLiteral(".%1.*").arg(QLatin1String(kReservaAntiga))},
                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &sobra : sobras) {
        if (!QFile::remove(dir.filePath(sobra)))
            throw std::runtime_error(QStringLiteral("não foi possível apagar \"%1\"").arg(dir.filePath(sobra)).toStdString());
    }
}

// The file as it is, under the name that keeps it, written whole or not at all.
void guardaAntigo(const QString &banco, const QString &pasta, const SondaReparo &sonda)
{
    const QString reserva = QDir(pasta).filePath(QLatin1String(kReservaAntiga));
    const FileWriteResult gravado = writeFileAtomically(reserva, [&banco, &sonda](QIODevice &saida) {
        QFile entrada(banco);
        if (!entrada.open(QIODevice::ReadOnly))
            return false;
        for (qint64 parte = 0; !entrada.atEnd(); ++parte) {
            const QByteArray bloco = entrada.read(parte == 0 ? 4096 : 1 << 20);
            if (bloco.isEmpty() || saida.write(bloco) != bloco.size())
                return false;
            if (parte == 0)
                step(sonda, EtapaReparo::Reservando);
        }
        return true;
    });
    if (!gravado.written)
        throw std::runtime_error(QStringLiteral("não foi possível guardar o arquivo antigo: %1").arg(gravado.error).toStdString());
}

enum class Alcance { Todos, SoAntigos };

// Replaces the database of the folder by its checked copy, keeping a file of the earlier
// versions first; with SoAntigos, a file in the current scheme is left as it is.
bool substituiPorCopia(const QString &pasta, const QString &senha, Alcance alcance, const SondaReparo &sonda,
                       QString *erro)
{
    const QString banco = arquivoBanco(pasta);
    const QString copia = QDir(pasta).filePath(kCopia);
    const auto falha = [erro](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    // No other program may be using the file while it is replaced: its writes would be lost.
    TravaArquivo exclusiva;
    if (!exclusiva.trava(banco, TravaArquivo::Modo::Exclusiva))
        return falha(QStringLiteral("o banco de dados está aberto em outro programa"));
    db::BusyScope busy;
    try {
        step(sonda, EtapaReparo::Trava);
        removeSobras(pasta);
        step(sonda, EtapaReparo::Sobras);
        const db::Esquema esquema = esquemaDe(banco, senha);
        step(sonda, EtapaReparo::Origem);
        if (alcance == Alcance::SoAntigos && esquema == db::Esquema::SqlCipher4)
            return true;
        copiaConferida(banco, esquema, copia, senha, sonda);
        if (esquema == db::Esquema::SqlCipher3) {
            step(sonda, EtapaReparo::Reserva);
            guardaAntigo(banco, pasta, sonda);
            step(sonda, EtapaReparo::Reservada);
        }
        step(sonda, EtapaReparo::Substituicao);
        QString motivo;
        if (!replaceFileAtomically(copia, banco, &motivo))
            throw std::runtime_error(motivo.toStdString());
        step(sonda, EtapaReparo::Substituida);
        step(sonda, EtapaReparo::Fim);
        return true;
    } catch (const std::exception &e) {
        QFile::remove(copia);
        return falha(QString::fromStdString(e.what()));
    }
}

} // namespace

Retrato retrataBanco(db::Connection &conexao, const QString &schema)
{
    Retrato retrato;
    QStringList contadas = tables(conexao, schema, QStringLiteral("table"));
    if (temSequencias(conexao, schema))
        contadas << QStringLiteral("sqlite_sequence");
    for (const QString &table : contadas) {
        const QString tabela = QStringLiteral("%1.%2").arg(nome(schema), nome(table));
        retrato.linhas.insert(table, conexao.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toLongLong());
        const QStringList valores = primeiraColuna(conexao, QStringLiteral("SELECT name FROM pragma_table_info(:tabela, :schema) "
                                                                   "WHERE upper(type) = 'CURRENCY'"),
                                           {{QStringLiteral("tabela"), table}, {QStringLiteral("schema"), schema}});
        for (const QString &valor : valores)
            retrato.somas.insert(table + QLatin1Char('.') + valor,
                                 conexao.scalar(QStringLiteral("SELECT sum(%1) FROM %2").arg(nome(valor), tabela)));
    }
    return retrato;
}

bool CompactaBanco(const QString &origem, const QString &destino, const QString &senha, const SondaReparo &sonda)
{
    db::BusyScope busy;
    try {
        const db::Esquema esquema = esquemaDe(origem, senha);
        step(sonda, EtapaReparo::Origem);
        copiaConferida(origem, esquema, destino, senha, sonda);
        return true;
    } catch (const std::exception &) {
        QFile::remove(destino);
        return false;
    }
}

bool ReparaBanco(const QString &pasta, const QString &senha, const SondaReparo &sonda, QString *erro)
{
    return substituiPorCopia(pasta, senha, Alcance::Todos, sonda, erro);
}

bool ConverteBanco(const QString &pasta, const QString &senha, QString *erro, const SondaReparo &sonda)
{
    return substituiPorCopia(pasta, senha, Alcance::SoAntigos, sonda, erro);
}

} // namespace zeltra::data
