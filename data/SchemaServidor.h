#pragma once

#include "Schema.h"

// The current schema on a PostgreSQL server: the same tables, columns, keys, cascades and
// indexes, in the server's types (identity keys, bigint money in units, date, varchar(n), bytea).
namespace zeltra::data {

QString serverColumnDefinition(const ColumnSpec &column);
QString createServerTableSql(const TableSpec &table);

// Every statement that makes the current schema in an empty server database, in order.
QStringList serverSchemaStatements();

} // namespace zeltra::data
