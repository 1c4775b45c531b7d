#pragma once

#include <QList>
#include <QString>

namespace zeltra::backup {

// One record of an archive as it stands there.
struct ArchiveRecord {
    QString name;             // the stored name, or "FILE:LIST"
    qint32 stamp = 0;         // the MS-DOS date stamp
    qint64 storedSize = 0;    // bytes of chunk data in the archive
    qint64 originalSize = 0;  // bytes of the file
    int firstVolume = 1;
    int lastVolume = 1;
};

struct ArchiveListing {
    qint64 sizeTotal = 0;
    qint32 filesTotal = 0;
    QList<ArchiveRecord> records;
};

// Reads every record of an archive, inflating its chunks to learn the original sizes,
// and writes nothing. Further volumes are looked for beside the first one. Raises
// BackupError when the archive is damaged or incomplete or a volume is missing.
ArchiveListing listArchive(const QString &firstVolume);

} // namespace zeltra::backup
