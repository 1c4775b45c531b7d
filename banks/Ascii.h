#pragma once

#include <QString>

namespace zeltra::banks {

// The text in printable ASCII, as bank files and Pix payloads take it: accents dropped
// ("São João" → "Sao Joao", "ª" → "a"); control characters, direction marks and anything
// else outside ASCII become blanks, so that the words they stood between stay apart.
QString asciiSemAcentos(const QString &texto);

} // namespace zeltra::banks
