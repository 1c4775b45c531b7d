#include "SourceFile.h"

#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zeltra::backup {
namespace {

#ifdef Q_OS_UNIX

// Where SQLite keeps its locks in every database file, the same in all its versions: the
// byte a writer takes when it is about to commit, the byte a writer holds while it has
// changes pending, and the range every reader takes a share of.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// Locks of the open file itself rather than of the process, where the system has them, so
// that no other descriptor of the same file closed elsewhere in the program releases them.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

struct flock rangeOf(short type, off_t start, off_t length)
{
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

bool lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock range = rangeOf(type, start, length);
    return ::fcntl(fd, kSetLock, &range) == 0;
}

enum class Lock { Taken, Busy, Unsupported };

// The read lock, taken as SQLite takes it: through the byte a committing writer holds, so
// that a writer about to commit is not kept waiting by one reader after another.
Lock takeReadLock(int fd)
{
    if (!lockRange(fd, F_RDLCK, kPendingByte, 1))
        return errno == EAGAIN || errno == EACCES ? Lock::Busy : Lock::Unsupported;
    const bool taken = lockRange(fd, F_RDLCK, kSharedFirst, kSharedSize);
    const int error = errno;
    lockRange(fd, F_UNLCK, kPendingByte, 1);
    if (taken)
        return Lock::Taken;
    return error == EAGAIN || error == EACCES ? Lock::Busy : Lock::Unsupported;
}

bool writerHasChangesPending(int fd)
{
    struct flock range = rangeOf(F_WRLCK, kReservedByte, 1);
    return ::fcntl(fd, kGetLock, &range) == 0 && range.l_type != F_UNLCK;
}

// A journal beside the file, with content, and no writer at work: the writer that made it
// stopped midway, and the file is a mix of old and new pages until the journal is rolled
// back (SQLite does so the next time a program opens the database).
bool hasInterruptedJournal(const QString &path, int fd)
{
    QFile journal(path + QStringLiteral("-journal"));
    char first = 0;
    if (!journal.open(QIODevice::ReadOnly) || journal.read(&first, 1) != 1 || first == 0)
        return false;
    struct stat st{};
    return !writerHasChangesPending(fd) && ::fstat(fd, &st) == 0 && st.st_size > 0;
}

#endif

} // namespace

SourceFile::~SourceFile()
{
    close();
}

void SourceFile::close()
{
    file_.close();
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);   // releases the lock
#endif
    fd_ = -1;
}

SourceFile::Opening SourceFile::open(const QString &path, std::chrono::milliseconds wait)
{
    close();
#ifdef Q_OS_UNIX
    // Never blocks on a pipe or a device put where a file was listed.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return Opening::Unreadable;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (Lock lock = takeReadLock(fd_); lock == Lock::Busy; lock = takeReadLock(fd_)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            close();
            return Opening::InUse;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A file system without locks has no program that could rely on them either.
    if (hasInterruptedJournal(path, fd_)) {
        close();
        return Opening::Interrupted;
    }
    if (!file_.open(fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        close();
        return Opening::Unreadable;
    }
#else
    Q_UNUSED(wait);
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return Opening::Unreadable;
#endif
    return Opening::Opened;
}

} // namespace zeltra::backup
