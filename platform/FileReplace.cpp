#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zeltra {
namespace {

// Flushes a file (or a folder's entries) to the disk.
bool flushToDisk(const QString &path, bool folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(folder);
    QFile f(path);
    return !folder ? (f.open(QIODevice::ReadWrite) && f.flush()) : true;
#endif
}

// The replacement takes the mode and owner of the file it is about to replace.
bool takeOverOwnership(const QString &replacement, const QString &target)
{
#ifdef Q_OS_UNIX
    const std::optional<FileOwnership> ownership = ownershipOf(target);
    if (!ownership)
        return true;
    const int fd = ::open(QFile::encodeName(replacement).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool given = giveOwnership(fd, *ownership);
    ::close(fd);
    return given;
#else
    Q_UNUSED(replacement);
    Q_UNUSED(target);
    return true;
#endif
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The whole of `source` into the open `copy`, flushed to the disk.
bool writeCopy(const QString &source, QFile &copy, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("não foi possível ler \"%1\": %2").arg(source, in.errorString()));
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(error, QStringLiteral("não foi possível ler \"%1\": %2").arg(source, in.errorString()));
        if (copy.write(block) != block.size())
            return fail(error, QStringLiteral("não foi possível gravar \"%1\": %2").arg(copy.fileName(), copy.errorString()));
    }
    if (!copy.flush())
        return fail(error, QStringLiteral("não foi possível gravar \"%1\": %2").arg(copy.fileName(), copy.errorString()));
#ifdef Q_OS_UNIX
    if (::fsync(copy.handle()) != 0)
        return fail(error, QStringLiteral("não foi possível gravar \"%1\" no disco").arg(copy.fileName()));
#endif
    return true;
}

} // namespace

bool makeOwnFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool copyFileIfAbsent(const QString &source, const QString &target, QString *error)
{
    // Readable and writable by its owner alone, as a temporary file starts out.
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return fail(error, QStringLiteral("não foi possível criar um arquivo em \"%1\": %2")
                               .arg(QFileInfo(target).absolutePath(), copy.errorString()));
    if (!writeCopy(source, copy, error))
        return false;
#ifdef Q_OS_UNIX
    // A new name for the finished copy: refused when the name is taken, whoever took it.
    if (::link(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(error, QStringLiteral("não foi possível criar \"%1\": %2")
                               .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    flushToDisk(QFileInfo(target).absolutePath(), true);
    return true;
#else
    copy.close();
    if (!QFile::copy(copy.fileName(), target))
        return fail(error, QStringLiteral("não foi possível criar \"%1\"").arg(target));
    return true;
#endif
}

std::optional<FileOwnership> ownershipOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileOwnership{uint(st.st_mode & 07777), uint(st.st_uid), uint(st.st_gid)};
#else
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return FileOwnership{};
#endif
}

bool giveOwnership(int fileDescriptor, const FileOwnership &ownership)
{
#ifdef Q_OS_UNIX
    // Only the superuser may give a file away; anyone else keeps it as the owner it has,
    // with the mode it had (a shared group's rights included).
    if (::fchown(fileDescriptor, uid_t(ownership.owner), gid_t(ownership.group)) != 0
        && ::fchown(fileDescriptor, uid_t(-1), gid_t(ownership.group)) != 0) {
        // Not even the group: the file stays this program's user's and group's.
    }
    return ::fchmod(fileDescriptor, mode_t(ownership.mode)) == 0;
#else
    Q_UNUSED(fileDescriptor);
    Q_UNUSED(ownership);
    return true;
#endif
}

bool restrictToOwner(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool replaceFileAtomically(const QString &replacement, const QString &target, QString *error)
{
    if (!takeOverOwnership(replacement, target) || !flushToDisk(replacement, false)) {
        if (error)
            *error = QStringLiteral("não foi possível gravar \"%1\" no disco").arg(replacement);
        return false;
    }
    std::error_code ec;
    // A rename within one folder replaces the target atomically.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(replacement).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec) {
        if (error)
            *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    flushToDisk(QFileInfo(target).absolutePath(), true);
    return true;
}

FileWriteResult writeFileAtomically(const QString &target, const std::function<bool(QIODevice &)> &write)
{
    const QFileInfo info(target);
    // Hidden, in the target's folder, so that the final rename stays within one file system.
    QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!file.open())
        return {false, file.errorString()};
    if (!write(file))
        return {false, file.error() != QFileDevice::NoError ? file.errorString() : QString()};
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    file.close();
    QString error;
    if (!replaceFileAtomically(file.fileName(), target, &error))
        return {false, error};
    file.setAutoRemove(false);
    return {true, {}};
}

} // namespace zeltra
