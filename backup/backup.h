#pragma once

#include "FileList.h"

#include <QFileDevice>
#include <QTemporaryFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

// The backup archive component: packs files into a compressed archive, optionally spread
// over volumes of bounded size ("Duplicatas.bkp", "Duplicatas.002", ...), and restores
// files from one. It works on file names, sizes, dates and attributes only, and runs on
// the caller's thread, letting the user interface process its events after every chunk.
namespace zeltra::backup {

enum TBackupMode { bmAll, bmIncremental };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
enum TCompressionLevel { clNone, clFastest, clDefault, clMax };
using TPercentage = quint8;

class TBackupFile;

using TProgressEvent = std::function<void(TBackupFile &Sender, const QString &Filename, TPercentage Percent,
                                          bool &Continue)>;
using TNeedDiskEvent = std::function<void(TBackupFile &Sender, quint16 DiskID, bool &Continue)>;
using TRestoreFileEvent = std::function<void(TBackupFile &Sender, QString &Filename, qint32 FA, bool &DoRestore)>;
using TFileRestoredEvent = std::function<void(TBackupFile &Sender, QString &Filename, QFileDevice &Stream)>;
using TBackupErrorEvent = std::function<void(TBackupFile &Sender, int Error, const QString &ErrString)>;

// The steps of writing a file (a volume of the archive, a restored file): its temporary file
// made, a chunk written into it, all of it there before it takes its place.
enum class TWriteStep { TemporaryMade, ChunkWritten, Complete };
using TWriteStepEvent = std::function<void(TBackupFile &Sender, TWriteStep Step)>;

// Raised by a restore that cannot go on reading the archive: its header cannot be read
// ("Impossível ler o arquivo"), a chunk sequence lacks its signature ("Tipo de arquivo
// inválido"), or the archive ends before its end marker. The component is idle again
// and the archive closed when it reaches the caller.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &message);
    QString message() const { return message_; }

    static BackupError unreadable();    // "Impossível ler o arquivo"
    static BackupError invalidType();   // "Tipo de arquivo inválido"

private:
    QString message_;
};

class VolumeWriter;
class VolumeReader;
class ChunkPipeline;
class TargetFile;
struct Chunk;

class TBackupFile {
public:
    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile &) = delete;
    TBackupFile &operator=(const TBackupFile &) = delete;

    // Error codes, reported through DoError.
    enum {
        errRead = 1,            // a source file cannot be read; a restored file's name or data is unsound
        errOverwrite = 2,       // no operation reports it
        errHeader = 3,
        errWrite = 4,           // the archive or a volume, or a restored file, cannot be created or written
        errSignature = 5,
        errCompression = 6,     // zlib failed while compressing or inflating
        errTemporaryFile = 7,   // the file-list file cannot be made
        errInUse = 8,           // backup: a program kept writing a file; restore: a program has the target open
        errInterrupted = 9,     // backup: a database's last writer stopped midway (its journal is left)
        errNoTarget = 10,       // restore: no target folder
        errLink = 11,           // restore: a link stands where a folder or the file belongs
    };

    QString BackupTitle;
    TCompressionLevel CompressionLevel = clNone;
    TRestoreMode RestoreMode = rmAll;
    qint32 MaxSize = 0;             // bytes a volume; 0 for one volume of any size
    bool SetArchiveFlag = false;
    bool RestoreFullPath = false;
    bool SaveFileID = false;

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;
    // Raised at each step of writing a file; tests stop a run there, as a kill would.
    TWriteStepEvent OnWriteStep;

    TBackupMode BackupMode() const { return fBackupMode; }
    // bmIncremental also sets SetArchiveFlag; going back to bmAll leaves it as it is.
    void setBackupMode(TBackupMode mode);

    // Threads that compress or inflate chunks beside the caller's; 0 does all the work
    // on the caller's thread. The archive is the same byte for byte either way.
    void setWorkerThreads(int threads) { fWorkerThreads = threads; }
    // How long a backup waits for a program that is committing to a file it stores.
    void setLockWait(std::chrono::milliseconds wait) { fLockWait = wait; }

    // True when the archive was completed (its end marker written) and is on its disk.
    // Each file is read under the read lock SQLite writers respect, so that a database
    // being written is stored as one consistent snapshot. The archive (every volume of it)
    // is written under temporary names and replaces one already at Target only once it is
    // complete: a backup that fails or is stopped leaves no archive of its own and the
    // previous one as it was. Without OnNeedDisk, further volumes go beside the first.
    // Both operations return false at once while another one runs (from an event).
    bool Backup(const QStringList &Filelist, const QString &Target);
    // True when the restore ran to the end marker without error and was not stopped;
    // false at once, with no message, when Source does not exist. TargetPath must name a
    // folder (code 10 otherwise): stored names never choose where a file lands. A restored
    // file takes its target's place only once all its data has been read, also across
    // volumes (see TargetFile: never through a link, never under a program that has the
    // target open); OnFileRestored is raised once for it then. Without OnNeedDisk, further
    // volumes are looked for beside the first and a missing one ends the restore.
    bool Restaurar(const QString &Source, const QString &TargetPath);
    // After a restore that failed: true when a restored file could not be created or
    // written (a full disk, say), a fault of the target rather than of the archive; it is
    // reported as a write failure (code 4).
    bool WriteFailed() const { return fWriteFailed; }
    QList<ListedFile> ExpandFileList(const QStringList &Filelist, const QString &Target) const;

    // Percentage saved by the last backup; 0 when it cannot be computed.
    int CompressionRate() const;
    bool Busy() const { return IsBusy; }
    // The running operation stops after the current chunk.
    void Stop() { Continue = false; }

    qint32 FilesTotal() const { return fFilesTotal; }
    // Counted in 64 bits; the archive header keeps its low 32 bits.
    qint64 SizeTotal() const { return fSizeTotal; }
    qint32 FilesProcessed() const { return fFilesProcessed; }

    // Reports an error code to OnError; the caller decides how to show it.
    void DoError(int code);
    static QString ErrorMessage(int code);

private:
    struct BusyScope;
    // What is left of the file being stored: not yet written, not yet read ahead.
    struct StoredContent {
        qint64 remaining;
        qint64 unread;
        bool shortfall;   // the file gave fewer bytes than it had when opened
    };
    // The chunk sequence being restored, as far as it has been read ahead.
    struct RestoredChunks {
        bool ended = false;
        bool failed = false;
    };

    void fail(int code);
    void failWriting();
    bool askForDisk(int volume, bool volumeThere);
    void progress(const QString &name, TPercentage percent);
    void step(TWriteStep reached);
    TPercentage percent() const;

    bool runBackup(const QStringList &Filelist, const QString &Target);
    qint64 measureFiles(const QList<ListedFile> &files, QByteArray *fileListText) const;
    static bool saveFileList(QTemporaryFile &file, const QByteArray &text);
    void writeHeader();
    bool checkWriter();
    void storeFile(const ListedFile &file, bool isFileList);
    bool storeContent(QFileDevice &source);
    void WriteFileData(QFileDevice &source, StoredContent &content);
    void readAhead(QFileDevice &source, StoredContent &content);
    void writeChunk(const Chunk &chunk);
    bool volumeFull() const;
    void nextVolume();
    bool finishArchive();

    bool runRestore(const QString &Source);
    void readHeader();
    void restoreRecords();
    void restoreFile(const QByteArray &name);
    bool DoRestoreByMode(const QString &target, qint32 stamp) const;
    std::pair<QString, QStringList> folderAndParts(const QString &target) const;
    void continueInNextVolume(int volume);
    void finishPendingFile();
    void ReadFileData(TargetFile &output);
    void readChunks(TargetFile &output);
    void readAhead(RestoredChunks &chunks);
    void skipFileData();

    TBackupMode fBackupMode = bmAll;
    int fWorkerThreads;
    std::chrono::milliseconds fLockWait{10000};

    qint64 fSizeTotal = 0;
    qint32 fFilesTotal = 0;
    qint32 fFilesProcessed = 0;
    qint64 fProgressSize = 0;
    qint64 fCompressedTotal = 0;
    QString CurrentFile;
    bool IsBusy = false;
    bool Continue = true;
    int fLastErr = 0;
    bool fWriteFailed = false;

    // While an operation runs.
    QString fTarget;                          // the archive (backup) or the target folder (restore)
    QString fSource;                          // the volume being read
    int fVolume = 1;                          // the volume being written or read
    std::unique_ptr<VolumeWriter> fWriter;
    std::unique_ptr<VolumeReader> fReader;
    std::unique_ptr<ChunkPipeline> fPipeline;
    std::unique_ptr<TargetFile> fPending;     // restored, waiting to be put in place
};

} // namespace zeltra::backup
