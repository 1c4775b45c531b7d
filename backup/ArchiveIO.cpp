#include "ArchiveIO.h"

#include "ArchiveFormat.h"
#include "FileReplace.h"

#include <QFileInfo>

#include <algorithm>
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
}

namespace {

// The names of the volumes of the archive whose first volume is `firstVolume`.
std::function<bool(const QString &)> volumeNamesOf(const QString &firstVolume)
{
    const QString first = QFileInfo(firstVolume).fileName();
    const QString further = QFileInfo(volumeFileName(firstVolume, 2)).fileName().chopped(3);
    return [first, further](const QString &name) {
        if (name == first)
            return true;
        if (name.size() != further.size() + 3 || !name.startsWith(further))
            return false;
        return std::all_of(name.end() - 3, name.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    };
}

} // namespace

bool VolumeWriter::create(const QString &path)
{
    file_.close();
    position_ = 0;
    if (volumes_.empty())
        removeLeftTemporaries(QFileInfo(path).absolutePath(), volumeNamesOf(path));
    auto temporary = std::make_unique<TemporaryFile>();
    failed_ = !temporary->create(path) || !temporary->openForWriting(file_);
    if (!failed_)
        volumes_.push_back({std::move(temporary), path});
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
    while (!volumes_.empty()) {
        Volume &last = volumes_.back();
        if (!replaceFileAtomically(last.temporary->path(), last.path))
            return false;
        last.temporary->placed();
        volumes_.pop_back();
    }
    return true;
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
