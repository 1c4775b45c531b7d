#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page of the old Windows installations. Configuration files
// and backup archives written there carry their text in it, whatever the
// machine reading them now.
namespace zeltra::text {

QString fromWindows1252(const QByteArray &bytes);

// Characters outside the code page become '?', as the Windows conversion does.
QByteArray toWindows1252(const QString &text);

// True when every character of the text has a place in the code page.
bool fitsWindows1252(const QString &text);

} // namespace zeltra::text
