#include "ArchiveListing.h"

#include "ArchiveFormat.h"
#include "ArchiveIO.h"
#include "ChunkCodec.h"
#include "backup.h"
#include "text/Windows1252.h"

#include <QFileInfo>

#include <array>

namespace zeltra::backup {
namespace {

class ArchiveWalk {
public:
    explicit ArchiveWalk(const QString &firstVolume) : firstVolume_(firstVolume) {}
    ArchiveListing run();

private:
    void readHeader();
    void readSequence(ArchiveRecord &record);
    void openVolume(int volume);
    static void require(bool read);
    static void require(VolumeReader::Outcome outcome);

    QString firstVolume_;
    int volume_ = 1;
    VolumeReader reader_;
    ChunkInflater inflater_;
    std::array<unsigned char, kChunkSize> input_{};
    std::array<unsigned char, kChunkSize> output_{};
    ArchiveListing listing_;
};

void ArchiveWalk::require(bool read)
{
    if (!read)
        throw BackupError::unreadable();
}

void ArchiveWalk::require(VolumeReader::Outcome outcome)
{
    require(outcome != VolumeReader::Outcome::Short);
    if (outcome == VolumeReader::Outcome::Invalid)
        throw BackupError::invalidType();
}

ArchiveListing ArchiveWalk::run()
{
    readHeader();
    for (;;) {
        qint32 length = 0;
        require(reader_.readInt32(length));
        if (length == 0)
            return listing_;
        if (length < 0)
            throw BackupError::invalidType();
        QByteArray name;
        require(reader_.readBytes(name, length));
        bool malformed = false;
        const auto volume = continuationVolume(name, &malformed);
        if (malformed || (volume && listing_.records.isEmpty()))
            throw BackupError::invalidType();
        if (volume) {
            openVolume(*volume);
            readSequence(listing_.records.last());
            continue;
        }
        ArchiveRecord record;
        record.name = text::fromWindows1252(name);
        record.firstVolume = record.lastVolume = volume_;
        require(reader_.readInt32(record.stamp));
        readSequence(record);
        listing_.records.append(record);
    }
}

void ArchiveWalk::readHeader()
{
    qint32 titleLength = 0, sizeTotal = 0;
    require(reader_.open(firstVolume_));
    require(reader_.readInt32(titleLength) && reader_.skip(titleLength) && reader_.readInt32(sizeTotal)
            && reader_.readInt32(listing_.filesTotal));
    listing_.sizeTotal = quint32(sizeTotal);
}

void ArchiveWalk::openVolume(int volume)
{
    if (volume != volume_ + 1)
        throw BackupError::invalidType();
    const QString path = volumeFileName(firstVolume_, volume);
    if (!QFileInfo::exists(path))
        throw BackupError(QStringLiteral("Volume %1 do backup não encontrado: %2").arg(volume).arg(path));
    require(reader_.open(path));
    volume_ = volume;
}

void ArchiveWalk::readSequence(ArchiveRecord &record)
{
    record.lastVolume = volume_;
    require(reader_.readSignature());
    for (;;) {
        qint32 length = 0;
        require(reader_.readChunkLength(length));
        if (length == 0)
            return;
        const int size = std::abs(length);
        require(reader_.read(input_.data(), size));
        record.storedSize += size;
        if (length < 0) {
            record.originalSize += size;
            continue;
        }
        const int inflated = inflater_.inflate(input_.data(), size, output_.data());
        if (inflated == ChunkInflater::kFailed)
            throw BackupError(TBackupFile::ErrorMessage(TBackupFile::errCompression));
        record.originalSize += inflated;
    }
}

} // namespace

ArchiveListing listArchive(const QString &firstVolume)
{
    return ArchiveWalk(firstVolume).run();
}

} // namespace zeltra::backup
