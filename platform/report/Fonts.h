#pragma once

#include "report/Layout.h"

#include <QFont>
#include <QString>

#include <stdexcept>

namespace zeltra::report {

// The documents' font names are served by the Liberation faces shipped with the program
// (metric-compatible with the names the layouts use), loaded from their files and mapped
// here: never by the system's font substitution, which would give other widths.
struct FontsMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The folder of the font files; by default "fontes" beside the executable.
void setFontFolder(const QString &folder);
QString fontFolder();

// Loads the faces once. Throws FontsMissing, with a message for the user, when a file is
// missing or unreadable; printing then stops.
void loadFonts();

// The face of a layout font at the given size in points.
QFont qtFont(const Font &font, double points);

// The face of the whole interface: Liberation Sans, the documents' sans face, loaded from the
// same files. The forms are laid out for it, so the machine's font settings must not choose it
// (with few fonts installed, the system's "sans-serif" may well be a typewriter face).
inline const QString kInterfaceFamily = QStringLiteral("Liberation Sans");

// Loads the interface face from the font folder and makes it the application's font, at the
// size the platform gives. When its files are missing or damaged the interface takes the
// nearest proportional face the system has, and the message for the user is returned;
// otherwise an empty text.
QString useInterfaceFace();

} // namespace zeltra::report
