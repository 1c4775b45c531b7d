#include "BackupTestSupport.h"

#include "ArchiveFormat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace backup_testing {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void touch(const QString &path, const QDateTime &time)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool waitUntilStopped(qint64 pid)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        // The state follows the command's name, in parentheses: "T" when stopped.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.mid(stat.lastIndexOf(')') + 2, 1) == "T")
            return true;
        QThread::msleep(5);
    }
    return false;
}

QProcessEnvironment stoppingAt(const QString &step)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELTRA_BKP_PARADA"), step);
    return environment;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(generator.generate() & 0xFF);
    return bytes;
}

QByteArray textBytes(qsizetype size)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < size; ++line)
        bytes += "Duplicata " + QByteArray::number(line) + ";Cliente " + QByteArray::number(line % 97)
                 + ";Vencimento 10/0" + QByteArray::number(line % 9 + 1) + "/2024;Valor 1.234,56\r\n";
    bytes.truncate(size);
    return bytes;
}

QList<QByteArray> readVolumes(const QString &firstVolume)
{
    QList<QByteArray> volumes{readFile(firstVolume)};
    for (int n = 2; QFileInfo::exists(zeltra::backup::volumeFileName(firstVolume, n)); ++n)
        volumes.append(readFile(zeltra::backup::volumeFileName(firstVolume, n)));
    return volumes;
}

void writeVolumes(const QString &firstVolume, const QList<QByteArray> &volumes)
{
    for (qsizetype i = 0; i < volumes.size(); ++i)
        writeFile(i == 0 ? firstVolume : zeltra::backup::volumeFileName(firstVolume, int(i + 1)), volumes[i]);
}

QByteArray int32(qint32 value)
{
    QByteArray bytes;
    zeltra::backup::appendInt32(bytes, value);
    return bytes;
}

void recordErrors(zeltra::backup::TBackupFile &component, ErrorsSeen &errors)
{
    component.OnError = [&errors](zeltra::backup::TBackupFile &, int code, const QString &message) {
        errors.codes.append(code);
        errors.messages.append(message);
    };
}

BackupFixture::BackupFixture()
{
    recordErrors(component, errors);
}

QString BackupFixture::makeFile(const QString &name, const QByteArray &content)
{
    const QString p = path(name);
    writeFile(p, content);
    return p;
}

} // namespace backup_testing
