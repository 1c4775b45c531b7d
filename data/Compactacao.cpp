#include "Compactacao.h"

#include "ArquivoBanco.h"
#include "FileReplace.h"
#include "TravaArquivo.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QFile>
#include <QMap>

#include <stdexcept>

namespace zeltra::data {
namespace {

QMap<QString, qint64> rowCounts(db::Connection &c, const QString &schema)
{
    QMap<QString, qint64> counts;
    db::Query tables(&c);
    tables.setSql(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name").arg(schema));
    QStringList names;
    for (tables.open(); !tables.eof(); tables.next())
        names << tables.field(0).asString();
    tables.close();
    for (const QString &name : names)
        counts.insert(name, c.scalar(QStringLiteral("SELECT count(*) FROM %1.\"%2\"").arg(schema, name)).toLongLong());
    return counts;
}

void step(const SondaReparo &sonda, EtapaReparo etapa)
{
    if (sonda)
        sonda(etapa);
}

} // namespace

bool CompactaBanco(const QString &origem, const QString &destino, const QString &senha, const SondaReparo &sonda)
{
    db::BusyScope busy;
    try {
        QMap<QString, qint64> expected;
        {
            step(sonda, EtapaReparo::Copia);
            db::Connection source;
            source.setParameters({origem, senha, false});
            source.open();
            expected = rowCounts(source, QStringLiteral("main"));
            // The copy is written table by table into a new file with the same key, which
            // leaves out the free pages of the original.
            db::Connection::createFile(destino, senha);
            if (!restrictToOwner(destino))
                throw std::runtime_error("a cópia não pôde ser protegida");
            source.execute(QStringLiteral("ATTACH DATABASE :arquivo AS novo KEY :senha"),
                           {{QStringLiteral("arquivo"), destino}, {QStringLiteral("senha"), senha}});
            source.scalar(QStringLiteral("SELECT sqlcipher_export('novo')"));
            source.execute(QStringLiteral("DETACH DATABASE novo"));
        }
        step(sonda, EtapaReparo::Verificacao);
        db::Connection copy;
        copy.setParameters({destino, senha, false});
        copy.open();
        const bool sound = copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok")
                           && rowCounts(copy, QStringLiteral("main")) == expected;
        copy.close();
        if (!sound)
            QFile::remove(destino);
        return sound;
    } catch (const std::exception &) {
        QFile::remove(destino);
        return false;
    }
}

bool ReparaBanco(const QString &pasta, const QString &senha, const SondaReparo &sonda)
{
    const QString banco = arquivoBanco(pasta);
    const QString copia = pasta + QStringLiteral("/Dados.new");
    // No other program may be using the file while it is replaced: its writes would be lost.
    TravaArquivo exclusiva;
    if (!exclusiva.trava(banco, TravaArquivo::Modo::Exclusiva))
        return false;
    if (QFile::exists(copia) && !QFile::remove(copia))
        return false;
    if (!CompactaBanco(banco, copia, senha, sonda))
        return false;
    bool replaced = false;
    try {
        step(sonda, EtapaReparo::Substituicao);
        replaced = replaceFileAtomically(copia, banco);
    } catch (const std::exception &) {
        replaced = false;
    }
    if (QFile::exists(copia))
        QFile::remove(copia);
    return replaced;
}

} // namespace zeltra::data
