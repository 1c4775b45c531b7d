#pragma once

// An independent writer and reader of backup archives, written from the description of
// the format alone, to check the component against: what one writes, the other must read.
//
// An archive is a list of volumes, each a byte array. Integers are 32-bit little-endian;
// the first volume opens with title, total size and file count; records follow (name
// length and name; for a file, its date stamp and a chunk sequence "EC2\0", chunks,
// terminator 0); "NEXT:DISKnnn" ends a full volume; a name length of 0 ends the archive.

#include <QByteArray>
#include <QList>

namespace reference {

struct File {
    QByteArray name;       // as stored: "c:\\dados\\dados.mdb"
    qint32 stamp = 0;
    QByteArray content;
};

struct WriterOptions {
    QByteArray title;
    int zlibLevel = 9;
    qint64 volumeSize = 0;   // 0: one volume
};

// Writes the files the way the format lays down, cutting volumes at the volume-size limit.
QList<QByteArray> write(const QList<File> &files, const WriterOptions &options);

struct ChunkSeen {
    qint32 length = 0;
    qsizetype originalSize = 0;
    int volume = 0;        // 0 for the first volume
};

struct RecordSeen {
    QByteArray name;
    qint32 stamp = 0;
    QByteArray content;            // inflated
    QList<ChunkSeen> chunks;
    int sequences = 0;             // chunk sequences, one more for each volume it spans
};

struct ArchiveSeen {
    bool ok = false;               // every byte understood, end marker found, nothing after it
    QByteArray error;              // what was wrong when not ok
    QByteArray title;
    qint32 totalSize = 0;
    qint32 fileCount = 0;
    QList<RecordSeen> records;
    QList<QByteArray> continuations;   // the continuation names, in order
    bool endMarker = false;
};

// Reads an archive; a record cut short by the end of the bytes is kept as far as it went.
ArchiveSeen read(const QList<QByteArray> &volumes);

} // namespace reference
