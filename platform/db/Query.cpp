/*
 * Builds and reads the rows of a query over the connection. open prepares the text and binds the
 * parameters, including the master's key values. The text gets a rowid column when the update
 * table has no primary key, or is read as its first page when a keyset is set. open then builds
 * fields from the result columns and fetches rows into rows_ lazily from the held statement.
 * Lookup and calculated fields come after the stored columns. A detail query reopens whenever its
 * master's key changes, and refresh reopens while keeping the current row by its key. The
 * connection settles held statements before it writes and calls connectionDestroyed when it goes.
 */
#include "db/Query.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Engine.h"
#include "db/QueryHelpers.h"

#include <QRegularExpression>
#include <QSet>

// A query: its text and parameters, master and detail, opening and reading its rows, closing
// and refreshing. Moving and finding rows: QueryNavigation.cpp; paging by key: QueryPaging.cpp;
// appending, editing, posting and deleting: QueryEditing.cpp.
namespace zeltra::db {

// The kind a declared column type stands for, and the size of a text type.
std::pair<FieldKind, int> kindOfDeclaredType(const QString &declared)
{
    // Prefixes are tested in a fixed order on the upper-cased text, so "TIMESTAMP" becomes a Date
    // and "INTEGER" an Integer. "TEXT" alone or "TEXT(n)" is Text, while a name such as "TEXTO"
    // falls through to Unknown.
    const QString t = declared.trimmed().toUpper();
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sized.match(t);
    // The size is the first number in parentheses, so "VARCHAR(40)" gives 40; it is returned only
    // with the Text kind.
    const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
    auto starts = [&t](const char *prefix) { return t.startsWith(QLatin1String(prefix)); };
    if (t.isEmpty())
        return {FieldKind::Unknown, 0};
    if (starts("BYTE") || starts("TINYINT"))
        return {FieldKind::Byte, 0};
    if (starts("CURRENCY") || starts("MONEY"))
        return {FieldKind::Currency, 0};
    if (starts("DATE") || starts("TIME"))
        return {FieldKind::Date, 0};
    if (starts("LOGICAL") || starts("BOOL") || starts("BIT") || starts("YESNO"))
        return {FieldKind::Boolean, 0};
    if (starts("INT") || starts("LONG") || starts("SMALLINT") || starts("COUNTER") || starts("AUTOINC"))
        return {FieldKind::Integer, 0};
    if (starts("VARCHAR") || starts("CHAR") || starts("NVARCHAR") || starts("NCHAR") || t == QLatin1String("TEXT")
        || starts("TEXT("))
        return {FieldKind::Text, size};
    if (starts("OLEOBJECT") || starts("BLOB") || starts("LONGBINARY") || starts("MEMO") || starts("LONGTEXT"))
        return {FieldKind::Blob, 0};
    if (starts("DOUBLE") || starts("REAL") || starts("FLOAT") || starts("SINGLE"))
        return {FieldKind::Float, 0};
    return {FieldKind::Unknown, 0};
}

// A text that two equal stored values share, for lookups and locate.
QString keyString(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        // The leading letter keeps kinds apart: the integer 5 gives "n5" while the text "5" gives
        // "t5".
        return QLatin1Char('n') + QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        const auto whole = static_cast<qint64>(d);
        // A double holding a whole number shares the integer's key, so 5.0 and 5 both give "n5".
        // Other doubles use 17 significant digits, so that different values get different keys.
        if (static_cast<double>(whole) == d)
            return QLatin1Char('n') + QString::number(whole);
        return QLatin1Char('d') + QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return QLatin1Char('b') + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return QLatin1Char('t') + v.toString();
    }
}

Value Record::value(const QString &fieldName) const
{
    return query_->valueAt(row_, query_->field(fieldName).index());
}

Value Record::value(int fieldIndex) const
{
    return query_->valueAt(row_, fieldIndex);
}

const FieldSettings &Field::settings() const
{
    return query_->fieldSettings(name_);
}

QString Field::displayLabel() const
{
    const QString label = settings().displayLabel;
    return label.isEmpty() ? name_ : label;
}

Value Field::value() const
{
    return query_->currentRecord().value(index_);
}

QString Field::displayText() const
{
    return value().displayText(settings().displayFormat);
}

Value Field::oldValue() const
{
    // While editing, only stored columns have an original copy. During an insert the old value is
    // null, and in any other state it is the current value.
    if (query_->state_ == Query::State::Edit && index_ < query_->storedCount_)
        return Value(query_->originalRow_.value(index_), kind_);
    if (query_->state_ == Query::State::Insert)
        return Value(QVariant(), kind_);
    return value();
}

void Field::setValue(const QVariant &value)
{
    if (!query_->isEditing())
        throw DatabaseError(QStringLiteral("O registro não está em edição: o campo %1 não pode ser alterado.").arg(name_));
    if (readOnly_)
        throw DatabaseError(QStringLiteral("O campo %1 não pode ser alterado.").arg(name_));
    query_->setPendingValue(index_, toStored(value, kind_, size_, name_));
}

Query::Query(Connection *connection, QObject *parent) : QObject(parent), connection_(connection)
{
    if (connection_)
        connection_->attach(this);
}

Query::~Query()
{
    // The query leaves its master's list and drops its held statement before detaching, so neither
    // the master nor the connection keeps a pointer to it.
    if (master_)
        master_->details_.removeAll(this);
    pending_.reset();
    if (connection_)
        connection_->detach(this);
}

void Query::connectionDestroyed()
{
    // The connection is gone, so the state is cleared without close() and no signals are emitted.
    // connection_ is set to null so the destructor does not detach from it.
    pending_.reset();
    rows_.clear();
    state_ = State::Inactive;
    connection_ = nullptr;
}

void Query::setSql(const QStringList &lines)
{
    // Changing the text closes the query, because its statement and fields came from the old text.
    // Parameters, by contrast, can change while the query is open and take effect on the next
    // open.
    close();
    sql_ = lines;
}

void Query::addSql(const QString &line)
{
    close();
    sql_.append(line);
}

void Query::clearSql()
{
    close();
    sql_.clear();
}

void Query::setParam(const QString &name, const QVariant &value)
{
    params_.insert(paramKey(name), value);
}

QVariant Query::param(const QString &name) const
{
    return params_.value(paramKey(name));
}

void Query::clearParams()
{
    params_.clear();
}

void Query::setUpdateTable(const QString &table)
{
    close();
    updateTable_ = table;
}

FieldSettings &Query::fieldSettings(const QString &name)
{
    return settings_[lower(name)];
}

void Query::addLookupField(const QString &name, const QString &keyField, Query *source, const QString &sourceKey,
                           const QString &sourceResult, int size)
{
    close();
    lookups_.push_back({name, keyField, sourceKey, sourceResult, source, size});
}

void Query::addCalculatedField(const QString &name, FieldKind kind, std::function<QVariant(const Record &)> compute,
                               int size)
{
    close();
    calculated_.push_back({name, kind, std::move(compute), size});
}

void Query::setKeyset(const QStringList &columns)
{
    close();
    keyset_ = columns;
}

void Query::setMaster(Query *master, const QStringList &keyFields)
{
    if (master_) {
        master_->details_.removeAll(this);
        // Only this query's connections to the old master are removed.
        disconnect(master_, nullptr, this, nullptr);
    }
    master_ = master;
    masterFields_ = keyFields;
    openedMasterKey_.clear();
    if (!master_)
        return;
    master_->details_.append(this);
    // Every change of the master's row ends in one of these.
    for (auto signal : {&Query::afterScroll, &Query::afterPost, &Query::afterCancel, &Query::newRecord, &Query::afterClose})
        connect(master_, signal, this, &Query::followMaster);
    // Opens or closes at once to match the master's current row.
    followMaster();
}

// The master's key fields in its current row; nulls while it is closed.
QVariantList Query::masterValues() const
{
    QVariantList values;
    for (const QString &name : masterFields_) {
        // A key field the master lacks gives a null value instead of an error.
        const Field *f = master_ && master_->isOpen() ? master_->findField(name) : nullptr;
        values.append(f ? f->value().stored() : QVariant());
    }
    return values;
}

QStringList Query::masterKey() const
{
    QStringList key;
    for (const QVariant &v : masterValues())
        key.append(keyString(v));
    return key;
}

void Query::followMaster()
{
    if (!master_ || !master_->isOpen()) {
        close();
        return;
    }
    // Keys are compared through keyString, so a master move that keeps the same key does not
    // reopen the detail.
    if (isOpen() && masterKey() == openedMasterKey_)
        return;
    close();
    open();
}

void Query::requireOpen() const
{
    if (state_ == State::Inactive)
        throw DatabaseError(QStringLiteral("A consulta não está aberta."));
}

void Query::requireBrowse(const char *operation) const
{
    requireOpen();
    if (state_ != State::Browse)
        throw DatabaseError(QStringLiteral("Não é possível %1 enquanto o registro está em edição.")
                                .arg(QString::fromUtf8(operation)));
}

void Query::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

QString Query::preparedSql() const
{
    const QString text = sqlText();
    // Without a rowid column the text is used as written.
    if (rowidColumn_ < 0)
        return text;
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+(DISTINCT\\s+)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = select.match(text);
    if (!m.hasMatch())
        throw DatabaseError(QStringLiteral("A consulta editável deve começar com SELECT."));
    QString out = text;
    // The rowid goes right after SELECT or SELECT DISTINCT, so it is always result column 0. For
    // example, "SELECT nome FROM t" becomes "SELECT rowid AS kRowidColumn, nome FROM t".
    out.insert(m.capturedEnd(), QStringLiteral("rowid AS %1, ").arg(kRowidColumn));
    return out;
}

void Query::open()
{
    if (state_ != State::Inactive)
        return;
    if (!connection_)
        throw DatabaseError(QStringLiteral("A consulta não tem conexão."));
    if (sql_.join(QString()).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não tem comando SQL."));
    BusyScope busy;
    connection_->ensureOpen();

    if (master_) {
        const QVariantList values = masterValues();
        // Each master key value is bound to a parameter named after the master's key field, so the
        // detail's text must use those names.
        for (int i = 0; i < masterFields_.size(); ++i)
            params_.insert(paramKey(masterFields_[i]), values[i]);
        openedMasterKey_ = masterKey();
    }
    keyFields_.clear();
    rowidColumn_ = -1;
    QStringList keyColumns;
    if (!updateTable_.isEmpty()) {
        // An update table with an empty primary key is edited by rowid. rowidColumn_ becomes 0
        // here, before preparedSql and buildFields read it.
        const std::optional<QStringList> primaryKey = connection_->engine().primaryKey(updateTable_);
        if (!primaryKey)
            throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(updateTable_));
        keyColumns = *primaryKey;
        if (keyColumns.isEmpty())
            rowidColumn_ = 0;
    }

    auto stmt = std::make_unique<Statement>(*connection_, keyset_.isEmpty() ? preparedSql() : pageSql(QString(), false));
    stmt->bind(params_);
    buildFields(*stmt);
    resolveKeyset();
    // Each primary-key column maps to the first stored field read from that table and column. A
    // key column with no matching field is left out of keyFields_.
    for (const QString &column : std::as_const(keyColumns)) {
        for (const auto &f : fields_) {
            if (!f->lookup_ && !f->calculated_ && f->originTable_.compare(updateTable_, Qt::CaseInsensitive) == 0
                && f->originColumn_.compare(column, Qt::CaseInsensitive) == 0) {
                keyFields_.append(f->index_);
                break;
            }
        }
    }

    rows_.clear();
    pending_ = std::move(stmt);
    lookupIndexes_.clear();
    current_ = -1;
    modified_ = false;
    state_ = State::Browse;
    // A paged query reads its first page now and then releases the statement. Fewer rows than
    // kKeysetPage means the end has already been reached.
    if (!keyset_.isEmpty()) {
        // The statement prepared reads the first page.
        while (pending_->step())
            rows_.append(readRow(*pending_));
        pending_.reset();
        atStart_ = true;
        atEnd_ = rows_.size() < kKeysetPage;
    }
    // Fetching the first row before setting current_ and eof_ lets an empty result show as eof at
    // once.
    ensureRow(0);
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    emit rowsReset();
    emit stateChanged();
    emit afterOpen();
    emitScroll();
}

void Query::buildFields(const Statement &stmt)
{
    fields_.clear();
    fieldIndex_.clear();
    Engine &engine = connection_->engine();
    const int count = stmt.columnCount();
    const bool editable = !updateTable_.isEmpty();
    for (int i = 0; i < count; ++i) {
        // Result column 0 is the added rowid and gets no field.
        if (rowidColumn_ >= 0 && i == 0)
            continue;
        auto f = std::make_unique<Field>();
        f->query_ = this;
        f->index_ = static_cast<int>(fields_.size());
        QString name = stmt.columnName(i);
        // A repeated name, compared without case, gets a numbered suffix: two columns named "id"
        // become "id" and "id_1".
        for (int n = 1; fieldIndex_.contains(lower(name)); ++n)
            name = stmt.columnName(i) + QLatin1Char('_') + QString::number(n);
        f->name_ = name;
        f->originTable_ = stmt.columnTable(i);
        f->originColumn_ = stmt.columnOrigin(i);
        auto [kind, size] = kindOfDeclaredType(stmt.columnDeclaredType(i));
        if (!f->originTable_.isEmpty()) {
            if (const auto column = engine.columnInfo(f->originTable_, f->originColumn_)) {
                if (column->autoIncrement)
                    kind = FieldKind::AutoInc;
                // An auto-increment column is never required, since the engine numbers it when it
                // is left empty.
                f->required_ = column->notNull && kind != FieldKind::AutoInc;
            }
        }
        const FieldSettings &s = fieldSettings(name);
        // Settings stored under the final name can override the kind the declared type gave.
        if (s.kind)
            kind = *s.kind;
        f->kind_ = kind;
        f->size_ = size;
        // A field is writable only when there is an update table, the column is not auto-increment
        // and it was read from that table.
        f->readOnly_ = !editable || kind == FieldKind::AutoInc
                       || f->originTable_.compare(updateTable_, Qt::CaseInsensitive) != 0;
        fieldIndex_.insert(lower(name), f->index_);
        fields_.push_back(std::move(f));
    }
    storedCount_ = static_cast<int>(fields_.size());
    // rowidColumn_ changes from 0, its position in the result, to storedCount_, its position in
    // each stored row.
    if (rowidColumn_ >= 0)
        rowidColumn_ = storedCount_;   // kept after the visible columns of each row
    addVirtualFields();
}

void Query::addVirtualFields()
{
    // Lookup and calculated fields are read-only and follow all the stored fields, lookups first.
    auto add = [this](const QString &name, FieldKind kind, int size, bool isLookup) {
        auto f = std::make_unique<Field>();
        f->query_ = this;
        f->index_ = static_cast<int>(fields_.size());
        f->name_ = name;
        f->kind_ = kind;
        f->size_ = size;
        f->readOnly_ = true;
        f->lookup_ = isLookup;
        f->calculated_ = !isLookup;
        fieldIndex_.insert(lower(name), f->index_);
        fields_.push_back(std::move(f));
    };
    for (const auto &l : lookups_)
        add(l.name, FieldKind::Text, l.size, true);
    for (const auto &c : calculated_)
        add(c.name, c.kind, c.size, false);
}

bool Query::fetchRow()
{
    if (!pending_)
        return false;
    bool more = false;
    try {
        more = pending_->step();
    } catch (...) {
        pending_.reset();
        throw;
    }
    if (!more) {
        pending_.reset();
        return false;
    }
    rows_.append(readRow(*pending_));
    return true;
}

Query::Row Query::readRow(const Statement &stmt) const
{
    const int columns = stmt.columnCount();
    Row row;
    row.reserve(columns);
    // Stored values keep field order from index 0 and the rowid goes last: result columns [rowid,
    // a, b] become the row [a, b, rowid].
    const int first = rowidColumn_ >= 0 ? 1 : 0;
    for (int i = first; i < columns; ++i)
        row.append(stmt.column(i));
    if (rowidColumn_ >= 0)
        row.append(stmt.column(0));
    return row;
}

bool Query::ensureRow(int row)
{
    // Fetches rows or pages until row exists, and returns false if the source runs out first. A
    // negative row always gives false.
    while (row >= rows_.size()) {
        if (!(keyset_.isEmpty() ? fetchRow() : holdNextPage()))
            return false;
    }
    return row >= 0;
}

int Query::fetchMore(int count)
{
    if (state_ == State::Inactive)
        return 0;
    if (!keyset_.isEmpty()) {
        const int before = static_cast<int>(rows_.size());
        // Whole pages are added, so more than count rows may come back.
        while (rows_.size() - before < count && holdNextPage()) {
        }
        return static_cast<int>(rows_.size()) - before;
    }
    if (!pending_)
        return 0;
    BusyScope busy;
    const int before = static_cast<int>(rows_.size());
    for (int i = 0; i < count && fetchRow(); ++i) {
    }
    const int after = static_cast<int>(rows_.size());
    if (after > before) {
        // New rows make the cached lookup indexes out of date.
        lookupIndexes_.clear();
        emit rowsFetched(before, after - 1);
    }
    return after - before;
}

void Query::fetchAll()
{
    if (!keyset_.isEmpty()) {
        while (holdNextPage()) {
        }
        // Earlier pages are then read until one adds no rows.
        while (holdPriorPage() > 0) {
        }
        return;
    }
    if (pending_)
        fetchMore(std::numeric_limits<int>::max());
}

// A paged query holds no statement open between its pages: nothing to settle.
void Query::settle()
{
    // Reads every remaining row, so no statement is left part-read when the connection writes.
    if (state_ != State::Inactive && pending_)
        fetchMore(std::numeric_limits<int>::max());
}

void Query::close()
{
    if (state_ == State::Inactive)
        return;
    // The signals are emitted only after everything is reset, so a detail that follows afterClose
    // sees its master closed and closes as well.
    pending_.reset();
    rows_.clear();
    pendingRow_.clear();
    originalRow_.clear();
    lookupIndexes_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    atStart_ = atEnd_ = true;
    modified_ = false;
    state_ = State::Inactive;
    emit rowsReset();
    emit stateChanged();
    emit afterClose();
}

void Query::refresh()
{
    requireOpen();
    checkBrowseMode();
    if (!keyset_.isEmpty()) {
        refreshPaged();
        return;
    }
    // Remember the current row by its identity (or, failing that, by its position).
    const int position = current_;
    const bool oldBof = bof_, oldEof = eof_;
    QList<QString> identity;
    // The identity is the rowid and the key fields' keyString values; with neither of them it
    // stays empty.
    if (position >= 0) {
        if (rowidColumn_ >= 0)
            identity.append(keyString(rows_[position].value(rowidColumn_)));
        for (int k : std::as_const(keyFields_))
            identity.append(keyString(rows_[position].value(k)));
    }
    auto sameIdentity = [this, &identity](int r) {
        QList<QString> candidate;
        if (rowidColumn_ >= 0)
            candidate.append(keyString(rows_[r].value(rowidColumn_)));
        for (int k : std::as_const(keyFields_))
            candidate.append(keyString(rows_[r].value(k)));
        return candidate == identity;
    };

    BusyScope busy;
    {
        // The inner close and open run with signals blocked, so details and views see only the one
        // reset emitted at the end.
        const QSignalBlocker block(this);
        close();
        open();
    }

    int target = -1;
    if (!identity.isEmpty()) {
        // Searches from the top, fetching as it goes, for the first row with the same identity.
        for (int r = 0; ensureRow(r); ++r) {
            if (sameIdentity(r)) {
                target = r;
                break;
            }
        }
    }
    // Otherwise the old position is used, clamped to the last row: if the current row was 7 and
    // only 5 rows remain, the target is row 4.
    if (target < 0 && position >= 0) {
        ensureRow(position);
        target = std::min(position, static_cast<int>(rows_.size()) - 1);
    }
    if (target >= 0) {
        current_ = target;
        // bof_ and eof_ are kept only when the row lands at its old position, and are cleared
        // otherwise.
        bof_ = target == position ? oldBof : false;
        eof_ = target == position ? oldEof : false;
    }
    emit rowsReset();
    emit stateChanged();
    emit afterRefresh();
    emitScroll();
}

bool Query::sameKey(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Values are compared through keyString, so 5 and 5.0 are the same key, while 5 and "5"
        // are not.
        if (keyString(a[i]) != keyString(b[i]))
            return false;
    }
    return true;
}

} // namespace zeltra::db
