/*
 * Builds and parses a reference archive byte layout for tests, with every integer written as
 * 32-bit little-endian. The header holds a length-prefixed title, the total content size and the
 * file count. Each file follows as a length-prefixed name and a stamp, then one or more "EC2"
 * sequences of chunks, each sequence closed by a zero length. A zero in name position ends the
 * archive. When a size limit is set, write() splits content across volumes with a NEXT:DISK
 * record. read() walks them with one cursor (volume, at) and reports records, chunks,
 * continuations and the first error.
 */
#include "ReferenceArchive.h"

#include <zlib.h>

namespace reference {
namespace {

// Size of one uncompressed chunk and of the buffer compressed output must fit in. It also bounds a
// stored chunk length in either sign.
constexpr qint64 kChunk = 16384;

// Lowest byte first, so 258 gives 02 01 00 00.
QByteArray int32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray withLength(const QByteArray &text)
{
    return int32(qint32(text.size())) + text;
}

// The stored form of one chunk: its zlib stream when that fits in 16384 bytes, else the
// bytes themselves with a negative length.
QByteArray chunkBytes(const QByteArray &data, int level)
{
    // compress2 fails with Z_BUF_ERROR when its output would exceed kChunk, which is how
    // incompressible data falls back to the raw form.
    QByteArray out(kChunk, '\0');
    uLongf outSize = kChunk;
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &outSize,
                             reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level);
    if (rc == Z_OK)
        return int32(qint32(outSize)) + out.left(qsizetype(outSize));
    return int32(-qint32(data.size())) + data;
}

class Writer {
public:
    explicit Writer(const WriterOptions &o) : options(o) { volumes.append(QByteArray()); }

    void add(const QByteArray &bytes) { volumes.last() += bytes; }

    // A volume size of 0 means one unlimited volume. Otherwise room is kept for one worst-case
    // chunk of 4 + 16384 bytes plus closing records: with volumeSize 100000, no chunk starts once
    // the volume holds 83516 bytes. Only chunks check this, not names or the header.
    bool full() const
    {
        return options.volumeSize != 0 && volumes.last().size() >= options.volumeSize - kChunk - 100;
    }

    void file(const File &f)
    {
        add(withLength(f.name) + int32(f.stamp));
        qint64 at = 0;
        // The do-while gives an empty file one sequence holding only its zero terminator.
        do {
            // The length of 4 includes the literal's trailing NUL, so the signature is four bytes.
            add(QByteArray("EC2", 4));
            while (at < f.content.size() && !full()) {
                add(chunkBytes(f.content.mid(at, kChunk), options.zlibLevel));
                at += kChunk;
            }
            add(int32(0));
            if (at < f.content.size()) {
                // Names the volume about to be created, e.g. "NEXT:DISK002" while one exists. The
                // next sequence starts there without repeating the name or stamp.
                const QByteArray next = "NEXT:DISK" + QByteArray::number(volumes.size() + 1).rightJustified(3, '0');
                add(withLength(next));
                volumes.append(QByteArray());
            }
        } while (at < f.content.size());
    }

    WriterOptions options;
    QList<QByteArray> volumes;
};

class Reader {
public:
    explicit Reader(const QList<QByteArray> &v) : volumes(v) {}

    // Reads never cross into the next volume; only a continuation record moves the cursor there.
    bool has(qint64 n) const { return n >= 0 && at + n <= volumes[volume].size(); }

    bool int32(qint32 &v)
    {
        if (!has(4))
            return false;
        quint32 u = 0;
        for (int i = 0; i < 4; ++i)
            u |= quint32(quint8(volumes[volume][at + i])) << (8 * i);
        at += 4;
        v = qint32(u);
        return true;
    }

    bool bytes(qint64 n, QByteArray &out)
    {
        if (!has(n))
            return false;
        out = volumes[volume].mid(at, n);
        at += n;
        return true;
    }

    // Appends each chunk's decoded bytes to the record and logs its stored length, decoded size
    // and volume. A zero length ends the sequence with true; any failure sets error and returns
    // false.
    bool sequence(RecordSeen &r, QByteArray &error)
    {
        QByteArray sig;
        if (!bytes(4, sig) || sig != QByteArray("EC2", 4))
            return (error = "signature"), false;
        ++r.sequences;
        for (;;) {
            qint32 length = 0;
            if (!int32(length))
                return (error = "chunk length"), false;
            if (length == 0)
                return true;
            QByteArray data;
            // Bounds are checked before reading, so a corrupt length can't request more than 16384
            // bytes.
            if (length < -kChunk || length > kChunk || !bytes(qAbs(qint64(length)), data))
                return (error = "chunk data"), false;
            if (length < 0) {
                r.chunks.append({length, data.size(), volume});
                r.content += data;
                continue;
            }
            QByteArray out(kChunk, '\0');
            uLongf size = kChunk;
            // A chunk inflating past 16384 bytes fails here as "zlib".
            if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                           reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size())) != Z_OK)
                return (error = "zlib"), false;
            r.chunks.append({length, qsizetype(size), volume});
            r.content += out.left(qsizetype(size));
        }
    }

    QList<QByteArray> volumes;
    int volume = 0;
    qint64 at = 0;
};

} // namespace

QList<QByteArray> write(const QList<File> &files, const WriterOptions &options)
{
    Writer w(options);
    qint64 total = 0;
    for (const File &f : files)
        total += f.content.size();
    // The total is summed before any file is written and narrowed to 32 bits.
    w.add(withLength(options.title) + int32(qint32(total)) + int32(qint32(files.size())));
    for (const File &f : files)
        w.file(f);
    // The zero in name position that read() stops at.
    w.add(int32(0));
    return w.volumes;
}

ArchiveSeen read(const QList<QByteArray> &volumes)
{
    ArchiveSeen seen;
    Reader r(volumes);
    qint32 titleLength = 0;
    if (!r.int32(titleLength) || !r.bytes(titleLength, seen.title) || !r.int32(seen.totalSize)
        || !r.int32(seen.fileCount)) {
        seen.error = "header";
        return seen;
    }
    for (;;) {
        qint32 nameLength = 0;
        QByteArray name;
        if (!r.int32(nameLength)) {
            seen.error = "end of data";
            return seen;
        }
        if (nameLength == 0)
            break;
        if (!r.bytes(nameLength, name)) {
            seen.error = "name";
            return seen;
        }
        // Continuation records share the length-prefixed form of names, so only this prefix tells
        // them apart.
        if (name.startsWith("NEXT:DISK")) {
            seen.continuations.append(name);
            // The record must end its volume exactly and a further volume must exist. The resumed
            // sequence is added to the last record.
            if (r.at != r.volumes[r.volume].size() || r.volume + 1 >= r.volumes.size()) {
                seen.error = "continuation";
                return seen;
            }
            ++r.volume;
            r.at = 0;
            if (!seen.records.isEmpty() && !r.sequence(seen.records.last(), seen.error))
                return seen;
            continue;
        }
        RecordSeen record;
        record.name = name;
        const bool good = r.int32(record.stamp) && r.sequence(record, seen.error);
        // A failed record is still kept to show how far it got. A failed stamp read leaves error
        // empty, hence "stamp".
        seen.records.append(record);
        if (!good) {
            if (seen.error.isEmpty())
                seen.error = "stamp";
            return seen;
        }
    }
    seen.endMarker = true;
    // Success needs the cursor at the very end of the last volume.
    seen.ok = r.volume == r.volumes.size() - 1 && r.at == r.volumes.last().size();
    if (!seen.ok)
        seen.error = "bytes after the end marker";
    return seen;
}

} // namespace reference
