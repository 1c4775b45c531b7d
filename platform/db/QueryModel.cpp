/*
 * Presents an open Query as a flat table model for views. It counts the rows it has announced to
 * the views (stored_) and whether the query's pending insert row shows after them (pending_), and
 * updates both from the query's signals inside begin/end notification pairs. Rows the query has
 * already read are announced before it is asked to read more, both in fetchMore and in match.
 * Columns are the visible fields, or the fields named in setColumns, in that order. Text searches
 * compare without accents or case and read further rows as they go.
 */
#include "db/QueryModel.h"

#include "db/Collation.h"
#include "db/Query.h"

namespace zeltra::db {

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), query_(query)
{
    // A reset rebuilds the columns and takes both counts afresh from the query.
    connect(query_, &Query::rowsReset, this, [this] {
        beginResetModel();
        rebuildColumns();
        stored_ = query_->fetchedCount();
        pending_ = hasPendingRow();
        endResetModel();
    });
    connect(query_, &Query::rowsFetched, this, &QueryModel::announceFetched);
    // After a post, the pending row is counted as stored first. Rows read in the meantime are
    // announced next, and then the row is repainted.
    connect(query_, &Query::rowChanged, this, [this](int row) {
        pendingRowStored();
        announceFetched();
        if (row >= 0 && row < rowCount() && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
    });
    connect(query_, &Query::rowRemoved, this, [this](int row) {
        // Only a row the views already show is removed from them.
        if (row < stored_) {
            beginRemoveRows(QModelIndex(), row, row);
            --stored_;
            endRemoveRows();
        }
        announceFetched();
    });
    connect(query_, &Query::pendingRowAdded, this, [this] {
        announceFetched();
        // Rows read but not yet announced go in first, so the pending row lands at the end, at
        // index rowCount().
        beginInsertRows(QModelIndex(), rowCount(), rowCount());
        pending_ = true;
        endInsertRows();
    });
    connect(query_, &Query::pendingRowDiscarded, this, [this] {
        if (!pending_)
            return;
        // The pending row always sits at index stored_, after the announced rows.
        beginRemoveRows(QModelIndex(), stored_, stored_);
        pending_ = false;
        endRemoveRows();
    });
    rebuildColumns();
    stored_ = query_->fetchedCount();
    pending_ = hasPendingRow();
}

bool QueryModel::hasPendingRow() const
{
    return query_->state() == Query::State::Insert;
}

bool QueryModel::announceFetched()
{
    const int fetched = query_->fetchedCount();
    // Returning false tells match that the query itself must read more. For example, with stored_
    // at 50 and 114 rows read, rows 50 to 113 are inserted.
    if (fetched <= stored_)
        return false;
    // Before the pending row, which stays last.
    beginInsertRows(QModelIndex(), stored_, fetched - 1);
    stored_ = fetched;
    endInsertRows();
    return true;
}

// A stored insert: the pending row the views show is now the query's last stored row.
void QueryModel::pendingRowStored()
{
    // The query then holds one more row than has been announced, namely the row the post appended.
    // It is counted without an insert notification because the views already show it as the
    // pending row.
    if (pending_ && !hasPendingRow() && query_->fetchedCount() > stored_) {
        pending_ = false;
        ++stored_;
    }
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
    // A closed query shows no columns.
    if (!query_->isOpen())
        return;
    if (requested_.isEmpty()) {
        for (int i = 0; i < query_->fieldCount(); ++i) {
            // Without a requested list, every field whose settings say visible is shown, in field
            // order. Requested names that match no field are skipped.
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
    return parent.isValid() ? 0 : stored_ + (pending_ ? 1 : 0);
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_.size())
        return QVariant();
    const Field &f = query_->field(columns_[index.column()]);
    // The row after the announced rows is read from the pending row while an insert is open.
    const int row = pending_ && index.row() == stored_ ? Query::kPendingRow : index.row();
    switch (role) {
    case Qt::DisplayRole:
        return query_->valueAt(row, f.index()).displayText(f.settings().displayFormat);
    case Qt::EditRole:
        return query_->valueAt(row, f.index()).stored();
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
    // More can be fetched while read rows wait to be announced, or while the query has not read
    // all its rows.
    return !parent.isValid() && query_->isOpen() && (stored_ < query_->fetchedCount() || !query_->allFetched());
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // Rows already read are announced without reading. Otherwise the query reads fetchBatch_ more
    // rows.
    if (stored_ < query_->fetchedCount())
        announceFetched();
    else
        query_->fetchMore(fetchBatch_);
}

bool QueryModel::matches(int row, int column, int role, const QString &folded, Qt::MatchFlags type) const
{
    const QString text = foldAccentsAndCase(data(index(row, column), role).toString());
    if (type == Qt::MatchStartsWith)
        return text.startsWith(folded);
    if (type == Qt::MatchContains)
        return text.contains(folded);
    return text == folded;
}

QModelIndexList QueryModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                  Qt::MatchFlags flags) const
{
    const Qt::MatchFlags type = flags & Qt::MatchTypeMask;
    const bool byText = type == Qt::MatchStartsWith || type == Qt::MatchContains || type == Qt::MatchFixedString;
    // Any start index that is invalid or from another model, any non-text match type and any
    // case-sensitive match go to the base search.
    if (!start.isValid() || start.model() != this || !byText || flags.testFlag(Qt::MatchCaseSensitive))
        return QAbstractTableModel::match(start, role, value, hits, flags);
    const QString folded = foldAccentsAndCase(value.toString());
    QModelIndexList found;
    const auto test = [&](int row) {
        if (matches(row, start.column(), role, folded, type))
            found << index(row, start.column());
        // A hits value of zero or less collects every match.
        return hits > 0 && found.size() >= hits;
    };
    // Reading on changes what the views are told, not what the rows are.
    auto *self = const_cast<QueryModel *>(this);
    for (int row = start.row();; ++row) {
        // A search reads in large batches whatever the views read at a time.
        while (row >= rowCount() && canFetchMore(QModelIndex())) {
            // When nothing is left to announce, the query reads kFetchBatch rows. The loop ends
            // once canFetchMore is false.
            if (!self->announceFetched())
                query_->fetchMore(kFetchBatch);
        }
        if (row >= rowCount())
            break;
        if (test(row))
            return found;
    }
    if (flags.testFlag(Qt::MatchWrap)) {
        // With wrapping, the rows before the start row are searched last.
        for (int row = 0; row < start.row(); ++row) {
            if (test(row))
                return found;
        }
    }
    return found;
}

} // namespace zeltra::db
