#pragma once

#include <QString>

namespace zeltra::banks {

// The text in printable ASCII, as bank files and Pix payloads take it: accents dropped
// ("São João" → "Sao Joao", "ª" → "a"), control characters as blanks, anything else outside
// ASCII as a blank.
QString asciiSemAcentos(const QString &texto);

} // namespace zeltra::banks
