#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zeltra::backup {

// Writes one volume, counting its bytes. A failed write is remembered, and closing
// flushes and reports whether everything reached the file.
class VolumeWriter {
public:
    bool create(const QString &path);   // truncates an existing file
    void writeInt32(qint32 value);
    void write(const void *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    qint64 position() const { return position_; }
    bool failed() const { return failed_; }
    bool isOpen() const { return file_.isOpen(); }
    bool close();

private:
    QFile file_;
    qint64 position_ = 0;
    bool failed_ = false;
};

// Reads one volume. Every read checks what is left of the volume first, so that a length
// read from a damaged or hostile archive is refused before anything is allocated for it.
class VolumeReader {
public:
    bool open(const QString &path);
    void close() { file_.close(); }
    qint64 left() const { return size_ - file_.pos(); }
    bool readInt32(qint32 &value);
    bool read(void *data, qint64 size);
    bool readBytes(QByteArray &bytes, qint64 size);
    bool skip(qint64 size);

    enum class Outcome { Read, Short, Invalid };
    // The signature that opens a chunk sequence: Invalid when other bytes stand there.
    Outcome readSignature();
    // The length of the next chunk, 0 for the terminator: Invalid when no chunk can have it.
    Outcome readChunkLength(qint32 &length);

private:
    QFile file_;
    qint64 size_ = 0;
};

} // namespace zeltra::backup
