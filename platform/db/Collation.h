#pragma once

#include <QString>

namespace zeltra::db {

// Portuguese ordering and matching, the same on every machine:
//  - the collation PTBR orders "Água Boa" with "Agua", "São" after "Santos", ignoring
//    letter case and accents first and breaking ties by the exact text;
//  - the function semacento(text) gives the text without accents and in lower case, so
//    that a prefix typed as "sao" or "JOSE" finds "São Paulo" and "José".
// (Each engine provides them under these names: db/sqlite/, db/postgres/.)

// One UTF-16 code unit in lower case without its accent: the unit of both.
char16_t foldedUnit(char16_t c);

// Lower case without accents ("Ação" -> "acao"); other characters are kept.
QString foldAccentsAndCase(const QString &text);

// Typed text made into a piece of a LIKE pattern over semacento(): lower case without accents,
// its own "%", "_" and "\" matched literally (the statement says ESCAPE '\').
QString likeLiteral(const QString &text);

// Three-way comparison under PTBR.
int comparePortuguese(const QString &a, const QString &b);

} // namespace zeltra::db
