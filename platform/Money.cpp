/*
 * Holds the Money arithmetic that goes beyond the inline operators: rounding division on
 * ten-thousandth units, fixed-point text for logs, and reading amounts typed with Brazilian
 * separators. dividedBy and rounded share divideRounded and powerOfTen, and parse builds a unit
 * count that it hands to fromUnits.
 */
#include "Money.h"

#include <cstdlib>

namespace zeltra {
namespace {

std::int64_t divideRounded(std::int64_t value, std::int64_t divisor)
{
    // Half away from zero, on magnitudes so that the sign of either operand is handled alike.
    const bool negative = (value < 0) != (divisor < 0);
    const std::int64_t a = value < 0 ? -value : value;
    const std::int64_t b = divisor < 0 ? -divisor : divisor;
    std::int64_t q = a / b;
    // A remainder whose double is at least the divisor means a fraction of one half or more: 5/2
    // gives 2 remainder 1, and 2 >= 2, so the result is 3.
    if ((a % b) * 2 >= b)
        ++q;
    return negative ? -q : q;
}

std::int64_t powerOfTen(int exponent)
{
    std::int64_t p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

} // namespace

Money Money::dividedBy(std::int64_t divisor, int decimals) const
{
    // Division by zero gives zero rather than failing.
    if (divisor == 0)
        return Money();
    // The divisor is scaled so the quotient counts whole steps of the wanted precision: one real
    // (10000 units) divided by 3 to 2 decimals uses step 100, 10000/300 rounds to 33, and 33 times
    // 100 gives 3300, that is 0.33.
    const std::int64_t step = powerOfTen(4 - decimals);
    return fromUnits(divideRounded(units_, divisor * step) * step);
}

Money Money::rounded(int decimals) const
{
    return dividedBy(1, decimals);
}

QString Money::toPlainString() const
{
    // Working on the magnitude keeps the remainder non-negative; the sign is put in front once.
    const std::int64_t a = units_ < 0 ? -units_ : units_;
    return QStringLiteral("%1%2.%3")
        .arg(units_ < 0 ? QStringLiteral("-") : QString())
        .arg(a / kScale)
        .arg(a % kScale, 4, 10, QLatin1Char('0'));
}

std::optional<Money> Money::parse(const QString &input)
{
    QString text = input.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text = text.mid(1).trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;

    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma != text.lastIndexOf(QLatin1Char(',')))
        return std::nullopt;
    QString whole = comma < 0 ? text : text.left(comma);
    const QString fraction = comma < 0 ? QString() : text.mid(comma + 1);
    if (fraction.size() > 4)
        return std::nullopt;

    // Thousands points must group by three when present.
    if (whole.contains(QLatin1Char('.'))) {
        const QStringList groups = whole.split(QLatin1Char('.'));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype len = groups[i].size();
            if (len == 0 || len > 3 || (i > 0 && len != 3))
                return std::nullopt;
        }
        whole.remove(QLatin1Char('.'));
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // At most 14 integer digits keep whole times kScale within the int64 range.
    if (whole.size() > 14)
        return std::nullopt;
    for (QChar c : whole + fraction) {
        // isDigit also accepts digits of other scripts; the code-point test leaves only ASCII 0 to
        // 9.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    std::int64_t units = whole.isEmpty() ? 0 : whole.toLongLong() * kScale;
    if (!fraction.isEmpty())
        units += fraction.toLongLong() * powerOfTen(4 - static_cast<int>(fraction.size()));
    return fromUnits(negative ? -units : units);
}

} // namespace zeltra
