#pragma once

#include "backup.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace backup_testing {

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// Sets the file's last-write time.
void touch(const QString &path, const QDateTime &time);

// Bytes that do not compress (the same for the same seed), and bytes that do.
QByteArray randomBytes(qsizetype size, quint32 seed = 1);
QByteArray textBytes(qsizetype size);

// The volumes of an archive: the first one and every further one beside it, in order.
QList<QByteArray> readVolumes(const QString &firstVolume);
// Writes volumes under the first volume's name and the names that follow it.
void writeVolumes(const QString &firstVolume, const QList<QByteArray> &volumes);

QByteArray int32(qint32 value);

// The names of the files of a folder, hidden ones too, in name order.
QStringList filesOf(const QString &folder);

// Waits until the process has stopped itself (SIGSTOP); false when it does not within a minute.
bool waitUntilStopped(qint64 pid);

// The environment of a zeltra-bkp run that stops itself at a step of writing, as a kill would
// stop it ("temporario", "bloco", "completo"; with ":pausa", paused instead).
QProcessEnvironment stoppingAt(const QString &step);

// What an operation reported through OnError.
struct ErrorsSeen {
    QList<int> codes;
    QStringList messages;
};

// Records the component's errors instead of showing them.
void recordErrors(zeltra::backup::TBackupFile &component, ErrorsSeen &errors);

// A fresh folder for each test, and a component whose errors are recorded.
class BackupFixture : public ::testing::Test {
protected:
    BackupFixture();

    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes a file below the folder (making its folders) and returns its path.
    QString makeFile(const QString &name, const QByteArray &content);

    QTemporaryDir dir;
    zeltra::backup::TBackupFile component;
    ErrorsSeen errors;
};

} // namespace backup_testing
