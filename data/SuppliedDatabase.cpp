/*
 * Builds the database file shipped with the program from two CSV lists, one of states and one of
 * municipalities. loadReferenceData reads and checks the lists, derives each state's IBGE code
 * from its municipalities and sorts both by code. createSuppliedDatabase then creates the file
 * and, inside one transaction, the whole current schema with its indexes, search and register
 * objects, followed by the fixed rows.
 */
#include "SuppliedDatabase.h"

#include "LivroDuplicatas.h"
#include "Schema.h"

#include "db/Connection.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace zeltra::data {
namespace {

// Skips the first line as a header and any blank line but still counts them, so messages give the
// file's own line number. Fields are split at every comma with no quoting, so no field may contain
// one. trimmed() also strips the line ending, a \r included.
QList<QStringList> readCsv(const QString &path, int columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    QList<QStringList> rows;
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (++line == 1 || text.isEmpty())
            continue;
        const QStringList fields = text.split(QLatin1Char(','));
        if (fields.size() != columns)
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(line) + ": expected "
                                     + std::to_string(columns) + " fields");
        rows.append(fields);
    }
    return rows;
}

} // namespace

ReferenceData loadReferenceData(const QString &statesCsv, const QString &municipalitiesCsv)
{
    ReferenceData ref;
    QHash<QString, int> stateCodes;
    for (const QStringList &row : readCsv(municipalitiesCsv, 3)) {
        bool ok = false;
        const int code = row[0].toInt(&ok);
        // IBGE municipality codes have seven digits, the first two being the state's: 3550308 /
        // 100000 gives 35. Each later municipality of a state overwrites that state's code with
        // its own prefix.
        if (!ok || code < 1000000)
            throw std::runtime_error("bad IBGE code " + row[0].toStdString() + " in " + municipalitiesCsv.toStdString());
        ref.municipalities.append({code, row[1], row[2]});
        stateCodes.insert(row[2], code / 100000);
    }
    // Read after the municipalities, because a state's code comes only from them.
    for (const QStringList &row : readCsv(statesCsv, 2)) {
        if (!stateCodes.contains(row[0]))
            throw std::runtime_error("state without municipalities: " + row[0].toStdString());
        ref.states.append({row[0], row[1], stateCodes.value(row[0])});
    }
    // Sorting by IBGE code sets the numbering in createSuppliedDatabase: states get UF_ID 1, 2,
    // ... and municipalities get consecutive ids in this order.
    std::sort(ref.states.begin(), ref.states.end(), [](const State &a, const State &b) { return a.codigoIbge < b.codigoIbge; });
    std::sort(ref.municipalities.begin(), ref.municipalities.end(),
              [](const Municipality &a, const Municipality &b) { return a.codigoIbge < b.codigoIbge; });
    return ref;
}

void createSuppliedDatabase(const QString &path, const QString &password, const ReferenceData &reference)
{
    // Checked before the file is created, so too long a list leaves nothing written; more
    // municipalities than kLastMunicipioId would push the first ids below 1.
    if (reference.municipalities.size() > kLastMunicipioId)
        throw std::runtime_error("too many municipalities");
    db::Connection::createFile(path, password);
    db::Connection c;
    c.setParameters({path, password});
    c.open();
    c.startTransaction();
    for (const TableSpec &table : currentSchema())
        c.execute(createTableSql(table));
    for (const QString &index : indexStatements())
        c.execute(index);
    for (const QString &statement : buscaObservacoesStatements())
        c.execute(statement);
    for (const QString &statement : livroStatements())
        c.execute(statement);

    QHash<QString, qint64> stateIds;
    qint64 stateId = 0;
    for (const State &s : reference.states) {
        c.execute(QStringLiteral("INSERT INTO UFs (UF_ID, Sigla, Nome, CodigoIBGE) VALUES (:id, :sigla, :nome, :ibge)"),
                  {{QStringLiteral("id"), ++stateId}, {QStringLiteral("sigla"), s.sigla}, {QStringLiteral("nome"), s.nome},
                   {QStringLiteral("ibge"), s.codigoIbge}});
        stateIds.insert(s.sigla, stateId);
    }
    // Numbered in IBGE order so that the last municipality gets kLastMunicipioId.
    qint64 id = kLastMunicipioId - reference.municipalities.size();
    // id starts at kLastMunicipioId minus the count and is incremented before each insert: with
    // 5570 municipalities the first gets 14 and the last 5583. A municipality whose state is not
    // in the states list throws.
    for (const Municipality &m : reference.municipalities) {
        if (!stateIds.contains(m.uf))
            throw std::runtime_error("unknown state " + m.uf.toStdString());
        c.execute(QStringLiteral("INSERT INTO Municipios (Municipio_ID, Nome, UF_ID, CodigoIBGE) VALUES (:id, :nome, :uf, :ibge)"),
                  {{QStringLiteral("id"), ++id}, {QStringLiteral("nome"), m.nome}, {QStringLiteral("uf"), stateIds.value(m.uf)},
                   {QStringLiteral("ibge"), m.codigoIbge}});
    }
    // The one settings row; the columns not named stay NULL.
    c.execute(QStringLiteral("INSERT INTO Configuracoes (ImpFatura, BoletoLinha, BoletoColuna, Instrucao1, ImpLocalPagto) "
                             "VALUES (1, 2, 1, 'Apos o vencimento cobrar 0,33% ao dia', 1)"));
    c.execute(QStringLiteral("INSERT INTO Versao (Versao, DataSite) VALUES (:versao, :data)"),
              {{QStringLiteral("versao"), QString::fromLatin1(kVersaoSchema)}, {QStringLiteral("data"), kDataSiteInicial}});
    c.commit();
    c.close();
}

} // namespace zeltra::data
