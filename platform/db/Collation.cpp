/*
 * Folds UTF-16 text to lower case without accents, using a table built once for U+0000 to U+024F
 * and QChar::toLower above that range. It also compares two strings by their folded units first
 * and by their raw code units after that. fold, compareUtf16 and foldedUnit use the same table and
 * the same fallback, so folding a string, comparing two strings and folding one unit agree unit by
 * unit.
 */
#include "db/Collation.h"

#include <array>

namespace zeltra::db {
namespace {

// Folded form of every character up to U+024F (Latin-1 and Latin Extended-A and -B),
// worked out once from Unicode decomposition.
const std::array<char16_t, 0x250> &foldTable()
{
    // The table is built on first use. A character with a canonical decomposition keeps only its
    // first unit, so U+00E3 keeps 'a' and drops its combining tilde. Compatibility decompositions
    // are left as they are, and every entry is then lower-cased.
    static const std::array<char16_t, 0x250> table = [] {
        std::array<char16_t, 0x250> t{};
        for (char16_t c = 0; c < 0x250; ++c) {
            QChar ch(c);
            const QString decomposed = ch.decomposition();
            if (!decomposed.isEmpty() && ch.decompositionTag() == QChar::Canonical)
                ch = decomposed.at(0);
            t[c] = ch.toLower().unicode();
        }
        return t;
    }();
    return table;
}

QString fold(const char16_t *data, qsizetype size)
{
    const auto &table = foldTable();
    QString out(size, Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        // Each unit is folded on its own, so the output has the same length as the input and
        // surrogate halves pass through toLower one at a time.
        o[i] = c < table.size() ? QChar(table[c]) : QChar(c).toLower();
    }
    return out;
}

int compareUtf16(const char16_t *a, qsizetype na, const char16_t *b, qsizetype nb)
{
    const auto &table = foldTable();
    const qsizetype n = std::min(na, nb);
    // Folded units decide first: "São" against "Santos" compares 'o' with 'n' at index 2, so São
    // sorts after Santos.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i] < table.size() ? table[a[i]] : QChar(a[i]).toLower().unicode();
        const char16_t cb = b[i] < table.size() ? table[b[i]] : QChar(b[i]).toLower().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // On a folded tie over the shared length, the shorter string sorts first.
    if (na != nb)
        return na < nb ? -1 : 1;
    // Only strings of equal length with equal folded units reach this point, such as "Água" and
    // "agua". The raw units then give them a fixed order, so 0 means the two texts are identical.
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

QString foldAccentsAndCase(const QString &text)
{
    return fold(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
}

QString likeLiteral(const QString &text)
{
    QString literal;
    for (QChar c : foldAccentsAndCase(text)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            literal += QLatin1Char('\\');
        literal += c;
    }
    return literal;
}

int comparePortuguese(const QString &a, const QString &b)
{
    return compareUtf16(reinterpret_cast<const char16_t *>(a.utf16()), a.size(),
                        reinterpret_cast<const char16_t *>(b.utf16()), b.size());
}

char16_t foldedUnit(char16_t c)
{
    const auto &table = foldTable();
    return c < table.size() ? table[c] : QChar(c).toLower().unicode();
}

} // namespace zeltra::db
