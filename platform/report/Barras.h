#pragma once

#include <QString>

#include <vector>

// The geometry of the two symbols the report engine draws from a field: Interleaved 2 of 5
// (the bank slips' barcode) and QR. Both as vector shapes, so that they print sharp at any
// resolution.
namespace zeltra::report {

// A bar or a run of dark modules: where it starts and how wide it is, along one row.
struct Faixa {
    double inicio = 0, largura = 0;
};

// The narrow elements of an Interleaved 2 of 5 symbol of that many digits: start (4),
// 18 per pair of digits (three narrow and two wide elements each, wide being 3 narrow),
// stop (wide bar, narrow space, narrow bar: 5).
int modulosI25(int digitos);

// The bars of the digits spread over `largura` millimetres, from 0; none when the text is not
// an even number of digits.
std::vector<Faixa> barrasI25(const QString &digitos, double largura);

// The dark modules of a QR symbol of the text (UTF-8 bytes, error correction level M), a row
// of runs per row of modules, in modules; none when the text does not fit a QR symbol.
struct ModulosQr {
    int lado = 0;    // modules per side, without the quiet zone
    std::vector<std::vector<Faixa>> linhas;
};
ModulosQr modulosQr(const QString &texto);

} // namespace zeltra::report
