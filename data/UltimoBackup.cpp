/*
 * Keeps the moment of a folder's last successful backup as an ISO date string, under key Ultimo of
 * section Backup in UltimoBackup.ini beside the database. Reading gives nothing when the entry is
 * missing or cannot be parsed. Writing only moves the moment forward.
 */
#include "UltimoBackup.h"

#include "IniFile.h"

#include <QDir>

namespace zeltra::data {
namespace {

const QString kSecao = QStringLiteral("Backup");
const QString kChave = QStringLiteral("Ultimo");

IniFile registro(const QString &pastaBanco)
{
    return IniFile(QDir(pastaBanco).filePath(QStringLiteral("UltimoBackup.ini")));
}

} // namespace

std::optional<QDateTime> ultimoBackup(const QString &pastaBanco)
{
    const QDateTime quando = QDateTime::fromString(registro(pastaBanco).readString(kSecao, kChave), Qt::ISODate);
    return quando.isValid() ? std::optional<QDateTime>(quando) : std::nullopt;
}

bool registraBackup(const QString &pastaBanco, const QDateTime &quando)
{
    const std::optional<QDateTime> anterior = ultimoBackup(pastaBanco);
    // An equal or earlier moment counts as already recorded and succeeds without writing.
    if (anterior && *anterior >= quando)
        return true;
    try {
        registro(pastaBanco).writeString(kSecao, kChave, quando.toString(Qt::ISODate));
        return true;
    } catch (const IniFileError &) {
        return false;
    }
}

} // namespace zeltra::data
