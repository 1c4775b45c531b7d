#include "db/QueryModel.h"

#include "db/Query.h"

namespace zeltra::db {

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), query_(query)
{
    connect(query_, &Query::rowsReset, this, [this] {
        beginResetModel();
        rebuildColumns();
        rows_ = query_->fetchedCount() + (hasPendingRow() ? 1 : 0);
        endResetModel();
    });
    connect(query_, &Query::rowsFetched, this, [this](int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
        rows_ += last - first + 1;
        endInsertRows();
    });
    connect(query_, &Query::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rows_ && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
    });
    connect(query_, &Query::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        --rows_;
        endRemoveRows();
    });
    connect(query_, &Query::pendingRowAdded, this, [this] {
        beginInsertRows(QModelIndex(), rows_, rows_);
        ++rows_;
        endInsertRows();
    });
    connect(query_, &Query::pendingRowDiscarded, this, [this] {
        beginRemoveRows(QModelIndex(), rows_ - 1, rows_ - 1);
        --rows_;
        endRemoveRows();
    });
    rebuildColumns();
    rows_ = query_->fetchedCount() + (hasPendingRow() ? 1 : 0);
}

bool QueryModel::hasPendingRow() const
{
    return query_->state() == Query::State::Insert;
}

void QueryModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    requested_ = fieldNames;
    rebuildColumns();
    endResetModel();
}

void QueryModel::rebuildColumns()
{
    columns_.clear();
    if (!query_->isOpen())
        return;
    if (requested_.isEmpty()) {
        for (int i = 0; i < query_->fieldCount(); ++i) {
            if (query_->field(i).settings().visible)
                columns_.append(i);
        }
        return;
    }
    for (const QString &name : std::as_const(requested_)) {
        if (const Field *f = query_->findField(name))
            columns_.append(f->index());
    }
}

QString QueryModel::fieldNameAt(int column) const
{
    if (column < 0 || column >= columns_.size())
        return QString();
    return query_->field(columns_[column]).name();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_.size())
        return QVariant();
    const Field &f = query_->field(columns_[index.column()]);
    switch (role) {
    case Qt::DisplayRole:
        return query_->valueAt(index.row(), f.index()).displayText(f.settings().displayFormat);
    case Qt::EditRole:
        return query_->valueAt(index.row(), f.index()).stored();
    case Qt::TextAlignmentRole:
        switch (f.kind()) {
        case FieldKind::Integer:
        case FieldKind::AutoInc:
        case FieldKind::Byte:
        case FieldKind::Currency:
        case FieldKind::Float:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return query_->field(columns_[section]).displayLabel();
    return QVariant();
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && query_->isOpen() && !query_->allFetched();
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        query_->fetchMore(kFetchBatch);
}

} // namespace zeltra::db
