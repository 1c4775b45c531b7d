#include "ServidorTeste.h"

#include "Schema.h"
#include "SchemaServidor.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/Statement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::db;
using testing_support::ServidorTeste;

namespace {

// A table's foreign keys, as "column -> table.column on update X on delete Y", lower case, from a
// statement that reads those five in order.
QStringList foreignKeysRead(Statement &s, const QString &table)
{
    QStringList keys;
    s.bind({{QStringLiteral("t"), table}});
    while (s.step())
        keys.append(QStringLiteral("%1 -> %2.%3 on update %4 on delete %5")
                        .arg(s.column(0).toString(), s.column(1).toString(), s.column(2).toString(), s.column(3).toString(),
                             s.column(4).toString())
                        .toLower());
    keys.sort();
    return keys;
}

QStringList foreignKeysOnFile(Connection &c, const QString &table)
{
    Statement s(c, QStringLiteral("SELECT \"from\", \"table\", \"to\", on_update, on_delete FROM pragma_foreign_key_list(:t)"));
    return foreignKeysRead(s, table);
}

QStringList foreignKeysOnServer(Connection &c, const QString &table)
{
    Statement s(c, QStringLiteral(
                       "SELECT a.attname, r.relname, b.attname, "
                       "CASE k.confupdtype WHEN 'c' THEN 'cascade' WHEN 'n' THEN 'set null' WHEN 'r' THEN 'restrict' "
                       "ELSE 'no action' END, "
                       "CASE k.confdeltype WHEN 'c' THEN 'cascade' WHEN 'n' THEN 'set null' WHEN 'r' THEN 'restrict' "
                       "ELSE 'no action' END "
                       "FROM pg_constraint k JOIN pg_class r ON r.oid = k.confrelid "
                       "JOIN LATERAL unnest(k.conkey, k.confkey) AS u(de, para) ON true "
                       "JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.de "
                       "JOIN pg_attribute b ON b.attrelid = k.confrelid AND b.attnum = u.para "
                       "WHERE k.contype = 'f' AND k.conrelid = to_regclass(lower(:t))"));
    return foreignKeysRead(s, table);
}

QStringList lowered(QStringList names)
{
    for (QString &n : names)
        n = n.toLower();
    return names;
}

} // namespace

// Server only: the current schema made on an empty server database has every table with the
// same columns, keys, automatic numbers and cascades as on the file.
TEST(SchemaServidorTest, TheServerGetsTheFilesTablesKeysAndCascades)
{
    QTemporaryDir dir;
    Connection arquivo;
    const QString path = dir.filePath(QStringLiteral("schema.db"));
    Connection::createFile(path, QStringLiteral("senha"));
    arquivo.setParameters({path, QStringLiteral("senha")});
    for (const data::TableSpec &t : data::currentSchema())
        arquivo.execute(data::createTableSql(t));

    ASSERT_TRUE(ServidorTeste::instancia().falha().isEmpty()) << qPrintable(ServidorTeste::instancia().falha());
    Connection servidor;
    servidor.setServer(ServidorTeste::instancia().novoBanco());
    for (const QString &sql : data::serverSchemaStatements())
        ASSERT_NO_THROW(servidor.execute(sql)) << qPrintable(sql);

    for (const data::TableSpec &t : data::currentSchema()) {
        SCOPED_TRACE(t.name.toStdString());
        const auto chaveArquivo = arquivo.engine().primaryKey(t.name);
        const auto chaveServidor = servidor.engine().primaryKey(t.name);
        ASSERT_TRUE(chaveArquivo && chaveServidor);
        EXPECT_EQ(lowered(*chaveServidor), lowered(*chaveArquivo));
        for (const data::ColumnSpec &c : t.columns) {
            SCOPED_TRACE(c.name.toStdString());
            const auto noArquivo = arquivo.engine().columnInfo(t.name, c.name);
            const auto noServidor = servidor.engine().columnInfo(t.name, c.name);
            ASSERT_TRUE(noArquivo && noServidor);
            EXPECT_EQ(noServidor->autoIncrement, noArquivo->autoIncrement);
            EXPECT_EQ(noServidor->notNull && !noServidor->autoIncrement, noArquivo->notNull && !noArquivo->autoIncrement);
        }
        EXPECT_EQ(foreignKeysOnServer(servidor, t.name), foreignKeysOnFile(arquivo, t.name));
    }
}
