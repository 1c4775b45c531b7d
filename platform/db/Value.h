#pragma once

#include "Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zeltra::db {

// What a column means to the program, read from its declared type in the schema.
enum class FieldKind {
    Unknown,   // a computed column: read by the type asked for
    Integer,   // 32-bit signed whole number
    AutoInc,   // whole number numbered by the database on insert, read-only
    Byte,      // whole number 0..255
    Currency,  // exact amount, stored as ten-thousandths
    Date,      // date and time, stored as ISO text
    Boolean,   // stored as 0 or 1
    Text,      // text of at most size() characters (0: no limit)
    Blob,      // bytes (or a long text)
    Float,     // binary floating point: never money
};

// A value as it is stored (integer, real, text, bytes or null) together with what its
// column means; read it by the type the caller wants.
class Value {
public:
    Value() = default;
    Value(QVariant stored, FieldKind kind) : stored_(std::move(stored)), kind_(kind) {}

    bool isNull() const { return stored_.isNull() || !stored_.isValid(); }
    const QVariant &stored() const { return stored_; }
    FieldKind kind() const { return kind_; }

    // Null reads as 0, "", an invalid date, false, no bytes.
    qint64 asInteger() const;
    QString asString() const;
    Money asMoney() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;

    // The text a grid or report shows. The pattern is a float-format pattern for numbers
    // ("###,###,###,###0.00") and a date pattern for dates ("dd/MM/yyyy").
    QString displayText(const QString &pattern = QString()) const;

private:
    QVariant stored_;
    FieldKind kind_ = FieldKind::Unknown;
};

// Converts a value handed in by the program to the stored form of a column of the given
// kind and size, or throws DatabaseError with a message naming the field.
QVariant toStored(const QVariant &value, FieldKind kind, int size, const QString &fieldName);

} // namespace zeltra::db
