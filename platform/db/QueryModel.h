#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace zeltra::db {

class Query;

// A table model over a query for grids: one column per visible field (or the fields
// named), titled with their display labels, showing their display texts. Rows are read
// from the query as the view scrolls; the pending row of an insert shows last.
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

    static constexpr int kFetchBatch = 256;

private:
    void rebuildColumns();
    bool hasPendingRow() const;

    Query *query_;
    QStringList requested_;
    QList<int> columns_;   // field indexes
    int rows_ = 0;         // rows the model has announced (pending row included)
};

} // namespace zeltra::db
