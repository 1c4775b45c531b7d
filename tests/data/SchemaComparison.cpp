#include "SchemaComparison.h"

#include "TableDefinition.h"
#include "db/Connection.h"
#include "db/Query.h"

using namespace zeltra;

namespace {

QStringList rowsOf(db::Connection &c, const QString &sql)
{
    db::Query q(&c);
    q.setSql(sql);
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).value().stored().toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

QMap<QString, TableShape> schemaShape(db::Connection &connection)
{
    QMap<QString, TableShape> shape;
    // Virtual tables (with the tables they keep) and triggers are compared by their statements.
    for (const QString &row : rowsOf(connection, QStringLiteral("SELECT type || ' ' || name, sql FROM sqlite_master "
                                                                 "WHERE type = 'trigger' OR sql LIKE 'CREATE VIRTUAL TABLE%' "
                                                                 "ORDER BY name"))) {
        TableShape t;
        t.columns << data::normalizedSql(row.section(QLatin1Char('|'), 1));
        shape.insert(row.section(QLatin1Char('|'), 0, 0), t);
    }
    for (const QString &row : rowsOf(connection, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                                                 "AND name <> 'sqlite_sequence' AND sql NOT LIKE 'CREATE VIRTUAL TABLE%' "
                                                                 "AND name NOT IN (SELECT name FROM pragma_table_list WHERE type = 'shadow') "
                                                                 "ORDER BY name"))) {
        const QString name = row.section(QLatin1Char('|'), 0, 0);
        const auto def = data::TableDefinition::parse(row.section(QLatin1Char('|'), 1));
        TableShape t;
        for (const auto &c : def.columns)
            t.columns << c.name + QLatin1Char(' ') + c.definition;
        t.constraints = def.constraints;
        t.constraints.sort();
        t.indexes = rowsOf(connection, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' "
                                                      "AND sql IS NOT NULL ORDER BY name").arg(name));
        t.tableInfo = rowsOf(connection, QStringLiteral("PRAGMA table_info(%1)").arg(name));
        t.foreignKeys = rowsOf(connection, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(name));
        t.foreignKeys.sort();
        shape.insert(name, t);
    }
    return shape;
}

QStringList tableRows(db::Connection &connection, const QString &table, const QString &orderBy)
{
    return rowsOf(connection, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
}
