#include "db/Query.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace zeltra::db {
namespace {

const QString kRowidColumn = QStringLiteral("__rowid__");

QString lower(const QString &s)
{
    return s.toLower();
}

// The kind a declared column type stands for, and the size of a text type.
std::pair<FieldKind, int> kindOfDeclaredType(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sized.match(t);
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
        return QLatin1Char('n') + QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        const auto whole = static_cast<qint64>(d);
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

} // namespace

// ---- Record and Field -------------------------------------------------------------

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

// ---- Query --------------------------------------------------------------------------

Query::Query(Connection *connection, QObject *parent) : QObject(parent), connection_(connection)
{
    if (connection_)
        connection_->attach(this);
}

Query::~Query()
{
    if (master_)
        master_->details_.removeAll(this);
    pending_.reset();
    if (connection_)
        connection_->detach(this);
}

void Query::connectionDestroyed()
{
    pending_.reset();
    rows_.clear();
    state_ = State::Inactive;
    connection_ = nullptr;
}

void Query::setSql(const QStringList &lines)
{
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

// ---- Master and detail ---------------------------------------------------------------

void Query::setMaster(Query *master, const QStringList &keyFields)
{
    if (master_) {
        master_->details_.removeAll(this);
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
    followMaster();
}

// The master's key fields in its current row; nulls while it is closed.
QVariantList Query::masterValues() const
{
    QVariantList values;
    for (const QString &name : masterFields_) {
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
    if (rowidColumn_ < 0)
        return text;
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+(DISTINCT\\s+)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = select.match(text);
    if (!m.hasMatch())
        throw DatabaseError(QStringLiteral("A consulta editável deve começar com SELECT."));
    QString out = text;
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
    sqlite3 *db = connection_->handle();

    if (master_) {
        const QVariantList values = masterValues();
        for (int i = 0; i < masterFields_.size(); ++i)
            params_.insert(paramKey(masterFields_[i]), values[i]);
        openedMasterKey_ = masterKey();
    }
    keyFields_.clear();
    rowidColumn_ = -1;
    QStringList keyColumns;
    if (!updateTable_.isEmpty()) {
        Statement info(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(updateTable_).replace(QLatin1Char('"'), QLatin1String("\"\""))));
        QList<std::pair<int, QString>> pk;
        bool exists = false;
        while (info.step()) {
            exists = true;
            if (info.column(5).toInt() > 0)
                pk.append({info.column(5).toInt(), info.column(1).toString()});
        }
        if (!exists)
            throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(updateTable_));
        std::sort(pk.begin(), pk.end());
        for (const auto &p : pk)
            keyColumns.append(p.second);
        if (keyColumns.isEmpty())
            rowidColumn_ = 0;
    }

    auto stmt = std::make_unique<Statement>(db, keyset_.isEmpty() ? preparedSql() : pageSql(QString(), false));
    stmt->bind(params_);
    buildFields(*stmt);
    resolveKeyset();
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
    if (!keyset_.isEmpty()) {
        // The statement prepared reads the first page.
        while (pending_->step())
            rows_.append(readRow(*pending_));
        pending_.reset();
        atStart_ = true;
        atEnd_ = rows_.size() < kKeysetPage;
    }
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
    sqlite3 *db = connection_->handle();
    const int count = stmt.columnCount();
    const bool editable = !updateTable_.isEmpty();
    for (int i = 0; i < count; ++i) {
        if (rowidColumn_ >= 0 && i == 0)
            continue;
        auto f = std::make_unique<Field>();
        f->query_ = this;
        f->index_ = static_cast<int>(fields_.size());
        QString name = stmt.columnName(i);
        for (int n = 1; fieldIndex_.contains(lower(name)); ++n)
            name = stmt.columnName(i) + QLatin1Char('_') + QString::number(n);
        f->name_ = name;
        f->originTable_ = stmt.columnTable(i);
        f->originColumn_ = stmt.columnOrigin(i);
        auto [kind, size] = kindOfDeclaredType(stmt.columnDeclaredType(i));
        if (!f->originTable_.isEmpty()) {
            const char *declared = nullptr;
            const char *collation = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            const QByteArray table = f->originTable_.toUtf8();
            const QByteArray column = f->originColumn_.toUtf8();
            if (sqlite3_table_column_metadata(db, nullptr, table.constData(), column.constData(), &declared,
                                              &collation, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK) {
                if (autoIncrement)
                    kind = FieldKind::AutoInc;
                f->required_ = notNull != 0 && kind != FieldKind::AutoInc;
            }
        }
        const FieldSettings &s = fieldSettings(name);
        if (s.kind)
            kind = *s.kind;
        f->kind_ = kind;
        f->size_ = size;
        f->readOnly_ = !editable || kind == FieldKind::AutoInc
                       || f->originTable_.compare(updateTable_, Qt::CaseInsensitive) != 0;
        fieldIndex_.insert(lower(name), f->index_);
        fields_.push_back(std::move(f));
    }
    storedCount_ = static_cast<int>(fields_.size());
    if (rowidColumn_ >= 0)
        rowidColumn_ = storedCount_;   // kept after the visible columns of each row
    addVirtualFields();
}

void Query::addVirtualFields()
{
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
    const int first = rowidColumn_ >= 0 ? 1 : 0;
    for (int i = first; i < columns; ++i)
        row.append(stmt.column(i));
    if (rowidColumn_ >= 0)
        row.append(stmt.column(0));
    return row;
}

bool Query::ensureRow(int row)
{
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
    if (state_ != State::Inactive && pending_)
        fetchMore(std::numeric_limits<int>::max());
}

// ---- Keyset paging -------------------------------------------------------------------
//
// The query's own text becomes a subquery ordered and limited by the key; the engine flattens
// it, so the index of the key serves every page, from the first, the last or any key.

QString Query::pageSql(const QString &keyComparison, bool descending) const
{
    QStringList order, columns, values;
    for (int i = 0; i < keyset_.size(); ++i) {
        const QString column = QLatin1Char('"') + QString(keyset_[i]).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        order << column + (descending ? QStringLiteral(" DESC") : QString());
        columns << column;
        values << QStringLiteral(":zeltra_k%1").arg(i);
    }
    QString sql = QStringLiteral("SELECT * FROM (") + preparedSql() + QStringLiteral("\n) AS zeltra_pagina");
    if (!keyComparison.isEmpty())
        sql += QStringLiteral(" WHERE (") + columns.join(QLatin1String(", ")) + QStringLiteral(") ") + keyComparison
               + QStringLiteral(" (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY ") + order.join(QLatin1String(", ")) + QStringLiteral(" LIMIT ")
           + QString::number(kKeysetPage);
}

QList<Query::Row> Query::readPage(const QString &keyComparison, const QVariantList &key, bool descending)
{
    BusyScope busy;
    Statement stmt(connection_->handle(), pageSql(keyComparison, descending));
    Params params = params_;
    for (int i = 0; i < key.size(); ++i)
        params.insert(QStringLiteral("zeltra_k%1").arg(i), key[i]);
    stmt.bind(params);
    QList<Row> page;
    while (stmt.step())
        page.append(readRow(stmt));
    if (descending)
        std::reverse(page.begin(), page.end());
    return page;
}

QVariantList Query::keyOf(const Row &row) const
{
    QVariantList key;
    for (int i : keysetFields_)
        key.append(row.value(i));
    return key;
}

void Query::resolveKeyset()
{
    keysetFields_.clear();
    for (const QString &column : std::as_const(keyset_)) {
        const Field *f = findField(column);
        if (!f || f->index() >= storedCount_)
            throw DatabaseError(QStringLiteral("A coluna %1, que ordena a consulta, não existe.").arg(column));
        keysetFields_.append(f->index());
    }
}

void Query::holdFromStart()
{
    rows_ = readPage(QString(), {}, false);
    atStart_ = true;
    atEnd_ = rows_.size() < kKeysetPage;
    lookupIndexes_.clear();
}

void Query::holdToEnd()
{
    rows_ = readPage(QString(), {}, true);
    atStart_ = rows_.size() < kKeysetPage;
    atEnd_ = true;
    lookupIndexes_.clear();
}

// The page before the key and the page from it on; the current row is the first from the key
// on, or the last row when none is left after it.
void Query::holdAround(const QVariantList &key)
{
    const QList<Row> before = readPage(QStringLiteral("<"), key, true);
    const QList<Row> from = readPage(QStringLiteral(">="), key, false);
    atStart_ = before.size() < kKeysetPage;
    atEnd_ = from.size() < kKeysetPage;
    rows_ = before + from;
    current_ = from.isEmpty() ? static_cast<int>(rows_.size()) - 1 : static_cast<int>(before.size());
    lookupIndexes_.clear();
}

bool Query::holdNextPage()
{
    if (atEnd_)
        return false;
    if (rows_.isEmpty()) {
        holdFromStart();
        emit rowsReset();
        return !rows_.isEmpty();
    }
    const QList<Row> page = readPage(QStringLiteral(">"), keyOf(rows_.last()), false);
    atEnd_ = page.size() < kKeysetPage;
    if (page.isEmpty())
        return false;
    const int first = static_cast<int>(rows_.size());
    rows_ += page;
    lookupIndexes_.clear();
    emit rowsFetched(first, static_cast<int>(rows_.size()) - 1);
    return true;
}

int Query::holdPriorPage()
{
    if (atStart_ || rows_.isEmpty())
        return 0;
    const QList<Row> page = readPage(QStringLiteral("<"), keyOf(rows_.first()), true);
    atStart_ = page.size() < kKeysetPage;
    if (page.isEmpty())
        return 0;
    rows_ = page + rows_;
    if (current_ >= 0)
        current_ += static_cast<int>(page.size());
    lookupIndexes_.clear();
    emit rowsReset();
    return static_cast<int>(page.size());
}

void Query::close()
{
    if (state_ == State::Inactive)
        return;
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
        const QSignalBlocker block(this);
        close();
        open();
    }

    int target = -1;
    if (!identity.isEmpty()) {
        for (int r = 0; ensureRow(r); ++r) {
            if (sameIdentity(r)) {
                target = r;
                break;
            }
        }
    }
    if (target < 0 && position >= 0) {
        ensureRow(position);
        target = std::min(position, static_cast<int>(rows_.size()) - 1);
    }
    if (target >= 0) {
        current_ = target;
        bof_ = target == position ? oldBof : false;
        eof_ = target == position ? oldEof : false;
    }
    emit rowsReset();
    emit stateChanged();
    emit afterRefresh();
    emitScroll();
}

// A paged query reads the pages around the current row again; a row gone gives way to the next.
void Query::refreshPaged()
{
    const QVariantList key = current_ >= 0 ? keyOf(rows_[current_]) : QVariantList();
    const bool oldBof = bof_, oldEof = eof_;
    BusyScope busy;
    {
        const QSignalBlocker block(this);
        close();
        open();
    }
    if (!key.isEmpty()) {
        holdAround(key);
        const bool same = current_ >= 0 && sameKey(keyOf(rows_[current_]), key);
        bof_ = rows_.isEmpty() || (same && oldBof);
        eof_ = rows_.isEmpty() || (same && oldEof);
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
        if (keyString(a[i]) != keyString(b[i]))
            return false;
    }
    return true;
}

bool Query::isEmpty()
{
    requireOpen();
    if (state_ == State::Insert)
        return false;
    ensureRow(0);
    return rows_.isEmpty();
}

int Query::recordCount()
{
    requireOpen();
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
    if (!keyset_.isEmpty() && !atStart_) {
        holdFromStart();
        emit rowsReset();
    }
    ensureRow(0);
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    emitScroll();
}

void Query::last()
{
    requireOpen();
    checkBrowseMode();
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
    if (state_ != State::Browse || current_ < 0)
        return false;
    if (current_ == 0)
        holdPriorPage();   // a paged query may hold rows from the middle on
    return current_ > 0;
}

bool Query::hasNext()
{
    return state_ == State::Browse && current_ >= 0 && ensureRow(current_ + 1);
}

bool Query::moveTo(int row)
{
    requireOpen();
    checkBrowseMode();
    if (row < 0 || !ensureRow(row))
        return false;
    current_ = row;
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
    if (fieldNames.isEmpty() || fieldNames.size() != values.size())
        return false;
    QList<int> indexes;
    QVariantList stored;
    QStringList wanted;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const Field &f = field(fieldNames[i]);
        try {
            stored.append(toStored(values[i], f.kind_ == FieldKind::AutoInc ? FieldKind::Integer : f.kind_, 0, f.name_));
        } catch (const DatabaseError &) {
            return false;
        }
        wanted.append(keyString(stored.last()));
        if (wanted.last().isEmpty())
            return false;
        indexes.append(f.index_);
    }
    checkBrowseMode();
    BusyScope busy;
    if (!keysetFields_.isEmpty() && QSet<int>(indexes.begin(), indexes.end()) == QSet<int>(keysetFields_.begin(), keysetFields_.end())
        && indexes.size() == keysetFields_.size())
        return locateKey(indexes, stored);
    // The first match in the query's order: a paged query first takes the rows before those it holds.
    while (holdPriorPage() > 0) {
    }
    auto matches = [&](int r) {
        for (int i = 0; i < indexes.size(); ++i) {
            if (keyString(valueAt(r, indexes[i]).stored()) != wanted[i])
                return false;
        }
        return true;
    };
    for (int r = 0; ensureRow(r); ++r) {
        if (matches(r))
            return moveTo(r);
    }
    return false;
}

// A paged query looks the key up with one page and, when it is there, holds the rows around it.
bool Query::locateKey(const QList<int> &indexes, const QVariantList &values)
{
    QVariantList key;
    for (int k : std::as_const(keysetFields_))
        key.append(values[indexes.indexOf(k)]);
    const QList<Row> from = readPage(QStringLiteral(">="), key, false);
    if (from.isEmpty() || !sameKey(keyOf(from.first()), key))
        return false;
    holdAround(key);
    bof_ = eof_ = false;
    emit rowsReset();
    emitScroll();
    return true;
}

Field &Query::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(QStringLiteral("Campo de número %1 inexistente.").arg(index));
    return *fields_[static_cast<std::size_t>(index)];
}

const Field &Query::field(int index) const
{
    return const_cast<Query *>(this)->field(index);
}

Field *Query::findField(const QString &name)
{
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
    return Record(this, isEditing() ? kPendingRow : current_);
}

const Query::Row *Query::rowAt(int row) const
{
    // The pending row stands in for the row being edited, and after the last row while inserting.
    if (state_ == State::Edit && (row == kPendingRow || row == editRow_))
        return &pendingRow_;
    if (state_ == State::Insert && (row == kPendingRow || row == rows_.size()))
        return &pendingRow_;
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
    if (fieldIndex < storedCount_)
        return Value(r->value(fieldIndex), f.kind_);
    const int virtualIndex = fieldIndex - storedCount_;
    if (virtualIndex < static_cast<int>(lookups_.size())) {
        const LookupDefinition &l = lookups_[static_cast<std::size_t>(virtualIndex)];
        const Field *key = findField(l.keyField);
        if (!key || !l.source || !l.source->isOpen())
            return Value(QVariant(), FieldKind::Text);
        const Value keyValue = valueAt(row, key->index_);
        if (keyValue.isNull())
            return Value(QVariant(), FieldKind::Text);
        return l.source->lookup(l.sourceKey, keyValue.stored(), l.sourceResult);
    }
    const CalculatedDefinition &c = calculated_[static_cast<std::size_t>(virtualIndex - static_cast<int>(lookups_.size()))];
    return Value(toStored(c.compute(Record(this, row)), c.kind, 0, c.name), c.kind);
}

const QHash<QString, int> &Query::lookupIndex(const Field &key)
{
    const QString indexName = lower(key.name_);
    auto it = lookupIndexes_.find(indexName);
    if (it == lookupIndexes_.end()) {
        fetchAll();
        QHash<QString, int> index;
        index.reserve(rows_.size());
        for (int r = static_cast<int>(rows_.size()) - 1; r >= 0; --r)
            index.insert(keyString(rows_[r].value(key.index_)), r);
        it = lookupIndexes_.insert(indexName, index);
    }
    return *it;
}

int Query::rowOf(const QString &keyField, const QVariant &key)
{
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
    if (row < 0)
        return Value(QVariant(), result.kind_);
    return valueAt(row, result.index_);
}

void Query::append()
{
    requireOpen();
    if (updateTable_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta é somente para leitura."));
    checkBrowseMode();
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
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (updateTable_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta é somente para leitura."));
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("Não há registro para alterar."));
    pendingRow_ = rows_[current_];
    originalRow_ = rows_[current_];
    editRow_ = current_;
    modified_ = false;
    setState(State::Edit);
}

void Query::setPendingValue(int fieldIndex, const QVariant &stored)
{
    if (pendingRow_.value(fieldIndex) == stored && pendingRow_.value(fieldIndex).typeId() == stored.typeId())
        return;
    pendingRow_[fieldIndex] = stored;
    modified_ = true;
    emit fieldChanged(field(fieldIndex).name_);
    emit rowChanged(state_ == State::Edit ? editRow_ : static_cast<int>(rows_.size()));
}

void Query::validatePending() const
{
    for (int i = 0; i < storedCount_; ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(i)];
        if (f.required_ && !f.readOnly_ && pendingRow_.value(i).isNull())
            throw DatabaseError(QStringLiteral("O campo %1 deve ser preenchido.").arg(f.name_));
    }
}

std::pair<QString, Params> Query::identityOf(const Row &row) const
{
    Params params;
    if (rowidColumn_ >= 0) {
        params.insert(QStringLiteral("k0"), row.value(rowidColumn_));
        return {QStringLiteral("rowid = :k0"), params};
    }
    if (keyFields_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não traz a chave da tabela %1.").arg(updateTable_));
    QStringList where;
    for (int i = 0; i < keyFields_.size(); ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(keyFields_[i])];
        const QString p = QStringLiteral("k%1").arg(i);
        where.append(QStringLiteral("\"%1\" = :%2").arg(f.originColumn_, p));
        params.insert(p, row.value(f.index_));
    }
    return {where.join(QLatin1String(" AND ")), params};
}

void Query::reloadRow(Row &row, const QString &where, const Params &params)
{
    Statement stmt(connection_->handle(),
                   QStringLiteral("SELECT rowid AS %1, * FROM \"%2\" WHERE %3").arg(kRowidColumn, updateTable_, where));
    stmt.bind(params);
    if (!stmt.step())
        return;
    for (int c = 1; c < stmt.columnCount(); ++c) {
        const QString column = stmt.columnName(c);
        for (int i = 0; i < storedCount_; ++i) {
            const Field &f = *fields_[static_cast<std::size_t>(i)];
            if (f.originColumn_.compare(column, Qt::CaseInsensitive) == 0
                && f.originTable_.compare(updateTable_, Qt::CaseInsensitive) == 0)
                row[i] = stmt.column(c);
        }
    }
    if (rowidColumn_ >= 0)
        row[rowidColumn_] = stmt.column(0);
}

void Query::writeInsert()
{
    QStringList columns, values;
    Params params;
    for (int i = 0; i < storedCount_; ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(i)];
        const bool autoKeyLeftEmpty = f.kind_ == FieldKind::AutoInc && pendingRow_.value(i).isNull();
        if (f.originTable_.compare(updateTable_, Qt::CaseInsensitive) != 0 || f.originColumn_.isEmpty()
            || autoKeyLeftEmpty || pendingRow_.value(i).isNull())
            continue;
        const QString p = QStringLiteral("v%1").arg(i);
        columns.append(QStringLiteral("\"%1\"").arg(f.originColumn_));
        values.append(QLatin1Char(':') + p);
        params.insert(p, pendingRow_.value(i));
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(updateTable_)
                            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(updateTable_, columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
    connection_->execute(sql, params);
    Params rowid;
    rowid.insert(QStringLiteral("r"), static_cast<qint64>(sqlite3_last_insert_rowid(connection_->handle())));
    reloadRow(pendingRow_, QStringLiteral("rowid = :r"), rowid);
}

void Query::writeUpdate()
{
    QStringList sets;
    Params params;
    for (int i = 0; i < storedCount_; ++i) {
        const Field &f = *fields_[static_cast<std::size_t>(i)];
        if (f.readOnly_ || keyString(pendingRow_.value(i)) == keyString(originalRow_.value(i)))
            continue;
        const QString p = QStringLiteral("v%1").arg(i);
        sets.append(QStringLiteral("\"%1\" = :%2").arg(f.originColumn_, p));
        params.insert(p, pendingRow_.value(i));
    }
    if (sets.isEmpty())
        return;
    auto [where, keys] = identityOf(originalRow_);
    params.insert(keys);
    connection_->execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(updateTable_, sets.join(QLatin1String(", ")), where),
                         params);
    if (sqlite3_changes(connection_->handle()) != 1)
        throw DatabaseError(QStringLiteral("O registro não foi encontrado para gravação; ele pode ter sido excluído."));
    auto [newWhere, newKeys] = identityOf(pendingRow_);
    reloadRow(pendingRow_, newWhere, newKeys);
}

void Query::post()
{
    requireOpen();
    if (!isEditing())
        return;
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

    if (!keyset_.isEmpty()) {
        postedPaged();
        return;
    }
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
    lookupIndexes_.clear();
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
    emit afterPost();
}

// A paged query shows the row stored in its place in the order, with the rows around it.
void Query::postedPaged()
{
    const QVariantList key = keyOf(pendingRow_);
    pendingRow_.clear();
    originalRow_.clear();
    modified_ = false;
    state_ = State::Browse;
    holdAround(key);
    bof_ = eof_ = false;
    emit rowsReset();
    emit stateChanged();
    emit afterPost();
}

void Query::cancel()
{
    if (!isEditing())
        return;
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
    auto [where, params] = identityOf(rows_[current_]);
    const QVariantList key = keyOf(rows_[current_]);
    connection_->execute(QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(updateTable_, where), params);
    if (sqlite3_changes(connection_->handle()) != 1)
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
