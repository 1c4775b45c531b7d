#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

namespace zeltra {

// An exact amount of money: a whole number of ten-thousandths of a real,
// in memory and in the database alike. No binary floating point anywhere.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { Money m; m.units_ = units; return m; }
    static constexpr Money fromReais(std::int64_t reais) { return fromUnits(reais * kScale); }
    static constexpr Money fromCents(std::int64_t cents) { return fromUnits(cents * 100); }

    constexpr std::int64_t units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }

    constexpr Money operator+(Money o) const { return fromUnits(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return fromUnits(units_ - o.units_); }
    constexpr Money operator-() const { return fromUnits(-units_); }
    Money &operator+=(Money o) { units_ += o.units_; return *this; }
    Money &operator-=(Money o) { units_ -= o.units_; return *this; }
    constexpr Money operator*(std::int64_t n) const { return fromUnits(units_ * n); }
    constexpr auto operator<=>(const Money &) const = default;

    // Division by a whole number, rounded half away from zero to the given
    // number of decimals (2 gives cents, 4 keeps every unit).
    Money dividedBy(std::int64_t divisor, int decimals = 4) const;
    // Rounded half away from zero to the given number of decimals (0..4).
    Money rounded(int decimals) const;

    // Text with a decimal point and four decimals ("-1234.5600"): for logs and tests.
    QString toPlainString() const;

    // Reads "1.234,56", "1234,56", "-0,5", "1234" (Brazilian separators: the point groups
    // thousands, the comma starts the decimals). More than four decimals, letters or
    // misplaced separators give no value.
    static std::optional<Money> parse(const QString &text);

private:
    std::int64_t units_ = 0;
};

} // namespace zeltra

Q_DECLARE_METATYPE(zeltra::Money)
