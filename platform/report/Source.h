#pragma once

#include "db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace zeltra::db {
class Connection;
class Query;
}

namespace zeltra::report {

// Rows a report reads by number and field name.
class Source {
public:
    virtual ~Source() = default;
    virtual int count() = 0;
    // A missing field or row reads as an empty value.
    virtual db::Value value(int row, const QString &field) = 0;
};

// Rows held in memory: small sources and texts set at print time.
class TableSource final : public Source {
public:
    // A source of one row.
    TableSource() = default;
    int count() override { return static_cast<int>(rows_.size()); }
    db::Value value(int row, const QString &field) override;

    // Adds a row; later set() calls write it.
    void addRow() { rows_.emplace_back(); }
    // Sets a field of the last row (adding the first row when there is none).
    void set(const QString &field, const db::Value &value);
    void set(const QString &field, const QVariant &value, db::FieldKind kind = db::FieldKind::Text)
    {
        set(field, db::Value(value, kind));
    }

private:
    std::vector<QHash<QString, db::Value>> rows_;
};

// Every row of a query, read at once: for the short lists of one title.
class QuerySource final : public Source {
public:
    // Opens the query (it stays owned by the source).
    explicit QuerySource(std::unique_ptr<db::Query> query);
    ~QuerySource() override;
    int count() override;
    db::Value value(int row, const QString &field) override;
    db::Query &query() { return *query_; }

private:
    std::unique_ptr<db::Query> query_;
};

// The rows of a SELECT read in blocks, so that a list of any length costs the memory of one
// block: counted once, then read forwards a block at a time, each block from the ordering key
// of the last row read (a block costs the same at the end of the list as at its start). A
// step back or a jump reads the block it lands in by its position.
class PagedQuerySource final : public Source {
public:
    // The statement has no ORDER BY: its rows are ordered by keyColumns, result columns that
    // together identify a row and are never null.
    PagedQuerySource(db::Connection &connection, QStringList sql, QStringList keyColumns,
                     QHash<QString, QVariant> params = {}, int blockRows = 512);
    ~PagedQuerySource() override;
    int count() override;
    db::Value value(int row, const QString &field) override;

private:
    void readBlock(int first);
    QString blockSql(bool afterKey) const;

    db::Connection &connection_;
    QStringList sql_;
    QStringList keyColumns_;
    QHash<QString, QVariant> params_;
    int blockRows_;
    int count_ = -1;
    int blockFirst_ = -1;
    std::unique_ptr<db::Query> block_;
};

} // namespace zeltra::report
