/*
 * Writes one restored file under a temporary name beside its target, then puts it in the target's
 * place on commit. The open step must come first. On Unix it walks down the folders one descriptor
 * at a time, vets and locks any existing file, records its mode and owners, clears temporaries a
 * killed run left for this name, and makes a new locked one. The write step appends data and hands
 * it to the disk in steps. The commit step stamps the date, gives back ownership, syncs and
 * renames; elsewhere QSaveFile does the temporary and the rename.
 */
#include "TargetFile.h"

#include "ArchiveFormat.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zeltra::backup {

// The file is synced to its disk before it takes the target's place. Handing what is written
// to the disk every few megabytes lets the disk work while the rest is read and inflated, so
// that the final sync has little left to wait for.
constexpr qint64 kWritebackStep = 8 << 20;

bool TargetFile::write(const unsigned char *data, int size)
{
    if (file_.write(reinterpret_cast<const char *>(data), size) != size)
        return false;
    written_ += size;
    // With 1 MiB writes, writeback starts on the eighth write (8388608 bytes), covering bytes 0 to
    // 8388607, and again at 16 MiB.
    if (written_ - handedToDisk_ >= kWritebackStep)
        startWriteback();
    return true;
}

QFileDevice &TargetFile::device()
{
    return file_;
}

void TargetFile::startWriteback()
{
#ifdef Q_OS_LINUX
    // The flush moves QFile's buffer to the descriptor first; sync_file_range only starts the
    // writing and does not wait for it. The mark advances even when the flush fails or off Linux.
    if (file_.flush())
        ::sync_file_range(file_.handle(), handedToDisk_, written_ - handedToDisk_, SYNC_FILE_RANGE_WRITE);
#endif
    handedToDisk_ = written_;
}

#ifdef Q_OS_UNIX

namespace {

bool isLink(int folder, const QByteArray &name)
{
    struct stat st{};
    return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

TargetFile::~TargetFile()
{
    file_.close();
    if (folder_ >= 0)
        ::close(folder_);
}

TargetFile::Opening TargetFile::open(const QString &folder, const QStringList &parts)
{
    if (parts.isEmpty())
        return Opening::Unwritable;
    // For {"a", "b", "x.db"}, folders a and then b are opened, and x.db is made in b.
    const Opening folders = openFolders(folder, parts.mid(0, parts.size() - 1));
    return folders == Opening::Opened ? openFile(parts.last()) : folders;
}

// Goes down from the folder restored into, making what is missing, one folder at a time
// and never through a link.
TargetFile::Opening TargetFile::openFolders(const QString &folder, const QStringList &folders)
{
    // The result of mkpath is ignored: a folder that cannot be made shows up as the open below
    // failing.
    QDir().mkpath(folder);
    folder_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return Opening::NoFolder;
    for (const QString &name : folders) {
        const QByteArray part = QFile::encodeName(name);
        // EEXIST is accepted here; openat with O_DIRECTORY and O_NOFOLLOW then decides whether the
        // name is a real folder.
        if (::mkdirat(folder_, part.constData(), 0777) != 0 && errno != EEXIST)
            return Opening::NoFolder;
        const int next = ::openat(folder_, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return isLink(folder_, part) ? Opening::Link : Opening::NoFolder;
        ::close(folder_);
        // Each name is looked up only inside the folder already held open, never through a whole
        // path.
        folder_ = next;
    }
    return Opening::Opened;
}

TargetFile::Opening TargetFile::openFile(const QString &name)
{
    name_ = QFile::encodeName(name);
    struct stat existing{};
    if (::fstatat(folder_, name_.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode))
            return Opening::Link;
        if (!S_ISREG(existing.st_mode))
            return Opening::Unwritable;
        if (!lock_.trava(folder_, name, TravaArquivo::Modo::Exclusiva))
            return Opening::InUse;
        // Only a replaced file hands on its mode and owners; a new file keeps the temporary's own.
        replaced_ = FileOwnership{uint(existing.st_mode & 07777), uint(existing.st_uid), uint(existing.st_gid)};
    }
    removeLeftTemporaries(folder_, [this](const QString &beside) { return QFile::encodeName(beside) == name_; });
    if (!temporary_.create(folder_, name_))
        return Opening::Unwritable;
    // DontCloseHandle leaves the descriptor, and with it the lock, with temporary_.
    return file_.open(temporary_.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ? Opening::Opened
                                                                                              : Opening::Unwritable;
}

bool TargetFile::commit()
{
    const int fd = temporary_.handle();
    if (fd < 0 || !file_.flush())
        return false;
    if (const auto time = dateTimeOfDosStamp(stamp_)) {
        // UTIME_OMIT leaves the access time as it is. An empty stamp, or a futimens that fails,
        // keeps the time of writing.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(time->toSecsSinceEpoch()), 0}};
        ::futimens(fd, times);
    }
    // Ownership and the sync come before the rename, so the target never shows partial data or the
    // temporary's 0600 mode.
    if ((replaced_ && !giveOwnership(fd, *replaced_)) || ::fsync(fd) != 0)
        return false;
    // A failure here returns before placed(), so the temporary is still removed with temporary_.
    if (::renameat(folder_, temporary_.name().constData(), folder_, name_.constData()) != 0)
        return false;
    file_.close();
    temporary_.placed();
    ::fsync(folder_);
    return true;
}

#else

TargetFile::~TargetFile() = default;

TargetFile::Opening TargetFile::open(const QString &folder, const QStringList &parts)
{
    const QString path = QDir(folder).filePath(parts.join(QLatin1Char('/')));
    // Only the final path is checked for a link here.
    if (QFileInfo(path).isSymLink())
        return Opening::Link;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Opening::NoFolder;
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly) ? Opening::Opened : Opening::Unwritable;
}

bool TargetFile::commit()
{
    if (!file_.flush())
        return false;
    if (const auto time = dateTimeOfDosStamp(stamp_))
        file_.setFileTime(*time, QFileDevice::FileModificationTime);
    return file_.commit();
}

#endif

} // namespace zeltra::backup
