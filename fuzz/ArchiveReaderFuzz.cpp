// Feeds arbitrary bytes to the archive reader: a restore into a scratch folder and a
// listing. Pieces of the input separated by "#VOL#" become the further volumes, so that
// continuation records are followed too. Whatever the bytes, the reader must end with an
// error or a result, idle, and with nothing written outside its target folder.
#include "ArchiveFormat.h"
#include "ArchiveListing.h"
#include "backup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace zeltra::backup;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// "#VOL#" separates the volumes within one input.
QList<QByteArray> volumesOf(const QByteArray &input)
{
    static const QByteArray kSeparator("#VOL#");
    QList<QByteArray> volumes;
    qsizetype from = 0;
    for (qsizetype at = input.indexOf(kSeparator); at >= 0; at = input.indexOf(kSeparator, from)) {
        volumes.append(input.mid(from, at - from));
        from = at + kSeparator.size();
    }
    volumes.append(input.mid(from));
    return volumes;
}

void restore(const QString &archive, const QString &target, size_t variant)
{
    TBackupFile component;
    component.setWorkerThreads(variant % 2 == 0 ? 0 : 1);
    component.RestoreFullPath = variant / 2 % 2 == 1;
    component.RestoreMode = variant / 4 % 3 == 2 ? rmNewer : rmAll;
    component.OnError = [](TBackupFile &, int, const QString &) {};
    component.OnNeedDisk = [&archive](TBackupFile &, quint16 disk, bool &goOn) {
        goOn = QFileInfo::exists(volumeFileName(archive, disk));
    };
    try {
        component.Restaurar(archive, target);
    } catch (const BackupError &) {
    }
    if (component.Busy())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch;
    const QDir dir(scratch.path());
    const QString archive = dir.filePath(QStringLiteral("X.bkp"));
    const QList<QByteArray> volumes = volumesOf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (qsizetype i = 0; i < volumes.size() && i < 5; ++i)
        writeFile(i == 0 ? archive : volumeFileName(archive, int(i + 1)), volumes[i]);

    restore(archive, dir.filePath(QStringLiteral("alvo/interno")), size);
    try {
        listArchive(archive);
    } catch (const BackupError &) {
    }

    // Only the volumes and the target folder may be there.
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry != QLatin1String("alvo") && !entry.startsWith(QLatin1String("X.")))
            std::abort();
    }
    const QDir outer(dir.filePath(QStringLiteral("alvo")));
    if (outer.exists() && outer.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                              != QStringList{QStringLiteral("interno")})
        std::abort();
    QDir(dir.filePath(QStringLiteral("alvo"))).removeRecursively();
    for (const QString &entry : dir.entryList({QStringLiteral("X.*")}, QDir::Files))
        QFile::remove(dir.filePath(entry));
    return 0;
}
