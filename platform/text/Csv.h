#pragma once

#include "text/Controls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of values separated by semicolons, as spreadsheets in Brazil read them: UTF-8
// with its byte-order mark, lines ended by CR LF, fields quoted when they must be.
namespace zeltra::csv {

inline constexpr char kSeparador = ';';

// The byte-order mark that tells spreadsheets the file is UTF-8.
QByteArray marcaUtf8();

// A field as it goes into the file: quoted, with its quotes doubled, when it holds the
// separator, a quote or a line break.
QString campo(const QString &valor);

// A free text as a field, without control characters: a note (Lines::Multi) keeps its line
// breaks, inside the quotes, and spreadsheets show it on several lines in its cell. One that a
// spreadsheet would take for a formula (it starts with =, +, -, @, a tab or a carriage return,
// blanks and line breaks before them counting as nothing) is kept as text by a leading
// apostrophe.
QString campoTexto(const QString &texto, text::Lines linhas = text::Lines::Single);

// The fields (already made by campo or campoTexto) as one line of the file, in UTF-8.
QByteArray linha(const QStringList &campos);

} // namespace zeltra::csv
