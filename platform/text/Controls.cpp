/*
 * Strips or escapes control characters and direction marks in text. isControl decides what counts.
 * withoutControls drops those characters or turns word separators into blanks, and escapedControls
 * writes them out as visible escapes.
 */
#include "text/Controls.h"

#include <algorithm>

namespace zeltra::text {

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    // Category Cc also holds tab, LF, CR and U+0085, so withoutControls has to treat those apart.
    // The two ranges add the direction marks, which are format characters and not Cc.
    return c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Controls that separate words: tab, line feed, vertical tab, form feed, carriage return, next line.
bool separatesWords(QChar c)
{
    return (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')) || c == QChar(0x85);
}

} // namespace

QString withoutControls(const QString &text, Lines lines)
{
    // Text with nothing to strip comes back as it was, and no new string is built.
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isControl(c) || (lines == Lines::Multi && isLineBreak(c))) {
            clean += c;
        } else if (separatesWords(c)) {
            // mid gives an empty string past the end, so a CR in last place reads nothing after
            // it. "a\r\nb" gives "a b", not "a  b".
            if (c == QLatin1Char('\r') && text.mid(i + 1, 1) == QLatin1String("\n"))
                ++i;
            clean += QLatin1Char(' ');
        }
    }
    return clean;
}

QString escapedControls(const QString &text, Backslash backslash)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // The \xHH width is a minimum: U+0007 gives \x07 and U+202E gives \x202e. With
        // Backslash::AsIs a backslash passes unchanged.
        if (c == QLatin1Char('\t'))
            shown += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            shown += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QLatin1String("\\r");
        else if (c == QLatin1Char('\\') && backslash == Backslash::Doubled)
            shown += QLatin1String("\\\\");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace zeltra::text
