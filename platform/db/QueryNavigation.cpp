/*
 * Implements a Query's cursor, its row search and its field reads. The cursor is current_, with -1
 * meaning no row, plus the bof_ and eof_ flags, over rows_. rows_ holds the rows read so far, and
 * ensureRow reads further as asked. On a keyset-paged query, holdFromStart, holdToEnd and
 * holdPriorPage swap in or prepend pages and announce it with rowsReset. Moves first require an
 * open query in browse mode and end by announcing afterScroll. Field indexes run through stored
 * fields, then lookups, then calculated fields, and lookups go through a per-field key index
 * cached in lookupIndexes_.
 */
#include "db/Query.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Engine.h"
#include "db/QueryHelpers.h"

// Moving through the rows, finding a row by its values, and reading fields and lookups.
namespace zeltra::db {

bool Query::isEmpty()
{
    requireOpen();
    // An insert's pending row counts as a row, so an inserting query is never empty even while
    // rows_ is.
    if (state_ == State::Insert)
        return false;
    // Only row 0 is asked for, so unlike recordCount this does not read the whole result.
    ensureRow(0);
    return rows_.isEmpty();
}

int Query::recordCount()
{
    requireOpen();
    // The count needs every row read, so on a large result this reads all of it.
    fetchAll();
    return static_cast<int>(rows_.size());
}

void Query::emitScroll()
{
    emit afterScroll();
}

void Query::first()
{
    requireOpen();
    checkBrowseMode();
    // A paged query whose window does not begin at the first row gets the first page instead, and
    // views are told the rows changed; an unpaged query already holds rows from the start.
    if (!keyset_.isEmpty() && !atStart_) {
        holdFromStart();
        emit rowsReset();
    }
    ensureRow(0);
    // An empty query leaves current_ at -1 and sets both flags.
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    emitScroll();
}

void Query::last()
{
    requireOpen();
    checkBrowseMode();
    // An unpaged query reads every row to reach the last; a paged one swaps in the last page
    // unless it already holds the end.
    if (keyset_.isEmpty()) {
        fetchAll();
    } else if (!atEnd_) {
        holdToEnd();
        emit rowsReset();
    }
    current_ = static_cast<int>(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.isEmpty();
    emitScroll();
}

// A move forward clears the beginning flag before it tries; one that cannot move sets the
// end flag (and the other way round for a move back).
void Query::next()
{
    requireOpen();
    checkBrowseMode();
    if (!eof_) {
        bof_ = false;
        // With 3 rows read and current_ at 2, ensureRow(3) fails, so the cursor stays on row 2 and
        // eof_ is set; an empty query (current_ -1) goes straight to eof_.
        if (current_ >= 0 && ensureRow(current_ + 1))
            ++current_;
        else
            eof_ = true;
    }
    emitScroll();
}

void Query::prior()
{
    requireOpen();
    checkBrowseMode();
    if (!bof_) {
        eof_ = false;
        // At row 0 of a paged query a prior page of n rows is prepended and current_ becomes n, so
        // the step below lands on n-1, the last row of that page.
        if (current_ == 0)
            holdPriorPage();
        if (current_ > 0)
            --current_;
        else
            bof_ = true;
    }
    emitScroll();
}

bool Query::hasPrior()
{
    // Outside browse mode (editing, inserting, inactive) or with no current row there is nothing
    // before.
    if (state_ != State::Browse || current_ < 0)
        return false;
    if (current_ == 0)
        holdPriorPage();   // a paged query may hold rows from the middle on
    return current_ > 0;
}

bool Query::hasNext()
{
    // Answering may read further rows.
    return state_ == State::Browse && current_ >= 0 && ensureRow(current_ + 1);
}

bool Query::moveTo(int row)
{
    requireOpen();
    checkBrowseMode();
    // ensureRow reads up to the row asked for; a row past the end returns false without scrolling.
    if (row < 0 || !ensureRow(row))
        return false;
    current_ = row;
    // Both flags clear even for row 0: a later prior() then still tries to move.
    bof_ = eof_ = false;
    emitScroll();
    return true;
}

bool Query::locate(const QString &fieldName, const QVariant &value)
{
    return locate(QStringList{fieldName}, QVariantList{value});
}

bool Query::locate(const QStringList &fieldNames, const QVariantList &values)
{
    requireOpen();
    // Mismatched or empty lists find nothing and leave the cursor where it is; an unknown field
    // name still throws from field().
    if (fieldNames.isEmpty() || fieldNames.size() != values.size())
        return false;
    QList<int> indexes;
    QVariantList stored;
    QStringList wanted;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const Field &f = field(fieldNames[i]);
        try {
            // Each value takes its field's stored form, so it compares like the stored values; a
            // value the field refuses means no row can match, so the search returns false instead
            // of throwing.
            stored.append(toStored(values[i], f.kind_ == FieldKind::AutoInc ? FieldKind::Integer : f.kind_, 0, f.name_));
        } catch (const DatabaseError &) {
            return false;
        }
        wanted.append(keyString(stored.last()));
        // A value whose key string is empty is never searched for.
        if (wanted.last().isEmpty())
            return false;
        indexes.append(f.index_);
    }
    checkBrowseMode();
    BusyScope busy;
    // When the fields are exactly the keyset columns, in any order, locateKey reads one page from
    // that key instead of scanning. For example, keyset (cliente, id) with locate({"id",
    // "cliente"}, ...) goes there.
    if (!keysetFields_.isEmpty() && QSet<int>(indexes.begin(), indexes.end()) == QSet<int>(keysetFields_.begin(), keysetFields_.end())
        && indexes.size() == keysetFields_.size())
        return locateKey(indexes, stored);
    // The first match in the query's order: a paged query first takes the rows before those it holds.
    while (holdPriorPage() > 0) {
    }
    // Rows compare by keyString of their stored values, the same form wanted was built from.
    auto matches = [&](int r) {
        for (int i = 0; i < indexes.size(); ++i) {
            if (keyString(valueAt(r, indexes[i]).stored()) != wanted[i])
                return false;
        }
        return true;
    };
    // The scan reads rows as it goes, so a late match or no match reads the whole result; the
    // first match moves there through moveTo.
    for (int r = 0; ensureRow(r); ++r) {
        if (matches(r))
            return moveTo(r);
    }
    return false;
}

Field &Query::field(int index)
{
    // A bad index throws rather than reading outside fields_.
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(QStringLiteral("Campo de número %1 inexistente.").arg(index));
    return *fields_[static_cast<std::size_t>(index)];
}

const Field &Query::field(int index) const
{
    // The const overloads forward to the non-const ones, sharing one lookup and one error message.
    return const_cast<Query *>(this)->field(index);
}

Field *Query::findField(const QString &name)
{
    // The name is lower-cased before the lookup; an unknown name gives null here, while
    // field(name) throws.
    const auto it = fieldIndex_.constFind(lower(name));
    return it == fieldIndex_.constEnd() ? nullptr : fields_[static_cast<std::size_t>(*it)].get();
}

const Field *Query::findField(const QString &name) const
{
    return const_cast<Query *>(this)->findField(name);
}

Field &Query::field(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Campo \"%1\" não encontrado.").arg(name));
}

const Field &Query::field(const QString &name) const
{
    return const_cast<Query *>(this)->field(name);
}

Record Query::currentRecord() const
{
    // While editing or inserting, the record reads the pending row instead of current_.
    return Record(this, isEditing() ? kPendingRow : current_);
}

const Query::Row *Query::rowAt(int row) const
{
    // The pending row stands in for the row being edited, and after the last row while inserting.
    if (state_ == State::Edit && (row == kPendingRow || row == editRow_))
        return &pendingRow_;
    // In insert mode the index rows_.size(), one past the last stored row, is the pending row.
    if (state_ == State::Insert && (row == kPendingRow || row == rows_.size()))
        return &pendingRow_;
    // Any other index outside rows_, kPendingRow while browsing included, has no row.
    if (row < 0 || row >= rows_.size())
        return nullptr;
    return &rows_[row];
}

Value Query::valueAt(int row, int fieldIndex) const
{
    const Row *r = rowAt(row);
    const Field &f = field(fieldIndex);
    if (!r)
        return Value(QVariant(), f.kind_);
    // Example: with storedCount_ 5 and two lookups, index 6 is the second lookup (virtual 1) and
    // index 7 the first calculated field.
    if (fieldIndex < storedCount_)
        return Value(r->value(fieldIndex), f.kind_);
    const int virtualIndex = fieldIndex - storedCount_;
    if (virtualIndex < static_cast<int>(lookups_.size())) {
        const LookupDefinition &l = lookups_[static_cast<std::size_t>(virtualIndex)];
        const Field *key = findField(l.keyField);
        // A lookup that cannot be resolved reads as a null text value, not an error.
        if (!key || !l.source || !l.source->isOpen())
            return Value(QVariant(), FieldKind::Text);
        // The key is read through valueAt too, so it may itself be a lookup or a calculated field.
        const Value keyValue = valueAt(row, key->index_);
        if (keyValue.isNull())
            return Value(QVariant(), FieldKind::Text);
        return l.source->lookup(l.sourceKey, keyValue.stored(), l.sourceResult);
    }
    const CalculatedDefinition &c = calculated_[static_cast<std::size_t>(virtualIndex - static_cast<int>(lookups_.size()))];
    // Calculated fields are computed on every read from a Record over the same row, then put in
    // their kind's stored form; a result that form refuses throws.
    return Value(toStored(c.compute(Record(this, row)), c.kind, 0, c.name), c.kind);
}

const QHash<QString, int> &Query::lookupIndex(const Field &key)
{
    const QString indexName = lower(key.name_);
    auto it = lookupIndexes_.find(indexName);
    // The index is built once per key field and reads every row; the paging code clears the cache
    // whenever its pages change.
    if (it == lookupIndexes_.end()) {
        fetchAll();
        QHash<QString, int> index;
        index.reserve(rows_.size());
        // Rows are inserted from last to first so that, for a duplicate key, the earliest row
        // wins. For example, a key at rows 2 and 7 is inserted for 7 and then overwritten by 2.
        for (int r = static_cast<int>(rows_.size()) - 1; r >= 0; --r)
            index.insert(keyString(rows_[r].value(key.index_)), r);
        it = lookupIndexes_.insert(indexName, index);
    }
    return *it;
}

int Query::rowOf(const QString &keyField, const QVariant &key)
{
    // An inactive query answers -1 without reading anything.
    if (state_ == State::Inactive)
        return -1;
    const QHash<QString, int> &index = lookupIndex(field(keyField));
    return index.value(keyString(key), -1);
}

Value Query::lookup(const QString &keyField, const QVariant &key, const QString &resultField)
{
    if (state_ == State::Inactive)
        return Value();
    const Field &result = field(resultField);
    const int row = rowOf(keyField, key);
    // A missing key gives a null value of the result field's kind.
    if (row < 0)
        return Value(QVariant(), result.kind_);
    return valueAt(row, result.index_);
}

} // namespace zeltra::db
