#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zeltra::data {

// A CREATE TABLE statement taken apart into its columns and table constraints, so that a
// table can be rebuilt with a column or constraint more or less (SQLite cannot add or drop
// constraints in place) and two schemas compared.
struct TableDefinition {
    struct Column {
        QString name;
        QString definition;   // everything after the name: type and column constraints
    };

    QString name;
    QList<Column> columns;
    QStringList constraints;

    static TableDefinition parse(const QString &createSql);
    QString createSql() const;

    int columnIndex(const QString &columnName) const;   // -1 when absent
    bool hasColumn(const QString &columnName) const { return columnIndex(columnName) >= 0; }
    // The name given by "CONSTRAINT name ..." to a table constraint, or empty.
    static QString constraintName(const QString &constraint);
    int constraintIndex(const QString &constraintName) const;   // -1 when absent
};

// Splits a list at the commas that stand outside parentheses and quotes.
QStringList splitTopLevel(const QString &text);
// Whitespace folded to single blanks and outer blanks removed: for comparing definitions.
QString normalizedSql(const QString &sql);

} // namespace zeltra::data
