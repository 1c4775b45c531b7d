/*
 * Writes the query's pending row to its update table and keeps the held rows and the signals in
 * step with it. append and edit fill pendingRow_ (edit also keeps a copy in originalRow_),
 * setPendingValue changes it and marks it modified, and post validates it and then runs
 * writeInsert or writeUpdate, each of which reads the written row back. The read-back row then
 * replaces or joins rows_; a paged query hands it to postedPaged instead. remove deletes the
 * current row by the identity that identityOf builds. checkBrowseMode settles the details before
 * this query, so a pending change is posted or cancelled before anything else starts.
 */
#include "db/Query.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Engine.h"
#include "db/QueryHelpers.h"

// Appending, editing, posting and deleting the current row, written to the update table
// through its key.
namespace zeltra::db {

void Query::append()
{
    requireOpen();
    if (updateTable_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta é somente para leitura."));
    // Any change still pending, here or in a detail, is posted or cancelled first, so there is
    // only ever one pending row.
    checkBrowseMode();
    // The pending row has the shape of a stored row with every value null, plus one slot when the
    // hidden row id is read. An editRow_ of rows_.size() puts the new row after the last held row.
    pendingRow_ = Row(storedCount_ + (rowidColumn_ >= 0 ? 1 : 0));
    originalRow_.clear();
    editRow_ = static_cast<int>(rows_.size());
    modified_ = false;
    setState(State::Insert);
    emit pendingRowAdded();
    emit newRecord();
}

void Query::edit()
{
    requireOpen();
    // Calling edit while already inserting or editing keeps the pending row as it is.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (updateTable_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta é somente para leitura."));
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("Não há registro para alterar."));
    // Both copies start equal. originalRow_ keeps the values used to find the row again and to
    // tell which columns changed.
    pendingRow_ = rows_[current_];
    originalRow_ = rows_[current_];
    editRow_ = current_;
    modified_ = false;
    setState(State::Edit);
}

void Query::setPendingValue(int fieldIndex, const QVariant &stored)
{
    // An equal value of a different type still counts as a change, so the pending row keeps the
    // type that was set.
    if (pendingRow_.value(fieldIndex) == stored && pendingRow_.value(fieldIndex).typeId() == stored.typeId())
        return;
    pendingRow_[fieldIndex] = stored;
    modified_ = true;
    emit fieldChanged(field(fieldIndex).name_);
    // Models are told which row to repaint. While editing that is the edited row; while inserting
    // it is rows_.size(), where the pending row shows after the held rows.
    emit rowChanged(state_ == State::Edit ? editRow_ : static_cast<int>(rows_.size()));
}

void Query::validatePending() const
{
    // Only the columns read from the statement are checked, and read-only ones are skipped because
    // they are never written.
    for (int i = 0; i < storedCount_; ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(i)];
        if (f.required_ && !f.readOnly_ && pendingRow_.value(i).isNull())
            throw DatabaseError(QStringLiteral("O campo %1 deve ser preenchido.").arg(f.name_));
    }
}

std::pair<QString, Params> Query::identityOf(const Row &row) const
{
    Params params;
    // With the hidden row id, the row is found by that id alone, as "rowid = :k0".
    if (rowidColumn_ >= 0) {
        params.insert(QStringLiteral("k0"), row.value(rowidColumn_));
        return {QStringLiteral("rowid = :k0"), params};
    }
    if (keyFields_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não traz a chave da tabela %1.").arg(updateTable_));
    // Otherwise there is one equality per key field on its origin column, joined by AND, with each
    // value taken from the given row. Two key fields give k0 and k1.
    QStringList where;
    for (int i = 0; i < keyFields_.size(); ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(keyFields_[i])];
        const QString p = QStringLiteral("k%1").arg(i);
        where.append(QStringLiteral("\"%1\" = :%2").arg(f.originColumn_, p));
        params.insert(p, row.value(f.index_));
    }
    return {where.join(QLatin1String(" AND ")), params};
}

// Only a table without a key is read by the row's own number (the file's rowid); a server's
// tables all have keys.
void Query::reloadRow(Row &row, const QString &where, const Params &params)
{
    // The row id is selected first, so the loop skips column 0 and stores the id on its own. When
    // no row matches, the row keeps its values, and fields from other tables are never
    // overwritten.
    const bool byRowid = rowidColumn_ >= 0;
    Statement stmt(*connection_, byRowid ? QStringLiteral("SELECT rowid AS %1, * FROM \"%2\" WHERE %3").arg(kRowidColumn, updateTable_, where)
                                         : QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(updateTable_, where));
    stmt.bind(params);
    if (!stmt.step())
        return;
    for (int c = byRowid ? 1 : 0; c < stmt.columnCount(); ++c) {
        const QString column = stmt.columnName(c);
        for (int i = 0; i < storedCount_; ++i) {
            const Field &f = *fields_[static_cast<std::size_t>(i)];
            if (f.originColumn_.compare(column, Qt::CaseInsensitive) == 0
                && f.originTable_.compare(updateTable_, Qt::CaseInsensitive) == 0)
                row[i] = stmt.column(c);
        }
    }
    if (byRowid)
        row[rowidColumn_] = stmt.column(0);
}

void Query::writeInsert()
{
    QStringList columns, values;
    Params params;
    for (int i = 0; i < storedCount_; ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(i)];
        // Null values, including an auto-numbered key left empty, are not written, so the engine's
        // defaults and numbering apply. Fields of other tables, or fields without an origin
        // column, are never written either.
        const bool autoKeyLeftEmpty = f.kind_ == FieldKind::AutoInc && pendingRow_.value(i).isNull();
        if (f.originTable_.compare(updateTable_, Qt::CaseInsensitive) != 0 || f.originColumn_.isEmpty()
            || autoKeyLeftEmpty || pendingRow_.value(i).isNull())
            continue;
        const QString p = QStringLiteral("v%1").arg(i);
        columns.append(QStringLiteral("\"%1\"").arg(f.originColumn_));
        values.append(QLatin1Char(':') + p);
        params.insert(p, pendingRow_.value(i));
    }
    // When there is nothing to write, a row is still created with every column at its default.
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(updateTable_)
                            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(updateTable_, columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
    connection_->execute(sql, params);
    // A table read by row id is reloaded through the id the engine reports for this insert.
    if (rowidColumn_ >= 0) {
        reloadRow(pendingRow_, QStringLiteral("rowid = :r"), {{QStringLiteral("r"), connection_->lastInsertKey()}});
        return;
    }
    // A single key left empty is the one the engine numbered; then the row as stored under its key.
    if (keyFields_.size() == 1 && pendingRow_.value(keyFields_[0]).isNull())
        pendingRow_[keyFields_[0]] = connection_->lastInsertKey();
    // The reload brings back the defaults and numbers the engine filled in.
    auto [where, keys] = identityOf(pendingRow_);
    reloadRow(pendingRow_, where, keys);
}

void Query::writeUpdate()
{
    QStringList sets;
    Params params;
    for (int i = 0; i < storedCount_; ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(i)];
        // Values are compared through keyString, so only editable columns whose stored value
        // changed go into SET. An edit that changed nothing writes nothing.
        if (f.readOnly_ || keyString(pendingRow_.value(i)) == keyString(originalRow_.value(i)))
            continue;
        const QString p = QStringLiteral("v%1").arg(i);
        sets.append(QStringLiteral("\"%1\" = :%2").arg(f.originColumn_, p));
        params.insert(p, pendingRow_.value(i));
    }
    if (sets.isEmpty())
        return;
    // The WHERE clause uses originalRow_, so a changed key column still finds the row by its old
    // key. The reload then uses the new key.
    auto [where, keys] = identityOf(originalRow_);
    params.insert(keys);
    connection_->execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(updateTable_, sets.join(QLatin1String(", ")), where),
                         params);
    // Any count other than one throws while the state is still Edit, and the pending row is kept.
    if (connection_->changes() != 1)
        throw DatabaseError(QStringLiteral("O registro não foi encontrado para gravação; ele pode ter sido excluído."));
    auto [newWhere, newKeys] = identityOf(pendingRow_);
    reloadRow(pendingRow_, newWhere, newKeys);
}

void Query::post()
{
    requireOpen();
    if (!isEditing())
        return;
    // Bound controls write what they hold before the handlers run. A handler that throws stops the
    // post before validation or any write.
    emit updateRecord();
    for (const auto &handler : beforePost_)
        handler();
    validatePending();
    BusyScope busy;
    connection_->settlePendingReads();
    const bool inserting = state_ == State::Insert;
    if (inserting)
        writeInsert();
    else
        writeUpdate();

    // For a paged query, postedPaged takes over placing the written row. The steps below only
    // apply to queries read from the first row.
    if (!keyset_.isEmpty()) {
        postedPaged();
        return;
    }
    // An inserted row goes after the last held row and becomes current; an edited row replaces its
    // row in place.
    if (inserting) {
        rows_.append(pendingRow_);
        current_ = static_cast<int>(rows_.size()) - 1;
    } else {
        rows_[editRow_] = pendingRow_;
        current_ = editRow_;
    }
    pendingRow_.clear();
    originalRow_.clear();
    modified_ = false;
    bof_ = eof_ = false;
    // Cached lookup indexes are dropped because the stored values may have changed.
    lookupIndexes_.clear();
    // The state must be Browse before rowChanged is emitted. The model's handler only counts the
    // pending row as stored once the state is no longer Insert.
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
    emit afterPost();
}

void Query::cancel()
{
    if (!isEditing())
        return;
    // Cancelling never touches rows_ or the database. An insert removes the pending row from the
    // models; an edit repaints the row with its held values.
    const bool inserting = state_ == State::Insert;
    pendingRow_.clear();
    originalRow_.clear();
    modified_ = false;
    state_ = State::Browse;
    if (inserting)
        emit pendingRowDiscarded();
    else
        emit rowChanged(editRow_);
    emit stateChanged();
    emit afterCancel();
}

void Query::checkBrowseMode()
{
    // Details are settled first, so their pending changes are posted or cancelled before the
    // master's own change is.
    for (const QPointer<Query> &detail : std::as_const(details_)) {
        if (detail)
            detail->checkBrowseMode();
    }
    if (!isEditing())
        return;
    if (modified_)
        post();
    else
        cancel();
}

void Query::remove()
{
    requireOpen();
    // Deleting while inserting only discards the new row. Deleting while editing drops the change,
    // then deletes the stored row.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (updateTable_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta é somente para leitura."));
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("Não há registro para excluir."));
    for (const auto &handler : beforeDelete_)
        handler();
    BusyScope busy;
    connection_->settlePendingReads();
    // The identity and the key are taken before the delete. A paged query rereads the rows around
    // that key afterwards.
    auto [where, params] = identityOf(rows_[current_]);
    const QVariantList key = keyOf(rows_[current_]);
    connection_->execute(QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(updateTable_, where), params);
    if (connection_->changes() != 1)
        throw DatabaseError(QStringLiteral("O registro não foi encontrado para exclusão; ele pode já ter sido excluído."));
    if (!keyset_.isEmpty()) {
        // The row after the one deleted becomes current, or the last when it was the last.
        holdAround(key);
        bof_ = eof_ = rows_.isEmpty();
        emit rowsReset();
        emit afterDelete();
        emitScroll();
        return;
    }
    // The next row takes the removed index, or the last row does when the removed row was last.
    // For example, removing index 4 of 5 rows leaves 4 rows with current at 3.
    const int removed = current_;
    rows_.removeAt(removed);
    lookupIndexes_.clear();
    if (rows_.isEmpty()) {
        current_ = -1;
        bof_ = eof_ = true;
    } else {
        current_ = std::min(removed, static_cast<int>(rows_.size()) - 1);
        bof_ = eof_ = false;
    }
    emit rowRemoved(removed);
    emit afterDelete();
    emitScroll();
}

} // namespace zeltra::db
