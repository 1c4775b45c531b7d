#pragma once

#include <QString>

#include <vector>

// The check digits of the bank slips: modulo 10 and modulo 11 over a string of digits, with
// the weights and the mapping of the remainder that each bank's layout names.
namespace zeltra::banks {

// Modulo 10 with weights 2, 1, 2, ... from the right, the digits of each product summed:
// 10 minus the sum's last digit, 0 when that is 10.
int modulo10(const QString &digitos);

// What a modulo 11 gives for each remainder of the weighted sum divided by 11.
enum class RestoModulo11 {
    Febraban,       // 11 - r; 0, 10 and 11 give 1 (the barcode's general digit, never 0)
    ZeroAcimaDe9,   // 11 - r; 10 and 11 give 0
    RestoZeroOuUm,  // r 0 or 1 gives 0; otherwise 11 - r
    Bradesco,       // r 0 gives 0, r 1 gives P; otherwise 11 - r
};

struct Modulo11 {
    // Applied in turn from the rightmost digit leftwards, or from the leftmost rightwards,
    // starting over when they run out.
    std::vector<int> pesos;
    bool daEsquerda = false;
    RestoModulo11 resto = RestoModulo11::Febraban;
};

// The weights 2, 3, ..., maior.
Modulo11 pesosDoisA(int maior, RestoModulo11 resto);

// The check digit: one character, "P" only for Bradesco's remainder 1.
QString digitoModulo11(const QString &digitos, const Modulo11 &regra);

bool soDigitos(const QString &texto);

} // namespace zeltra::banks
