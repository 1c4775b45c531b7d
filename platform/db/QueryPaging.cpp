#include "db/Query.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Engine.h"
#include "db/QueryHelpers.h"

// Paging by key: a query with a keyset holds a page or two of rows around the current one and
// reads the next page by the key of its last row, so that a table of any size opens at once.
namespace zeltra::db {

//
// The query's own text becomes a subquery ordered and limited by the key; the engine flattens
// it, so the index of the key serves every page, from the first, the last or any key.

QString Query::pageSql(const QString &keyComparison, bool descending) const
{
    QStringList order, columns, values;
    for (int i = 0; i < keyset_.size(); ++i) {
        const QString column = quotedName(keyset_[i]);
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
    Statement stmt(*connection_, pageSql(keyComparison, descending));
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

} // namespace zeltra::db
