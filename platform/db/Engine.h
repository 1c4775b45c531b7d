#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace zeltra::db {

// What the database layer asks of an engine: the encrypted file on this computer
// (db/sqlite/) or a PostgreSQL server (db/postgres/). Connection and Statement are the layer's
// face; an engine stands behind them, one per open connection, and says once whatever differs
// between the two (placeholders, automatic keys, dates, the Portuguese order).

// One statement prepared by an engine. Values come in and go out in their stored form:
// qint64, double, QString (dates as ISO text), QByteArray or null.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    // The statement's named parameters by position, from 1, with their prefix (":nome").
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int position) const = 0;
    virtual void bind(int position, const QVariant &value) = 0;

    // True when a row is ready, false when the statement is done; throws DatabaseError.
    virtual bool step() = 0;
    // Back to before the first step, the bindings cleared.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual QString columnDeclaredType(int i) const = 0;
    // The table and column a result column is read from; empty for an expression.
    virtual QString columnTable(int i) const = 0;
    virtual QString columnOrigin(int i) const = 0;
    virtual QVariant column(int i) const = 0;
};

// How a table declares one of its columns.
struct ColumnInfo {
    bool notNull = false;
    bool autoIncrement = false;   // numbered by the engine when left empty
};

class Engine {
public:
    virtual ~Engine() = default;

    // Prepares a statement written with the house's placeholders (":nome").
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;

    virtual bool inTransaction() const = 0;
    // The key the engine gave the row the last INSERT of this connection added.
    virtual qint64 lastInsertKey() = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual int changes() = 0;

    // The columns of the table's primary key in their order; nullopt when there is no such table.
    virtual std::optional<QStringList> primaryKey(const QString &table) = 0;
    // How the table declares the column; nullopt when it has no such column.
    virtual std::optional<ColumnInfo> columnInfo(const QString &table, const QString &column) = 0;
};

} // namespace zeltra::db
