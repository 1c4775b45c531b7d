#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace zeltra::db {
class Connection;
}

// What a database's structure is, in a form two files can be compared by: per table its
// columns (name and definition, in order), constraints, indexes, the engine's view of its
// columns and relationships; virtual tables and triggers by their statements.
struct TableShape {
    QStringList columns;
    QStringList constraints;
    QStringList indexes;
    QStringList tableInfo;
    QStringList foreignKeys;
    bool operator==(const TableShape &) const = default;
};

QMap<QString, TableShape> schemaShape(zeltra::db::Connection &connection);

// Every row of the table as text, in key order: for comparing contents.
QStringList tableRows(zeltra::db::Connection &connection, const QString &table, const QString &orderBy);
