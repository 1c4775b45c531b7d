#pragma once

#include "TemporaryFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace zeltra::backup {

// Writes the volumes of a new archive, counting the bytes of each. A failed write is
// remembered, and closing a volume flushes it and reports whether everything reached it.
//
// Each volume is written under a temporary name beside its own (see TemporaryFile), and the
// volumes take their places only once the whole archive is written: until then, and whatever
// becomes of the backup (a full disk, a stop, a kill), an archive that was there stays as it
// was. Volumes not put in place are removed with the writer; those a killed backup of the same
// archive left are removed when the first volume is created.
class VolumeWriter {
public:
    VolumeWriter() = default;
    ~VolumeWriter();
    VolumeWriter(const VolumeWriter &) = delete;
    VolumeWriter &operator=(const VolumeWriter &) = delete;

    bool create(const QString &path);   // the volume's own name
    void writeInt32(qint32 value);
    void write(const void *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    qint64 position() const { return position_; }
    bool failed() const { return failed_; }
    bool close();
    // Puts every volume written in its place, the first one last, each taking over the mode
    // and owner of the file it replaces. False when one cannot be put in place.
    bool putInPlace();

private:
    struct Volume {
        std::unique_ptr<TemporaryFile> temporary;
        QString path;
    };

    QFile file_;
    std::vector<Volume> volumes_;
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
