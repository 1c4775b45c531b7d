#pragma once

#include "db/Query.h"

#include <QString>
#include <QVariant>

#include <utility>

// What the pieces of Query share (Query.cpp, QueryNavigation.cpp, QueryPaging.cpp, QueryEditing.cpp).
namespace zeltra::db {

// The name under which an editable query without a primary key reads the row's own number.
inline const QString kRowidColumn = QStringLiteral("__rowid__");

inline QString lower(const QString &s)
{
    return s.toLower();
}

// The kind a declared column type stands for, and the size of a text type.
std::pair<FieldKind, int> kindOfDeclaredType(const QString &declared);

// A text that two equal stored values share, for lookups and locate.
QString keyString(const QVariant &v);

} // namespace zeltra::db
