/*
 * Google Test printers for QString, QVariant and Money, so failed assertions show quoted text,
 * "<null>" or the plain money string.
 */
#pragma once

#include "Money.h"

#include <QString>
#include <QVariant>

#include <ostream>

// Readable Qt values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isNull() ? std::string("<null>") : v.toString().toStdString());
}

namespace zeltra {
inline void PrintTo(const Money &m, std::ostream *os)
{
    *os << m.toPlainString().toStdString();
}
} // namespace zeltra
