#pragma once

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// How the program shows and reads dates and amounts, the same on every machine
// whatever its locale: dates as dd/mm/yyyy, amounts as 1.234,56, Portuguese month names.
namespace zeltra::formats {

QString formatDate(const QDate &date);                 // "09/06/2009"; empty for a null date
QString formatDateTime(const QDateTime &dateTime);     // "09/06/2009 14:05:09"
// Reads "9/6/2009", "09/06/2009", "09/06/09": a year of one or two digits is the one within
// fifty years of today, before or after (in 2025, "75" is 1975 and "74" is 2074).
std::optional<QDate> parseDate(const QString &text, const QDate &today = QDate::currentDate());

// Display patterns in the classic float-format notation: '0' and '#' digit places,
// ',' anywhere before the point asks for thousands grouping, '.' the decimal point,
// up to three sections "positive;negative;zero", other characters copied as they stand.
// Output always uses the Brazilian separators: "###,###,###,###0.00" gives "1.234,56".
QString formatMoney(Money value, const QString &pattern = QStringLiteral("###,###,###,###0.00"));
QString formatInteger(qint64 value, const QString &pattern);

QString monthName(int month);                          // 1 -> "janeiro"

// Storage forms in the database: ISO 8601 text.
QString toIsoDate(const QDate &date);                  // "2009-06-09"
QString toIsoDateTime(const QDateTime &dateTime);      // "2009-06-09" at midnight, else "2009-06-09 14:05:09"
QDateTime fromIsoDateTime(const QString &text);        // invalid for malformed text
// The day of a stored date or date and time, without the time of day and so without the local
// time zone: "2009-06-09" and "2009-06-09 14:05:09" are both 9 June 2009; null for malformed text.
QDate fromIsoDate(const QString &text);

} // namespace zeltra::formats
