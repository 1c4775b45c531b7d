#include "TemporaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zeltra::backup {
namespace {

const QByteArray kMarker = QByteArrayLiteral(".parcial-");
constexpr int kRandomLength = 6;

QByteArray randomPart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(kRandomLength, Qt::Uninitialized);
    for (char &c : part)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return part;
}

// The name a temporary file stands beside; empty when the file is not one.
QByteArray nameBeside(const QByteArray &fileName)
{
    const qsizetype marker = fileName.size() - kRandomLength - kMarker.size();
    if (marker <= 0 || fileName.mid(marker, kMarker.size()) != kMarker)
        return {};
    for (char c : fileName.mid(marker + kMarker.size())) {
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
            return {};
    }
    return fileName.left(marker);
}

#ifdef Q_OS_UNIX

// True when the name still stands for the open file (nobody removed or replaced it).
bool isNamed(int folder, const QByteArray &name, int fd)
{
    struct stat byName{}, open{};
    return ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0
           && byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// Removes the temporary file when no writer holds it. Its lock is taken first, and kept until
// it is removed, so that a writer that has just made it finds it gone rather than lose it later.
bool removeIfLeft(int folder, const QByteArray &name)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    const bool left = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
                      && isNamed(folder, name, fd);
    const bool removed = left && ::unlinkat(folder, name.constData(), 0) == 0;
    ::close(fd);
    return removed;
}

#endif

} // namespace

#ifdef Q_OS_UNIX

TemporaryFile::~TemporaryFile()
{
    if (fd_ >= 0) {
        ::unlinkat(folder_, name_.constData(), 0);   // while still locked: no other run touches it
        ::close(fd_);
    }
    if (folder_ >= 0)
        ::close(folder_);
}

bool TemporaryFile::create(const QString &path)
{
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool made = create(folder, QFile::encodeName(info.fileName()));
    ::close(folder);
    folderPath_ = info.absolutePath();
    return made;
}

bool TemporaryFile::create(int folder, const QByteArray &name)
{
    if (folder_ < 0)
        folder_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (folder_ < 0 || fd_ >= 0)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = name + kMarker + randomPart();
        const int fd = ::openat(folder_, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        // A run clearing the folder may take the new file for a left one in the instant before
        // it is locked: it is gone then, and another one is made.
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        if (locked && isNamed(folder_, temporary, fd)) {
            fd_ = fd;
            name_ = temporary;
            return true;
        }
        if (!locked)
            ::unlinkat(folder_, temporary.constData(), 0);
        ::close(fd);
        if (!locked)
            return false;
    }
    return false;
}

bool TemporaryFile::openForWriting(QFile &file) const
{
    if (fd_ < 0)
        return false;
    // A descriptor of its own: closing the file keeps the lock, held by fd_.
    const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    if (file.open(copy, QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::AutoCloseHandle))
        return true;
    ::close(copy);
    return false;
}

void TemporaryFile::placed()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int removeLeftTemporaries(int folder, const std::function<bool(const QString &name)> &ours)
{
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return 0;
    }
    ::rewinddir(dir);
    QList<QByteArray> left;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray fileName(entry->d_name);
        const QByteArray beside = nameBeside(fileName);
        if (!beside.isEmpty() && ours(QFile::decodeName(beside)))
            left << fileName;
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray &name : std::as_const(left))
        removed += removeIfLeft(folder, name) ? 1 : 0;
    return removed;
}

int removeLeftTemporaries(const QString &folder, const std::function<bool(const QString &name)> &ours)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int removed = removeLeftTemporaries(fd, ours);
    ::close(fd);
    return removed;
}

#else

// Elsewhere the system itself refuses to remove a file that a running program has open.

TemporaryFile::~TemporaryFile()
{
    if (!name_.isEmpty())
        QFile::remove(path());
}

bool TemporaryFile::create(const QString &path)
{
    const QFileInfo info(path);
    folderPath_ = info.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = QFile::encodeName(info.fileName()) + kMarker + randomPart();
        QFile file(QDir(folderPath_).filePath(QFile::decodeName(temporary)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            name_ = temporary;
            return true;
        }
    }
    return false;
}

bool TemporaryFile::create(int, const QByteArray &)
{
    return false;
}

bool TemporaryFile::openForWriting(QFile &file) const
{
    file.setFileName(path());
    return !name_.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TemporaryFile::placed()
{
    name_.clear();
}

int removeLeftTemporaries(int, const std::function<bool(const QString &name)> &)
{
    return 0;
}

int removeLeftTemporaries(const QString &folder, const std::function<bool(const QString &name)> &ours)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString &fileName : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray beside = nameBeside(QFile::encodeName(fileName));
        if (!beside.isEmpty() && ours(QFile::decodeName(beside)) && QFile::remove(dir.filePath(fileName)))
            ++removed;
    }
    return removed;
}

#endif

QString TemporaryFile::path() const
{
    return QDir(folderPath_).filePath(QFile::decodeName(name_));
}

} // namespace zeltra::backup
