#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How names found on this machine become names stored in an archive, and how stored names
// become files to restore.
//
// Stored names are the full paths of a case-insensitive file system, lower-cased, with "\"
// between folders ("c:\dados\dados.mdb" from the old Windows program). On this machine a
// path such as "/home/ana/Dados/Dados.mdb" is stored as "\home\ana\dados\dados.mdb", so
// that a Windows reader finds its file part after the last "\" as it always did.
namespace zeltra::backup {

// The stored name of a file of this machine.
QString storedName(const QString &localPath);

// True when the file name matches the mask of the directory search: "*" any run of
// characters, "?" exactly one, letter case ignored; "*.*" matches every name, also one
// without a dot, as it always has on Windows.
bool matchesMask(const QString &fileName, const QString &mask);

// The path of parts below folder, each part matched without regard to letter case onto
// an entry that already exists (an exact match first, then the first in name order), so
// that the stored "dados.mdb" restores onto an existing "Dados.mdb" on a case-sensitive
// file system. Parts with no existing match are taken as they are.
QString resolveExisting(const QString &folder, const QStringList &parts);

// The file a stored name restores to in the target folder:
//   - the target folder and the stored name's file part, after its last "\" or "/";
//   - with fullPath, the target folder and the stored path below its root (drive letter,
//     colon and backslash; or a leading backslash; or a server share).
// nullopt when there is no target folder, or the name would leave it or names no file: a
// ".." part, a path that starts again at a root or a drive after its own root, an empty
// file part, a NUL character. Such a name is refused, never written anywhere.
std::optional<QString> restoreTarget(const QString &stored, const QString &targetFolder, bool fullPath);

// A stored name as a terminal may show it: control characters (escape sequences, line
// breaks, the tab that separates columns) and invisible format characters written as
// "\t", "\n", "\r" or "\xNN", so that a name read from an archive can neither drive the
// terminal nor forge a line.
QString printableName(const QString &name);

} // namespace zeltra::backup
