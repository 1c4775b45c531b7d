#include "UserFolders.h"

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

} // namespace zeltra::userfolders
