#include "backup.h"

#include "ArchiveFormat.h"
#include "ArchiveIO.h"
#include "ChunkCodec.h"
#include "ChunkPipeline.h"
#include "FileNames.h"
#include "SourceFile.h"
#include "TargetFile.h"
#include "text/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace zeltra::backup {

BackupError::BackupError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

BackupError BackupError::unreadable()
{
    return BackupError(TBackupFile::ErrorMessage(TBackupFile::errHeader));
}

BackupError BackupError::invalidType()
{
    return BackupError(TBackupFile::ErrorMessage(TBackupFile::errSignature));
}

namespace {

int zlibLevelOf(TCompressionLevel level)
{
    switch (level) {
    case clNone: return 1;
    case clFastest: return 0;                       // stored blocks only
    case clDefault: return Z_DEFAULT_COMPRESSION;
    case clMax: break;
    }
    return 9;
}

class Deflating final : public ChunkWorker {
public:
    explicit Deflating(int level) : deflater_(level) {}
    void process(Chunk &chunk) override
    {
        chunk.result = deflater_.compress(chunk.input.data(), chunk.inputSize, chunk.output.data());
    }

private:
    ChunkDeflater deflater_;
};

// A raw chunk is written as it was read; only a compressed one has work to do.
class Inflating final : public ChunkWorker {
public:
    void process(Chunk &chunk) override
    {
        chunk.result = chunk.compressed ? inflater_.inflate(chunk.input.data(), chunk.inputSize, chunk.output.data())
                                        : chunk.inputSize;
    }

private:
    ChunkInflater inflater_;
};

void letUserInterfaceWork()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Reads up to size bytes: fewer only where the file ends (or cannot be read) sooner.
qint64 readUpTo(QFileDevice &file, unsigned char *out, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(reinterpret_cast<char *>(out) + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

qint32 stampOfFile(const QString &path)
{
    return dosStamp(QFileInfo(path).lastModified());
}

// Where a restore cannot go on reading: the archive ends too soon, or holds bytes that
// no archive has there.
void require(VolumeReader::Outcome outcome)
{
    if (outcome == VolumeReader::Outcome::Short)
        throw BackupError::unreadable();
    if (outcome == VolumeReader::Outcome::Invalid)
        throw BackupError::invalidType();
}

} // namespace

struct TBackupFile::BusyScope {
    explicit BusyScope(TBackupFile &owner) : owner_(owner) { owner_.IsBusy = true; }
    ~BusyScope()
    {
        owner_.fPending.reset();
        owner_.fPipeline.reset();
        owner_.fWriter.reset();
        owner_.fReader.reset();
        owner_.IsBusy = false;
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    TBackupFile &owner_;
};

TBackupFile::TBackupFile() : fWorkerThreads(ChunkPipeline::defaultThreads()) {}

TBackupFile::~TBackupFile() = default;

void TBackupFile::setBackupMode(TBackupMode mode)
{
    if (mode == fBackupMode)
        return;
    fBackupMode = mode;
    if (mode == bmIncremental)
        SetArchiveFlag = true;
}

QList<ListedFile> TBackupFile::ExpandFileList(const QStringList &Filelist, const QString &Target) const
{
    return expandFileList(Filelist, Target, fBackupMode == bmIncremental);
}

int TBackupFile::CompressionRate() const
{
    if (fSizeTotal <= 0)
        return 0;
    return 100 - int(std::nearbyint(double(fCompressedTotal) / double(fSizeTotal) * 100.0));
}

QString TBackupFile::ErrorMessage(int code)
{
    switch (code) {
    case errRead:
    case errHeader: return QStringLiteral("Impossível ler o arquivo");
    case errOverwrite: return QStringLiteral("Falha ao sobrescrever o arquivo");
    case errWrite: return QStringLiteral("Impossível gravar no arquivo");
    case errSignature: return QStringLiteral("Tipo de arquivo inválido");
    case errCompression: return QStringLiteral("Erro na compactação");
    case errTemporaryFile:
        return QStringLiteral("Impossível criar o arquivo temporário para salvar a identificação do arquivo");
    case errInUse: return QStringLiteral("Arquivo em uso por outro programa. Feche-o e tente novamente.");
    case errInterrupted:
        return QStringLiteral("A última gravação do arquivo foi interrompida. Abra-o no programa que o usa e tente "
                              "novamente.");
    case errNoTarget: return QStringLiteral("A pasta de destino não foi informada.");
    case errLink: return QStringLiteral("O destino passa por um link simbólico; nada foi gravado através dele.");
    default: return QString();
    }
}

void TBackupFile::DoError(int code)
{
    if (OnError)
        OnError(*this, code, ErrorMessage(code));
}

void TBackupFile::fail(int code)
{
    fLastErr = code;
    Continue = false;
}

// A restored file that cannot be written is a write that failed, not an archive that cannot
// be read: the user is told so, and looks at the disk rather than at the backup.
void TBackupFile::failWriting()
{
    fWriteFailed = true;
    fail(errWrite);
}

// ---------------------------------------------------------------------------------------
// Backup

bool TBackupFile::Backup(const QStringList &Filelist, const QString &Target)
{
    if (IsBusy)   // one operation at a time: a second one started from an event is refused
        return false;
    fLastErr = 0;
    bool completed = false;
    {
        BusyScope busy(*this);
        completed = runBackup(Filelist, Target);
    }
    if (fLastErr != 0)
        DoError(fLastErr);
    return completed;
}

bool TBackupFile::runBackup(const QStringList &Filelist, const QString &Target)
{
    QList<ListedFile> files = ExpandFileList(Filelist, Target);
    Continue = true;
    progress(QString(), 0);

    QByteArray fileListText;
    fSizeTotal = measureFiles(files, SaveFileID ? &fileListText : nullptr);
    fFilesProcessed = 0;
    fFilesTotal = qint32(files.size());
    QTemporaryFile fileList(QDir::tempPath() + QStringLiteral("/FIDXXXXXX"));
    bool withFileList = false;
    if (SaveFileID) {
        withFileList = saveFileList(fileList, fileListText);
        if (withFileList) {
            files.prepend({fileList.fileName(), QString::fromLatin1(kFileListName)});
            fSizeTotal += fileListText.size();
        } else {
            fail(errTemporaryFile);
        }
    }

    fTarget = Target;
    fWriter = std::make_unique<VolumeWriter>();
    fVolume = 1;
    if (fWriter->create(Target)) {
        step(TWriteStep::TemporaryMade);
        writeHeader();
    } else {
        fail(errWrite);
    }
    fProgressSize = 0;
    fCompressedTotal = 0;
    const int level = zlibLevelOf(CompressionLevel);
    fPipeline = std::make_unique<ChunkPipeline>([level] { return std::make_unique<Deflating>(level); },
                                                fWorkerThreads);

    for (qsizetype i = 0; i < files.size() && Continue; ++i) {
        if (QFileInfo::exists(files[i].path))
            storeFile(files[i], withFileList && i == 0);
    }
    const bool completed = finishArchive();
    if (withFileList)
        fileList.remove();
    progress(QString(), 100);
    return completed;
}

qint64 TBackupFile::measureFiles(const QList<ListedFile> &files, QByteArray *fileListText) const
{
    qint64 total = 0;
    for (const ListedFile &file : files) {
        const QFileInfo info(file.path);
        if (!info.exists())
            continue;
        total += info.size();
        if (fileListText) {
            *fileListText += text::toWindows1252(file.name) + '\t' + QByteArray::number(stampOfFile(file.path)) + '='
                             + QByteArray::number(info.size()) + "\r\n";
        }
    }
    return total;
}

// The file list goes to the user's temporary folder; where that folder does not exist,
// the list fails (code 7) rather than land anywhere else.
bool TBackupFile::saveFileList(QTemporaryFile &file, const QByteArray &text)
{
    if (QDir::tempPath().isEmpty() || !file.open())
        return false;
    const bool saved = file.write(text) == text.size() && file.flush();
    file.close();
    return saved;
}

void TBackupFile::writeHeader()
{
    const QByteArray title = text::toWindows1252(BackupTitle);
    fWriter->writeInt32(qint32(title.size()));
    fWriter->write(title);
    // The field has 32 bits: a total of 4 GiB or more keeps its low 32 bits.
    fWriter->writeInt32(qint32(quint32(quint64(fSizeTotal))));
    fWriter->writeInt32(fFilesTotal);
    checkWriter();
}

bool TBackupFile::checkWriter()
{
    if (!fWriter->failed())
        return true;
    fail(errWrite);
    return false;
}

void TBackupFile::storeFile(const ListedFile &file, bool isFileList)
{
    CurrentFile = QDir::toNativeSeparators(file.path);
    const QByteArray name = isFileList ? QByteArray(kFileListName) : text::toWindows1252(file.name);
    fWriter->writeInt32(qint32(name.size()));
    fWriter->write(name);
    SourceFile source;
    switch (source.open(file.path, fLockWait)) {
    case SourceFile::Opening::Opened:
        fWriter->writeInt32(dosStamp(source.file().fileTime(QFileDevice::FileModificationTime)));
        if (storeContent(source.file()) && !isFileList)
            ++fFilesProcessed;
        break;
    case SourceFile::Opening::Unreadable: fail(errRead); break;
    case SourceFile::Opening::InUse: fail(errInUse); break;
    case SourceFile::Opening::Interrupted: fail(errInterrupted); break;
    }
    source.close();
    if (SetArchiveFlag && !isFileList)
        clearArchiveAttribute(file.path);
    checkWriter();
}

bool TBackupFile::storeContent(QFileDevice &source)
{
    StoredContent content{source.size(), source.size(), false};
    // A file of 0 bytes still gets its chunk sequence, with no chunks.
    do {
        WriteFileData(source, content);
    } while (content.remaining > 0 && Continue);
    fPipeline->clear();
    return content.remaining == 0;
}

// One chunk sequence of the file, as far as the volume takes it. A source that shrinks
// while it is stored ends its sequence where its data ends; the file then counts as
// unreadable (code 1) and the backup stops, so that a copy that no longer matches its
// file is never reported as a good backup.
void TBackupFile::WriteFileData(QFileDevice &source, StoredContent &content)
{
    fWriter->write(kSignature, sizeof kSignature);
    fCompressedTotal += sizeof kSignature;
    // A volume always takes the first chunk it continues with, so that a volume size too
    // small for one chunk and its margin cannot ask for volumes without end.
    bool mustTakeChunk = fVolume > 1 && fWriter->position() == qint64(sizeof kSignature);
    while (content.remaining > 0 && Continue) {
        if (volumeFull() && !mustTakeChunk)
            break;
        mustTakeChunk = false;
        readAhead(source, content);
        if (fPipeline->empty()) {
            fail(errRead);
            break;
        }
        const Chunk &chunk = fPipeline->next();
        content.remaining -= chunk.inputSize;
        fProgressSize += chunk.inputSize;
        writeChunk(chunk);
        letUserInterfaceWork();
        progress(CurrentFile, percent());
    }
    fWriter->writeInt32(0);
    if (checkWriter() && content.remaining > 0 && Continue)
        nextVolume();
}

void TBackupFile::readAhead(QFileDevice &source, StoredContent &content)
{
    while (!fPipeline->full() && content.unread > 0 && !content.shortfall) {
        Chunk &chunk = fPipeline->reserve();
        const qint64 got = readUpTo(source, chunk.input.data(), std::min<qint64>(kChunkSize, content.unread));
        if (got <= 0) {
            content.shortfall = true;
            return;
        }
        chunk.inputSize = int(got);
        content.unread -= got;
        fPipeline->submit();
    }
}

// A chunk is stored compressed when its zlib stream fits in one chunk, else raw with a
// negative length; a compressor failure stores nothing and stops the backup.
void TBackupFile::writeChunk(const Chunk &chunk)
{
    if (chunk.result == ChunkDeflater::kFailed) {
        fail(errCompression);
        return;
    }
    const bool compressed = chunk.result != ChunkDeflater::kDoesNotFit;
    const int size = compressed ? chunk.result : chunk.inputSize;
    fWriter->writeInt32(compressed ? size : -size);
    fWriter->write(compressed ? chunk.output.data() : chunk.input.data(), size);
    fCompressedTotal += size + 4;
    if (checkWriter())
        step(TWriteStep::ChunkWritten);
}

bool TBackupFile::volumeFull() const
{
    return MaxSize != 0 && fWriter->position() >= qint64(MaxSize) - kChunkSize - kVolumeMargin;
}

// Closes the full volume with a continuation record and opens the next one. Volume
// numbers have three digits: rather than start again at .000 and overwrite the archive's
// own volumes, a backup that would need volume 1000 stops as a write failure.
void TBackupFile::nextVolume()
{
    ++fVolume;
    if (fVolume > kLastVolume) {
        fail(errWrite);
        return;
    }
    const QByteArray name = continuationName(fVolume);
    fWriter->writeInt32(qint32(name.size()));
    fWriter->write(name);
    if (!fWriter->close()) {
        fail(errWrite);
        return;
    }
    // Without a handler, the next volume goes beside the first.
    if (!askForDisk(fVolume, true))
        return;
    if (fWriter->create(volumeFileName(fTarget, fVolume)))
        step(TWriteStep::TemporaryMade);
    else
        fail(errWrite);
}

// The archive takes the place of the one it replaces only once it is complete and on its disk.
bool TBackupFile::finishArchive()
{
    if (!Continue)
        return false;
    fWriter->writeInt32(0);
    if (!checkWriter())
        return false;
    step(TWriteStep::Complete);
    if (fWriter->putInPlace())
        return true;
    fail(errWrite);
    return false;
}

// ---------------------------------------------------------------------------------------
// Restore

bool TBackupFile::Restaurar(const QString &Source, const QString &TargetPath)
{
    if (IsBusy)
        return false;
    fTarget = TargetPath;
    fLastErr = 0;
    fWriteFailed = false;
    fFilesProcessed = 0;
    Continue = true;
    if (!QFileInfo::exists(Source))
        return false;
    // Without a folder the stored names would be the paths written to: an archive would
    // choose where its files land.
    if (TargetPath.trimmed().isEmpty()) {
        fLastErr = errNoTarget;
        DoError(fLastErr);
        return false;
    }
    bool restored = false;
    {
        BusyScope busy(*this);
        restored = runRestore(Source);
    }
    if (fLastErr != 0)
        DoError(fLastErr);
    return restored;
}

bool TBackupFile::runRestore(const QString &Source)
{
    fSource = Source;
    fVolume = 1;
    fReader = std::make_unique<VolumeReader>();
    readHeader();
    fProgressSize = 0;
    fPipeline = std::make_unique<ChunkPipeline>([] { return std::make_unique<Inflating>(); }, fWorkerThreads);
    restoreRecords();
    fReader->close();
    const bool restored = fLastErr == 0 && Continue;
    progress(QString(), 100);
    return restored;
}

// Only the title's length matters: the title itself is not read back.
void TBackupFile::readHeader()
{
    qint32 titleLength = 0, sizeTotal = 0, filesTotal = 0;
    if (!fReader->open(fSource) || !fReader->readInt32(titleLength) || !fReader->skip(titleLength)
        || !fReader->readInt32(sizeTotal) || !fReader->readInt32(filesTotal))
        throw BackupError::unreadable();
    // Read as unsigned, so that an archive of 2 to 4 GiB shows its progress right.
    fSizeTotal = quint32(sizeTotal);
    fFilesTotal = filesTotal;
}

void TBackupFile::restoreRecords()
{
    for (;;) {
        qint32 length = 0;
        if (!fReader->readInt32(length))
            throw BackupError::unreadable();   // the archive ends without its end marker
        if (length == 0)
            break;
        QByteArray name;
        if (length < 0)
            throw BackupError::invalidType();
        if (!fReader->readBytes(name, length))
            throw BackupError::unreadable();
        bool malformed = false;
        if (const auto volume = continuationVolume(name, &malformed)) {
            continueInNextVolume(*volume);
        } else if (malformed) {
            throw BackupError::invalidType();
        } else {
            finishPendingFile();
            if (Continue)
                restoreFile(name);
        }
        if (!Continue)
            return;
    }
    finishPendingFile();
}

void TBackupFile::restoreFile(const QByteArray &name)
{
    qint32 stamp = 0;
    if (!fReader->readInt32(stamp))
        throw BackupError::unreadable();
    if (name == kFileListName) {   // never written out, and no event for it
        skipFileData();
        return;
    }
    const QString stored = text::fromWindows1252(name);
    const std::optional<QString> target = restoreTarget(stored, fTarget, RestoreFullPath);
    if (!target) {
        CurrentFile = stored;
        fail(errRead);
        return;
    }
    CurrentFile = *target;
    bool doRestore = DoRestoreByMode(CurrentFile, stamp);
    if (OnRestoreFile)
        OnRestoreFile(*this, CurrentFile, stamp, doRestore);
    if (!doRestore) {
        skipFileData();
        return;
    }
    auto file = std::make_unique<TargetFile>(stamp);
    const auto [folder, parts] = folderAndParts(CurrentFile);
    switch (file->open(folder, parts)) {
    case TargetFile::Opening::Opened: break;
    case TargetFile::Opening::NoFolder: skipFileData(); return;   // skipped without error
    case TargetFile::Opening::Unwritable: failWriting(); return;
    case TargetFile::Opening::Link: fail(errLink); return;
    case TargetFile::Opening::InUse: fail(errInUse); return;
    }
    fPending = std::move(file);
    step(TWriteStep::TemporaryMade);
    ReadFileData(*fPending);
}

// The folder a target lies in, trusted as it is, and the parts below it: the folder restored
// into and the stored path below it; or, for a name an event handler chose elsewhere, that
// name's own folder.
std::pair<QString, QStringList> TBackupFile::folderAndParts(const QString &target) const
{
    const QString relative = QDir(fTarget).relativeFilePath(QFileInfo(target).absoluteFilePath());
    if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
        return {fTarget, relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)};
    const QFileInfo info(target);
    return {info.absolutePath(), {info.fileName()}};
}

bool TBackupFile::DoRestoreByMode(const QString &target, qint32 stamp) const
{
    const QFileInfo existing(target);
    const bool exists = existing.exists();
    const bool older = exists && stampOfFile(target) < stamp;
    switch (RestoreMode) {
    case rmAll: return true;
    case rmNoOverwrite: return !exists;
    case rmNewer: return !exists || older;
    case rmExisting: return exists;
    case rmExistingNewer: return older;
    }
    return false;
}

// The file whose chunk sequence just ended goes on at the start of the next volume. A
// continuation must name the volume that follows, so that a damaged archive cannot send
// the restore round in circles.
void TBackupFile::continueInNextVolume(int volume)
{
    if (volume != fVolume + 1)
        throw BackupError::invalidType();
    fVolume = volume;
    fReader->close();
    const QString path = volumeFileName(fSource, volume);
    // Without a handler, the volume is looked for beside the first, and given up when missing.
    do {
        if (!askForDisk(volume, QFileInfo::exists(path)))
            return;
    } while (!QFileInfo::exists(path));
    if (!fReader->open(path))
        throw BackupError::unreadable();
    if (fPending) {
        require(fReader->readSignature());   // another archive's volume, say
        readChunks(*fPending);
    } else {
        skipFileData();
    }
}

void TBackupFile::finishPendingFile()
{
    if (!fPending)
        return;
    std::unique_ptr<TargetFile> file = std::move(fPending);
    if (OnFileRestored)
        OnFileRestored(*this, CurrentFile, file->device());
    step(TWriteStep::Complete);
    if (file->commit())
        ++fFilesProcessed;
    else
        failWriting();
}

// Reads one chunk sequence into the file being restored. Anything wrong with it (no
// signature, a length that no chunk can have, data missing) is that file's failure.
void TBackupFile::ReadFileData(TargetFile &output)
{
    if (fReader->readSignature() == VolumeReader::Outcome::Read)
        readChunks(output);
    else
        fail(errRead);
}

void TBackupFile::readChunks(TargetFile &output)
{
    RestoredChunks chunks;
    while (Continue) {
        readAhead(chunks);
        if (fPipeline->empty())
            break;
        const Chunk &chunk = fPipeline->next();
        if (chunk.result < 0) {
            fail(errCompression);
            break;
        }
        if (!output.write(chunk.compressed ? chunk.output.data() : chunk.input.data(), chunk.result)) {
            failWriting();
            break;
        }
        step(TWriteStep::ChunkWritten);
        fProgressSize += chunk.result;
        letUserInterfaceWork();
        progress(CurrentFile, percent());
    }
    fPipeline->clear();
    if (Continue && chunks.failed)
        fail(errRead);
}

// Reads the next chunks of the sequence into the pipeline, up to its terminator. A
// failure is only recorded here: it counts once the chunks before it are written.
void TBackupFile::readAhead(RestoredChunks &chunks)
{
    while (!fPipeline->full() && !chunks.ended && !chunks.failed) {
        qint32 length = 0;
        if (fReader->readChunkLength(length) != VolumeReader::Outcome::Read) {
            chunks.failed = true;
            return;
        }
        if (length == 0) {
            chunks.ended = true;
            return;
        }
        Chunk &chunk = fPipeline->reserve();
        chunk.compressed = length > 0;
        chunk.inputSize = std::abs(length);
        if (!fReader->read(chunk.input.data(), chunk.inputSize)) {
            chunks.failed = true;
            return;
        }
        fPipeline->submit();
    }
}

// Passes over a chunk sequence by its lengths alone.
void TBackupFile::skipFileData()
{
    require(fReader->readSignature());
    while (Continue) {
        qint32 length = 0;
        require(fReader->readChunkLength(length));
        if (length == 0)
            return;
        if (!fReader->skip(std::abs(length)))
            throw BackupError::unreadable();
        letUserInterfaceWork();
    }
}

// ---------------------------------------------------------------------------------------
// Both

// The next volume is asked for through OnNeedDisk; without a handler the answer is whether
// the volume is there. A handler gives up by clearing Continue, or by calling Stop().
bool TBackupFile::askForDisk(int volume, bool volumeThere)
{
    bool answer = Continue && volumeThere;
    if (OnNeedDisk) {
        answer = Continue;
        OnNeedDisk(*this, quint16(volume), answer);
    }
    Continue = Continue && answer;
    return Continue;
}

void TBackupFile::step(TWriteStep reached)
{
    if (OnWriteStep)
        OnWriteStep(*this, reached);
}

void TBackupFile::progress(const QString &name, TPercentage percent)
{
    if (!OnProgress)
        return;
    bool answer = Continue;
    OnProgress(*this, name, percent, answer);
    Continue = Continue && answer;
}

// Rounded to the nearest whole number (halves to even); a total of 0 gives 0, and a file
// that grew while stored (or a damaged header) cannot take it past 100.
TPercentage TBackupFile::percent() const
{
    if (fSizeTotal <= 0)
        return 0;
    const double value = std::nearbyint(double(fProgressSize) / double(fSizeTotal) * 100.0);
    return TPercentage(std::clamp(value, 0.0, 100.0));
}

} // namespace zeltra::backup
