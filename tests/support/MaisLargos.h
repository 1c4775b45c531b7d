#pragma once

#include <QString>

#include <cstdint>

// The widest values the registers accept, field by field, for the tests that show every column,
// cell and printed box its widest value.
namespace mais_largos {

// A text of n characters as a user types a long name: words of ten capitals, the alphabet over
// and over.
inline QString texto(int n)
{
    QString t;
    for (int i = 0; i < n; ++i)
        t += i % 11 == 10 ? QLatin1Char(' ') : QLatin1Char(char('A' + (i - i / 11) % 26));
    return t;
}

// A whole-number column (title number, installment): 32 bits, with its sign.
inline constexpr std::int64_t kInteiro = -2147483647 - 1;
// An installment's number, as the plans number them.
inline constexpr std::int64_t kParcela = 2147483647;
// An invoice number: eight digits.
inline constexpr std::int64_t kNota = 99999999;
// An amount: fourteen whole digits and the cents, with its sign; in ten-thousandths.
inline constexpr std::int64_t kValor = -999999999999999900LL;
inline const char *const kValorTexto = "-99.999.999.999.999,99";
// The masked fields, filled.
inline const char *const kFone = "(99) 9999-9999";
inline const char *const kCelular = "(99) 99999-9999";
inline const char *const kCnpj = "99.999.999/9999-99";
inline const char *const kCepCliente = "99999-999";
inline const char *const kCepEmpresa = "99.999-999";

} // namespace mais_largos
