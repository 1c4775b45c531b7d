/*
 * Checks the Brazilian money and date formats. Money holds amounts as whole ten-thousandths, so
 * 12345600 is 1.234,56; the tests cover how it parses and rounds them. The format helpers turn
 * amounts, integers, dates and month numbers into display text and back, and write the ISO text
 * used for storage. One test checks that a date-kind db Value reads and shows a stored day the
 * same way under a time zone where some midnights are missing; it saves and restores TZ around the
 * check. Two-digit years are resolved against a given today, so the fifty-year window can be
 * tested at fixed dates.
 */
#include "QtPrinters.h"
#include "Formats.h"
#include "Money.h"
#include "db/Value.h"

#include <gtest/gtest.h>

#include <ctime>

using zeltra::Money;
using namespace zeltra::formats;

TEST(Money, ParsesBrazilianAmounts)
{
    // Dots group thousands, a comma marks the decimals, and at most four decimals are kept.
    // Surrounding spaces are trimmed. A leading comma is allowed, so ",25" gives 2500 units.
    struct Case { const char *text; std::int64_t units; };
    const Case valid[] = {
        {"1.234,56", 12345600}, {"1234,56", 12345600}, {"0,5", 5000}, {"-0,5", -5000}, {"1234", 12340000},
        {",25", 2500}, {"1.000.000,0001", 10000000001}, {" 12,3 ", 123000}, {"0", 0},
    };
    for (const Case &c : valid) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
    // The parser rejects: empty text, letters, a second comma, thousands groups that are not three
    // digits, more than four decimals, a doubled sign, and digits from another script.
    for (const char *bad : {"", "abc", "1,2,3", "1.23,00", "12,34567", "1..234", "1,2a", "--1", "1.2345,00", "١٢"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, DividesRoundingHalfAwayFromZero)
{
    // 100 / 3 = 33,333..., which is cut to two decimals as 33,33.
    EXPECT_EQ(Money::fromReais(100).dividedBy(3, 2), Money::fromCents(3333));
    // 16,666... rounds up to 16,67. The negative case mirrors it to -16,67, so rounding goes away
    // from zero and not toward plus infinity.
    EXPECT_EQ(Money::fromReais(100).dividedBy(6, 2), Money::fromCents(1667));
    EXPECT_EQ(Money::fromReais(-100).dividedBy(6, 2), Money::fromCents(-1667));
    EXPECT_EQ(Money::fromCents(1).dividedBy(2, 2), Money::fromCents(1));      // 0,005 rounds up
    EXPECT_EQ(Money::fromCents(-1).dividedBy(2, 2), Money::fromCents(-1));
    // Dividing by zero yields a default-constructed Money instead of failing.
    EXPECT_EQ(Money::fromReais(10).dividedBy(0, 2), Money());
    // rounded works on units: 12345 is 1,2345 and becomes 1,23; 12350 is exactly half (1,2350) and
    // becomes 1,24.
    EXPECT_EQ(Money::fromUnits(12345).rounded(2), Money::fromUnits(12300));
    EXPECT_EQ(Money::fromUnits(12350).rounded(2), Money::fromUnits(12400));
    // Exact sums: three times 33,33 is 99,99, never 99.98999...
    EXPECT_EQ((Money::fromCents(3333) * 3).toPlainString(), QStringLiteral("99.9900"));
}

TEST(Formats, FormatsAmountsWithDisplayPatterns)
{
    struct Case { std::int64_t units; const char *pattern; const char *expected; };
    const Case cases[] = {
        {12345600, "###,###,###,###0.00", "1.234,56"},
        {5000, "###,###,###,###0.00", "0,50"},
        {-12345000, "###,###,###,###0.00", "-1.234,50"},
        {0, "###,###,###,###0.00", "0,00"},
        {12345678901234, "###,###,###0.00", "1.234.567.890,12"},
        {12345, "0.00", "1,23"},      // 1,2345 rounded half away from zero
        {12355, "0.00", "1,24"},
        {-12355, "0.00", "-1,24"},
        {-40, "0.00", "0,00"},         // a tiny negative that rounds to zero shows no sign
        {12345000, "0.####", "1234,5"},
        {12340000, "0.####", "1234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatMoney(Money::fromUnits(c.units), QString::fromLatin1(c.pattern)), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.units;
    // The section after ';' is used for negatives, so -5 shows as (5) with no minus.
    EXPECT_EQ(formatInteger(1234, QStringLiteral(",0;(,0)")), QStringLiteral("1.234"));
    EXPECT_EQ(formatInteger(-5, QStringLiteral(",0;(,0)")), QStringLiteral("(5)"));
    EXPECT_EQ(formatInteger(0, QStringLiteral("0")), QStringLiteral("0"));
}

TEST(Formats, ReadsAndShowsDatesDayFirst)
{
    EXPECT_EQ(formatDate(QDate(2009, 6, 9)), QStringLiteral("09/06/2009"));
    // A null date formats as an empty string.
    EXPECT_EQ(formatDate(QDate()), QString());
    EXPECT_EQ(parseDate(QStringLiteral("09/06/2009")), QDate(2009, 6, 9));
    // Single-digit day and month are accepted.
    EXPECT_EQ(parseDate(QStringLiteral("9/6/2009")), QDate(2009, 6, 9));
    EXPECT_EQ(parseDate(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    // Builds a year from the last two digits of the current year, so the check holds whenever it
    // runs: such a year must map to the current year.
    EXPECT_EQ(parseDate(QStringLiteral("01/02/%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'))),
              QDate(QDate::currentDate().year(), 2, 1));
    // Rejected inputs: impossible days (including 29 February in 2025, which is not a leap year),
    // ISO order, month 13, a missing year, letters and a three-digit year.
    for (const char *bad : {"31/02/2025", "29/02/2025", "2025-01-10", "10/13/2025", "", "1/1", "aa/bb/cccc", "01/01/202"})
        EXPECT_FALSE(parseDate(QString::fromLatin1(bad)).has_value()) << bad;
}

// A stored day is shown and read as that day wherever the machine is, without its time zone: in
// Brazil's old summer time some midnights did not exist (4 November 2018 began at 01:00).
TEST(Formats, AStoredDayNeedsNoTimeZone)
{
    // The old TZ is kept so it can be restored at the end. A null value means TZ was unset, as
    // opposed to set to empty.
    const QByteArray zona = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // tzset makes the C library read TZ again; without it the new zone would not apply.
    tzset();
    // The time-bearing value keeps its time in asString but asDate gives just the day. Text that
    // is not a padded ISO date gives an empty string and a null date. Year 999 is shown with four
    // digits.
    struct Case { const char *stored; const char *asString; QDate day; };
    const Case cases[] = {
        {"2018-11-04", "04/11/2018", QDate(2018, 11, 4)},
        {"2025-03-31", "31/03/2025", QDate(2025, 3, 31)},
        {"2018-11-04 14:05:09", "04/11/2018 14:05:09", QDate(2018, 11, 4)},
        {"0999-01-02", "02/01/0999", QDate(999, 1, 2)},
        {"2025-02-30", "", QDate()},
        {"2025-3-31", "", QDate()},
        {"31/03/2025", "", QDate()},
    };
    for (const Case &c : cases) {
        const zeltra::db::Value v(QString::fromLatin1(c.stored), zeltra::db::FieldKind::Date);
        EXPECT_EQ(v.asString(), QString::fromLatin1(c.asString)) << c.stored;
        EXPECT_EQ(v.asDate(), c.day) << c.stored;
        EXPECT_EQ(v.displayText(QStringLiteral("dd/MM/yyyy")), formatDate(c.day)) << c.stored;
        EXPECT_EQ(fromIsoDate(QString::fromLatin1(c.stored)), c.day) << c.stored;
    }
    if (zona.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zona);
    tzset();
}

// A two-digit year is the one within fifty years of today, before or after.
TEST(Formats, TwoDigitYearsFallWithinFiftyYearsOfToday)
{
    // With today in 2025, "75" gives 1975 (fifty years back), while "74" gives 2074 (49 ahead
    // rather than 51 back). A tie at exactly fifty goes to the past, as "49" on 31/12/1999 shows
    // by giving 1949.
    struct Case { QDate today; const char *typed; int year; };
    const Case cases[] = {
        {QDate(2025, 6, 1), "01/02/25", 2025}, {QDate(2025, 6, 1), "01/02/99", 1999},
        {QDate(2025, 6, 1), "01/02/75", 1975}, {QDate(2025, 6, 1), "01/02/74", 2074},
        {QDate(2025, 6, 1), "01/02/00", 2000}, {QDate(2025, 6, 1), "1/2/9", 2009},
        {QDate(2060, 1, 1), "01/02/09", 2109}, {QDate(2060, 1, 1), "01/02/10", 2010},
        {QDate(2060, 1, 1), "01/02/99", 2099}, {QDate(1999, 12, 31), "01/02/00", 2000},
        {QDate(1999, 12, 31), "01/02/48", 2048}, {QDate(1999, 12, 31), "01/02/49", 1949},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " on " << c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(parseDate(QString::fromLatin1(c.typed), c.today), QDate(c.year, 2, 1));
    }
    EXPECT_EQ(parseDate(QStringLiteral("01/02/0099"), QDate(2025, 6, 1)), QDate(99, 2, 1));   // four digits stand as typed
}

TEST(Formats, StoresDatesAsIsoText)
{
    EXPECT_EQ(toIsoDate(QDate(2025, 1, 31)), QStringLiteral("2025-01-31"));
    // A midnight time is stored as the date alone. Reading a date alone back gives midnight.
    EXPECT_EQ(toIsoDateTime(QDateTime(QDate(2025, 1, 31), QTime(0, 0))), QStringLiteral("2025-01-31"));
    EXPECT_EQ(toIsoDateTime(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9))), QStringLiteral("2025-01-31 14:05:09"));
    EXPECT_EQ(fromIsoDateTime(QStringLiteral("2025-01-31")), QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    EXPECT_EQ(fromIsoDateTime(QStringLiteral("2025-01-31 14:05:09")), QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)));
    // Day-first text is not ISO, so it reads as an invalid QDateTime.
    EXPECT_FALSE(fromIsoDateTime(QStringLiteral("31/01/2025")).isValid());
}

TEST(Formats, NamesMonthsInPortuguese)
{
    EXPECT_EQ(monthName(1), QStringLiteral("janeiro"));
    EXPECT_EQ(monthName(3), QStringLiteral("março"));
    EXPECT_EQ(monthName(12), QStringLiteral("dezembro"));
    // A month outside 1..12 gives an empty name.
    EXPECT_EQ(monthName(13), QString());
}
