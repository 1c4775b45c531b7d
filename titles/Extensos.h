#pragma once

#include "Money.h"

#include <QString>

// The amount of money written out in words, as the printed documents state it:
// upper-case Portuguese without accents ("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E
// CINQUENTA E SEIS CENTAVOS").
namespace zeltra {

// One group of three decimal digits in words: "100" gives "CEM", "121" "CENTO E VINTE E UM",
// "015" "QUINZE"; "000" and any text that is not exactly three digits give the empty text.
QString ExtensoCentena(const QString &grupo);

// The amount in reais, rounded half away from zero to cents; the sign is ignored.
// Zero (also an amount that rounds to zero) gives "ZERO". Exact over the whole range of
// Money, trillions included.
QString Extenso(Money valor);

} // namespace zeltra
