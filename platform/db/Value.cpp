/*
 * Converts between the values a database stores and the values code reads and writes. Value pairs
 * a stored QVariant with a FieldKind, and its readers interpret it by kind and by the variant's
 * type, with null reading as 0, empty, false or invalid. displayText formats by kind, with a
 * pattern or a default. toStored goes the other way: it checks an input against a kind and returns
 * the stored form, such as qint64 for whole numbers, Money units as qint64, dates as ISO text,
 * booleans as 0 or 1, or null. It throws DatabaseError when the input does not fit.
 */
#include "db/Value.h"

#include "Formats.h"
#include "db/DatabaseError.h"

#include <limits>

namespace zeltra::db {

namespace {

// Character types count as whole numbers; Bool and Double do not.
bool isWholeNumber(const QVariant &v)
{
    const auto id = v.typeId();
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::UInt
           || id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort
           || id == QMetaType::Long || id == QMetaType::ULong || id == QMetaType::UChar
           || id == QMetaType::SChar || id == QMetaType::Char;
}

[[noreturn]] void refuse(const QString &message)
{
    throw DatabaseError(message);
}

// A date stored without a time of day ("2009-06-09").
bool isDateOnly(const QVariant &stored)
{
    // Ten characters is the "yyyy-MM-dd" form; longer text also carries a time.
    return stored.typeId() == QMetaType::QString && stored.toString().size() == 10;
}

std::optional<qint64> parseWhole(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed, so " 42 " gives 42, while "4.2" or "" gives nullopt.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

qint64 Value::asInteger() const
{
    if (isNull())
        return 0;
    // Currency goes through Money so the result is in whole units, not the raw stored units.
    if (kind_ == FieldKind::Currency)
        return asMoney().rounded(0).units() / Money::kScale;
    if (stored_.typeId() == QMetaType::QString)
        return parseWhole(stored_.toString()).value_or(0);
    return stored_.toLongLong();
}

QString Value::asString() const
{
    if (isNull())
        return QString();
    switch (kind_) {
    case FieldKind::Currency:
        return formats::formatMoney(asMoney(), QStringLiteral("0.####"));
    case FieldKind::Date: {
        if (isDateOnly(stored_))
            return formats::formatDate(asDate());
        const QDateTime dt = asDateTime();
        // A date-time at exactly midnight prints as the date alone.
        return dt.time() == QTime(0, 0) ? formats::formatDate(dt.date()) : formats::formatDateTime(dt);
    }
    case FieldKind::Boolean:
        return asBoolean() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    default:
        break;
    }
    if (stored_.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(stored_.toByteArray());
    return stored_.toString();
}

Money Value::asMoney() const
{
    if (isNull())
        return Money();
    switch (stored_.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        // Money columns and sums of them hold ten-thousandths; declared whole-number
        // columns hold whole units.
        if (kind_ == FieldKind::Integer || kind_ == FieldKind::AutoInc || kind_ == FieldKind::Byte)
            return Money::fromReais(stored_.toLongLong());
        // So a stored 12 reads as 12.00 in an Integer column but as 0.0012 in a Currency column.
        return Money::fromUnits(stored_.toLongLong());
    case QMetaType::Double: {
        // Only a foreign writer puts a real number here; round it to the nearest unit.
        const double units = stored_.toDouble() * Money::kScale;
        // Halves round away from zero: 1.23456 gives 12345.6 units, rounded to 12346, and -1.23456
        // gives -12346.
        return Money::fromUnits(static_cast<std::int64_t>(units < 0 ? units - 0.5 : units + 0.5));
    }
    default:
        // Text goes through Money::parse; anything unparseable reads as zero.
        return Money::parse(stored_.toString()).value_or(Money());
    }
}

QDateTime Value::asDateTime() const
{
    if (isNull())
        return QDateTime();
    return formats::fromIsoDateTime(stored_.toString());
}

QDate Value::asDate() const
{
    if (isNull())
        return QDate();
    // A day needs no time zone: read without making a local date and time.
    return formats::fromIsoDate(stored_.toString());
}

bool Value::asBoolean() const
{
    if (isNull())
        return false;
    // Text is true only when it parses to a nonzero whole number, so "true" reads as false.
    if (stored_.typeId() == QMetaType::QString)
        return parseWhole(stored_.toString()).value_or(0) != 0;
    return stored_.toLongLong() != 0;
}

QByteArray Value::asBytes() const
{
    if (isNull())
        return QByteArray();
    // Text comes back as its UTF-8 bytes.
    if (stored_.typeId() == QMetaType::QString)
        return stored_.toString().toUtf8();
    return stored_.toByteArray();
}

QString Value::displayText(const QString &pattern) const
{
    if (isNull())
        return QString();
    switch (kind_) {
    case FieldKind::Currency:
        // Without a pattern, money shows grouped with two decimals.
        return formats::formatMoney(asMoney(), pattern.isEmpty() ? QStringLiteral("###,###,###,###0.00") : pattern);
    case FieldKind::Date: {
        if (pattern.isEmpty())
            return asString();
        // A date-only value with this pattern is formatted without going through a date-time.
        if (isDateOnly(stored_) && pattern == QLatin1String("dd/MM/yyyy"))
            return formats::formatDate(asDate());
        return asDateTime().toString(pattern);
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::Byte:
        return pattern.isEmpty() ? QString::number(asInteger()) : formats::formatInteger(asInteger(), pattern);
    case FieldKind::Unknown:
        // An untyped value takes an integer pattern only when it holds a whole-number type.
        if (!pattern.isEmpty() && isWholeNumber(stored_))
            return formats::formatInteger(stored_.toLongLong(), pattern);
        return asString();
    default:
        return asString();
    }
}

QVariant toStored(const QVariant &value, FieldKind kind, int size, const QString &fieldName)
{
    // Invalid and null inputs both store as null.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    // Blank text means null for every kind but Text and Blob, so "  " for an Integer field stores
    // null rather than failing.
    if (isText && text.trimmed().isEmpty() && kind != FieldKind::Text && kind != FieldKind::Blob)
        return QVariant();

    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::Byte: {
        std::optional<qint64> n;
        // Whole-number types, text and booleans are accepted; a double such as 3.0 is refused.
        if (isWholeNumber(value))
            n = value.toLongLong();
        else if (isText)
            n = parseWhole(text);
        else if (value.typeId() == QMetaType::Bool)
            n = value.toBool() ? 1 : 0;
        if (!n)
            refuse(QStringLiteral("'%1' não é um valor inteiro válido para o campo %2.").arg(value.toString(), fieldName));
        // Byte allows 0 to 255, Integer and AutoInc the signed 32-bit range, so 300 is refused for
        // a Byte field.
        const qint64 low = kind == FieldKind::Byte ? 0 : std::numeric_limits<qint32>::min();
        const qint64 high = kind == FieldKind::Byte ? 255 : std::numeric_limits<qint32>::max();
        if (*n < low || *n > high)
            refuse(QStringLiteral("O valor %1 está fora do intervalo do campo %2 (%3 a %4).")
                       .arg(*n).arg(fieldName).arg(low).arg(high));
        return QVariant(*n);
    }
    case FieldKind::Currency: {
        // A whole number counts as whole units, so 5 stores as 50000 units; text goes through
        // Money::parse; any other type is refused.
        if (value.canConvert<Money>() && value.typeId() == qMetaTypeId<Money>())
            return QVariant(static_cast<qint64>(value.value<Money>().units()));
        if (isWholeNumber(value))
            return QVariant(static_cast<qint64>(Money::fromReais(value.toLongLong()).units()));
        if (isText) {
            if (auto m = Money::parse(text))
                return QVariant(static_cast<qint64>(m->units()));
        }
        refuse(QStringLiteral("'%1' não é um valor monetário válido para o campo %2.").arg(value.toString(), fieldName));
    }
    case FieldKind::Date: {
        // A date stores as ISO date text and a date-time as ISO date-time text; text is tried as a
        // date first, then as an ISO date-time.
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return formats::toIsoDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return formats::toIsoDateTime(value.toDateTime());
        if (isText) {
            if (auto d = formats::parseDate(text))
                return formats::toIsoDate(*d);
            const QDateTime iso = formats::fromIsoDateTime(text.trimmed());
            if (iso.isValid())
                return formats::toIsoDateTime(iso);
        }
        refuse(QStringLiteral("'%1' não é uma data válida para o campo %2.").arg(value.toString(), fieldName));
    }
    case FieldKind::Boolean:
        // A bool or any whole number is accepted, any nonzero giving 1; non-blank text is refused.
        if (value.typeId() == QMetaType::Bool || isWholeNumber(value))
            return QVariant(static_cast<qint64>(value.toBool() ? 1 : 0));
        refuse(QStringLiteral("'%1' não é um valor lógico válido para o campo %2.").arg(value.toString(), fieldName));
    case FieldKind::Text:
        // Whole numbers are stored as their text, so 42 becomes "42"; only a truly empty string
        // stores null, since blank text reaches here.
        if (isText || isWholeNumber(value)) {
            const QString s = value.toString();
            if (s.isEmpty())
                return QVariant();
            // The limit counts QString characters, and a size of 0 or less means no limit.
            if (size > 0 && s.size() > size)
                refuse(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(fieldName).arg(size));
            return s;
        }
        refuse(QStringLiteral("Valor inválido para o campo de texto %1.").arg(fieldName));
    case FieldKind::Blob:
        // Empty byte arrays and empty text store as null.
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray().isEmpty() ? QVariant() : value;
        if (isText)
            return text.isEmpty() ? QVariant() : QVariant(text);
        refuse(QStringLiteral("Valor inválido para o campo binário %1.").arg(fieldName));
    case FieldKind::Float:
        // A value that converts to double is stored as a double.
        if (value.canConvert<double>())
            return QVariant(value.toDouble());
        refuse(QStringLiteral("'%1' não é um número válido para o campo %2.").arg(value.toString(), fieldName));
    case FieldKind::Unknown:
        break;
    }
    // For an unknown kind, the typed cases' stored forms are used where the type matches, and
    // anything else is stored as given.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(static_cast<qint64>(value.toBool() ? 1 : 0));
    if (isWholeNumber(value))
        return QVariant(value.toLongLong());
    if (value.typeId() == qMetaTypeId<Money>())
        return QVariant(static_cast<qint64>(value.value<Money>().units()));
    if (value.typeId() == QMetaType::QDate)
        return formats::toIsoDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return formats::toIsoDateTime(value.toDateTime());
    return value;
}

} // namespace zeltra::db
