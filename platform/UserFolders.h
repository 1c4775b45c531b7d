#pragma once

#include <QString>

// Where a program installed for the whole system keeps each user's own files, by the
// desktop's conventions (the XDG base directories and the user's documents folder).
namespace zeltra::userfolders {

// "$XDG_CONFIG_HOME/zeltra/zeltra.conf", normally "~/.config/zeltra/zeltra.conf".
QString configFile();
// "$XDG_DATA_HOME/zeltra/Dados", normally "~/.local/share/zeltra/Dados".
QString databaseFolder();
// "Zeltra/Backups" in the user's documents folder ("~/Documentos" on a Brazilian desktop).
QString backupFolder();
// The user's documents folder, where files the user saves are proposed; the home folder when
// the desktop has none on disk.
QString documentsFolder();

} // namespace zeltra::userfolders
