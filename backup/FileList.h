#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zeltra::backup {

// One file to back up: where it is on this machine, and the name it is stored under.
struct ListedFile {
    QString path;
    QString name;
};

// The files that the entries of a backup list reach, in order. An entry is a file name or
// a mask ("*" and "?"), optionally followed by " /s" in any letter case to take the folders
// below the mask's folder too, their files before those of the folder itself. A file is
// listed once, however many entries reach it (names compared without regard to letter
// case), and the archive being written is never listed. With incrementalOnly, only files
// whose archive attribute is set are taken.
QList<ListedFile> expandFileList(const QStringList &entries, const QString &target, bool incrementalOnly);

// The archive attribute: set by the system when a file is written, cleared by a backup.
// Where files have no such attribute (Linux, macOS), every file counts as changed, so an
// incremental backup never leaves a file out, and clearing does nothing.
bool hasArchiveAttribute(const QString &path);
void clearArchiveAttribute(const QString &path);

} // namespace zeltra::backup
