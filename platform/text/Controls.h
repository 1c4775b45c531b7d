#pragma once

#include <QChar>
#include <QString>

// Characters that have no business in a record, a printed page or an exported file: control
// characters (a NUL that ends the text early for C code, a bell, an escape that starts a
// terminal's or a printer's command, a backspace) and the direction overrides and isolates
// that make a text read otherwise than it is stored.
namespace zeltra::text {

// A control character (Unicode category Cc) or a direction override or isolate
// (U+202A–U+202E, U+2066–U+2069).
bool isControl(QChar c);

// Whether the text is one line (a name, an address) or may hold the user's line breaks
// (a note).
enum class Lines { Single, Multi };

// The text without control characters. A control that separates words (tab, vertical tab,
// form feed, next line, and in a single-line text a line break, CR LF counting as one) becomes
// a blank, so that the words stay apart; a note keeps its CR and LF as they are. Every other
// control character goes.
QString withoutControls(const QString &text, Lines lines = Lines::Single);

// Whether a backslash in the text is written doubled, so that the escapes can be read back.
enum class Backslash { AsIs, Doubled };

// The text shown as it is stored, on one line: tab, line feed and carriage return as \t, \n,
// \r, and every other control or format character (direction overrides among them) as \xHH,
// so that a name or a value cannot move a terminal's cursor or turn the text around.
QString escapedControls(const QString &text, Backslash backslash = Backslash::AsIs);

} // namespace zeltra::text
