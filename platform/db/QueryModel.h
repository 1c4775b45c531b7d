#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <algorithm>

namespace zeltra::db {

class Query;

// A table model over a query for grids and lists: one column per visible field (or the fields
// named), titled with their display labels, showing their display texts. Rows are read
// from the query as the view scrolls; rows the query read for its own reasons (a move, a
// lookup) show too. The pending row of an insert shows last.
//
// What the user types to find a row (a list's type-ahead, a grid's keyboard search) is looked
// for in every row of the query, not only in those read so far: the search reads on as far as
// it needs, and matches without regard to letter case or accents ("sao" finds "São Paulo").
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query *query, QObject *parent = nullptr);

    // The fields to show, in order; empty shows every visible field.
    void setColumns(const QStringList &fieldNames);
    QString fieldNameAt(int column) const;
    Query *query() const { return query_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    // The rows a view's fetchMore reads at a time. A grid reads a screenful, so that what it
    // reports (to the accessibility layer too) is what the user sees, not hundreds of rows more.
    static constexpr int kFetchBatch = 256;
    void setFetchBatch(int rows) { fetchBatch_ = std::max(1, rows); }
    int fetchBatch() const { return fetchBatch_; }

private:
    void rebuildColumns();
    bool hasPendingRow() const;
    // Tells the views about the rows the query holds that they have not been told of yet.
    bool announceFetched();   // false when there was nothing new
    void pendingRowStored();
    bool matches(int row, int column, int role, const QString &folded, Qt::MatchFlags type) const;

    Query *query_;
    QStringList requested_;
    QList<int> columns_;     // field indexes
    int fetchBatch_ = kFetchBatch;
    int stored_ = 0;         // stored rows the views have been told of
    bool pending_ = false;   // the pending row of an insert shows after them
};

} // namespace zeltra::db
