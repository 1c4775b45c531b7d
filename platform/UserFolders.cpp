/*
 * Builds per-user paths from Qt's standard locations; none of these functions creates a folder or
 * checks that it exists, apart from documentsFolder.
 */
#include "UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zeltra::userfolders {

QString configFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zeltra/zeltra.conf");
}

QString databaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zeltra/Dados");
}

QString backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zeltra/Backups");
}

QString documentsFolder()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents location that is not an existing folder falls back to the home folder.
    return QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}

} // namespace zeltra::userfolders
