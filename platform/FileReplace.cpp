#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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

} // namespace

bool replaceFileAtomically(const QString &replacement, const QString &target, QString *error)
{
    if (!flushToDisk(replacement, false)) {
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
