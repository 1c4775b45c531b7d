#include "Formats.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace zeltra::formats {
namespace {

struct Section {
    QString prefix;     // literal text before the first digit place
    QString suffix;     // literal text after the last digit place
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

Section parseSection(const QString &pattern)
{
    Section s;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        s.prefix = pattern;
        return s;
    }
    s.prefix = pattern.left(first);
    s.suffix = pattern.mid(last + 1);
    bool afterPoint = false;
    bool seenZero = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                s.grouping = true;
        } else if (afterPoint) {
            ++s.maxDecimals;
            if (c == QLatin1Char('0'))
                s.minDecimals = s.maxDecimals;
        } else if (c == QLatin1Char('0') || seenZero) {
            seenZero = true;
            ++s.minIntegerDigits;
        }
    }
    return s;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char('.'));
        out.append(digits[i]);
    }
    return out;
}

// Formats a non-negative amount given in units of 10^-scaleDigits.
QString formatMagnitude(std::int64_t magnitude, int scaleDigits, const Section &s)
{
    std::int64_t scale = 1;
    for (int i = 0; i < scaleDigits; ++i)
        scale *= 10;
    // Round half away from zero to the section's decimals.
    int decimals = std::min(s.maxDecimals, scaleDigits);
    std::int64_t step = 1;
    for (int i = decimals; i < scaleDigits; ++i)
        step *= 10;
    const std::int64_t rounded = step == 1 ? magnitude : (magnitude + step / 2) / step * step;

    QString integerPart = QString::number(rounded / scale);
    if (integerPart == QLatin1String("0") && s.minIntegerDigits == 0)
        integerPart.clear();
    while (integerPart.size() < s.minIntegerDigits)
        integerPart.prepend(QLatin1Char('0'));
    if (s.grouping)
        integerPart = groupThousands(integerPart);

    QString fraction = QString::number(rounded % scale).rightJustified(scaleDigits, QLatin1Char('0')).left(decimals);
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (fraction.size() < s.minDecimals)
        fraction.append(QLatin1Char('0'));

    QString out = integerPart;
    if (!fraction.isEmpty())
        out += QLatin1Char(',') + fraction;
    return out;
}

QString formatScaled(std::int64_t value, int scaleDigits, const QString &pattern)
{
    const QStringList sections = pattern.split(QLatin1Char(';'));
    const bool negative = value < 0;
    const std::int64_t magnitude = negative ? -value : value;
    if (value == 0 && sections.size() >= 3)
        return sections[2];
    if (negative && sections.size() >= 2) {
        const Section s = parseSection(sections[1]);
        return s.prefix + formatMagnitude(magnitude, scaleDigits, s) + s.suffix;
    }
    const Section s = parseSection(sections[0]);
    const QString body = formatMagnitude(magnitude, scaleDigits, s);
    const bool showsMinus = negative && body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (showsMinus ? QStringLiteral("-") : QString()) + s.prefix + body + s.suffix;
}

} // namespace

QString formatDate(const QDate &date)
{
    int ano = 0, mes = 0, dia = 0;
    if (!date.isValid())
        return QString();
    date.getDate(&ano, &mes, &dia);
    if (ano < 1000 || ano > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // Written digit by digit: every row of a report or an export shows dates.
    const char16_t texto[10] = {char16_t(u'0' + dia / 10),  char16_t(u'0' + dia % 10),       u'/',
                                char16_t(u'0' + mes / 10),  char16_t(u'0' + mes % 10),       u'/',
                                char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10), char16_t(u'0' + ano / 10 % 10),
                                char16_t(u'0' + ano % 10)};
    return QString(reinterpret_cast<const QChar *>(texto), 10);
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

std::optional<QDate> parseDate(const QString &input, const QDate &today)
{
    const QStringList parts = input.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 4)
            return std::nullopt;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
    }
    if (parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() == 3)
        return std::nullopt;
    int year = parts[2].toInt();
    if (parts[2].size() <= 2) {
        // Within fifty years either side of the current year.
        const int current = today.year();
        year += (current - 50) / 100 * 100;
        if (year < current - 50)
            year += 100;
    }
    const QDate date(year, parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString formatMoney(Money value, const QString &pattern)
{
    return formatScaled(value.units(), 4, pattern);
}

QString formatInteger(qint64 value, const QString &pattern)
{
    return formatScaled(value, 0, pattern);
}

QString monthName(int month)
{
    static const std::array<const char *, 12> names = {
        "janeiro", "fevereiro", "março", "abril", "maio", "junho",
        "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(names[static_cast<std::size_t>(month - 1)]);
}

QString toIsoDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString toIsoDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    if (dateTime.time() == QTime(0, 0))
        return toIsoDate(dateTime.date());
    return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

namespace {

// "yyyy-MM-dd" at the start of the text, read digit by digit; null when it is not there.
QDate leadingIsoDate(const QString &text)
{
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate();
    int campos[3] = {0, 0, 0};
    const int inicio[3] = {0, 5, 8}, digitos[3] = {4, 2, 2};
    for (int c = 0; c < 3; ++c) {
        for (int i = inicio[c]; i < inicio[c] + digitos[c]; ++i) {
            const char16_t d = text.at(i).unicode();
            if (d < u'0' || d > u'9')
                return QDate();
            campos[c] = campos[c] * 10 + (d - u'0');
        }
    }
    return QDate(campos[0], campos[1], campos[2]);
}

} // namespace

QDate fromIsoDate(const QString &text)
{
    if (text.size() == 10) {
        const QDate d = leadingIsoDate(text);
        return d.isValid() ? d : QDate::fromString(text, Qt::ISODate);
    }
    return fromIsoDateTime(text).date();
}

QDateTime fromIsoDateTime(const QString &text)
{
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

} // namespace zeltra::formats
