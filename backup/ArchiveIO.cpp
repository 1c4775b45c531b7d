#include "ArchiveIO.h"

#include "ArchiveFormat.h"
#include "FileReplace.h"

#include <QTemporaryFile>

#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace zeltra::backup {
namespace {

bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    // A file that cannot be synced (a pipe, say) has nothing waiting in a cache either.
    return ::fsync(file.handle()) == 0 || errno == EINVAL;
#endif
}

} // namespace

VolumeWriter::~VolumeWriter()
{
    file_.close();
    removeTemporaries();
}

bool VolumeWriter::create(const QString &path)
{
    file_.close();
    position_ = 0;
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(false);
    failed_ = !temporary.open();
    if (failed_)
        return false;
    volumes_.append({temporary.fileName(), path});
    temporary.close();
    file_.setFileName(volumes_.last().temporary);
    failed_ = !file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return !failed_;
}

void VolumeWriter::writeInt32(qint32 value)
{
    QByteArray bytes;
    appendInt32(bytes, value);
    write(bytes);
}

void VolumeWriter::write(const void *data, qint64 size)
{
    if (failed_)
        return;
    if (file_.write(static_cast<const char *>(data), size) != size)
        failed_ = true;
    position_ += size;
}

// A volume is on its disk before the next one is asked for (the user may take the disk
// out then), and the archive before the backup calls itself complete.
bool VolumeWriter::close()
{
    if (!file_.isOpen())
        return !failed_;
    if (!file_.flush() || !syncToDisk(file_))
        failed_ = true;
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        failed_ = true;
    return !failed_;
}

bool VolumeWriter::putInPlace()
{
    if (!close())
        return false;
    // The first volume last: until it is in place, no restore starts from the new volumes.
    while (!volumes_.isEmpty()) {
        if (!replaceFileAtomically(volumes_.last().temporary, volumes_.last().path))
            return false;
        volumes_.removeLast();
    }
    return true;
}

void VolumeWriter::removeTemporaries()
{
    for (const Volume &volume : std::as_const(volumes_))
        QFile::remove(volume.temporary);
    volumes_.clear();
}

bool VolumeReader::open(const QString &path)
{
    file_.close();
    file_.setFileName(path);
    const bool opened = file_.open(QIODevice::ReadOnly);
    size_ = opened ? file_.size() : 0;
    return opened;
}

bool VolumeReader::readInt32(qint32 &value)
{
    char bytes[4];
    if (!read(bytes, 4))
        return false;
    value = int32At(bytes);
    return true;
}

bool VolumeReader::read(void *data, qint64 size)
{
    return size >= 0 && size <= left() && file_.read(static_cast<char *>(data), size) == size;
}

bool VolumeReader::readBytes(QByteArray &bytes, qint64 size)
{
    if (size < 0 || size > left())
        return false;
    bytes.resize(size);
    return read(bytes.data(), size);
}

bool VolumeReader::skip(qint64 size)
{
    return size >= 0 && size <= left() && file_.seek(file_.pos() + size);
}

VolumeReader::Outcome VolumeReader::readSignature()
{
    char bytes[sizeof kSignature];
    if (!read(bytes, sizeof bytes))
        return Outcome::Short;
    return std::memcmp(bytes, kSignature, sizeof bytes) == 0 ? Outcome::Read : Outcome::Invalid;
}

VolumeReader::Outcome VolumeReader::readChunkLength(qint32 &length)
{
    if (!readInt32(length))
        return Outcome::Short;
    return length == 0 || isSoundChunkLength(length) ? Outcome::Read : Outcome::Invalid;
}

} // namespace zeltra::backup
