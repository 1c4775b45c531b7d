#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zeltra::data {

// When the database of a folder was last backed up. It is kept beside the database, in
// "UltimoBackup.ini" of its folder, so that it belongs to that database whichever program or
// configuration uses it: a backup from the program's window and one from the nightly tool both
// count.
std::optional<QDateTime> ultimoBackup(const QString &pastaBanco);

// Records a backup of the folder's database that succeeded, made at that moment; a later one
// already recorded stays. False when it cannot be written (the backup itself is not affected).
bool registraBackup(const QString &pastaBanco, const QDateTime &quando);

} // namespace zeltra::data
