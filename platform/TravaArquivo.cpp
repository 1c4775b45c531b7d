/*
 * Takes non-blocking flock locks on Unix through one descriptor per object: each entry point first
 * drops whatever the object held, opens the file its own way, and hands the descriptor to
 * travaAberto. On other systems every call reports success without locking.
 */
#include "TravaArquivo.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zeltra {

TravaArquivo::~TravaArquivo()
{
    solta();
}

bool TravaArquivo::trava(const QString &arquivo, Modo modo)
{
    solta();
#ifdef Q_OS_UNIX
    // Opened read-only with links followed; a missing file leaves -1, which travaAberto refuses.
    fd_ = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
    return travaAberto(modo);
#else
    // Elsewhere the system itself refuses to replace a file that is open.
    Q_UNUSED(arquivo);
    Q_UNUSED(modo);
    return true;
#endif
}

bool TravaArquivo::criaETrava(const QString &arquivo, Modo modo)
{
#ifdef Q_OS_UNIX
    solta();
    fd_ = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return travaAberto(modo);
#else
    return trava(arquivo, modo);
#endif
}

bool TravaArquivo::trava(int pasta, const QString &nome, Modo modo)
{
    solta();
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps the open itself from waiting, as it would on a FIFO.
    fd_ = ::openat(pasta, QFile::encodeName(nome).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    return travaAberto(modo);
#else
    Q_UNUSED(pasta);
    Q_UNUSED(nome);
    Q_UNUSED(modo);
    return true;
#endif
}

bool TravaArquivo::travaAberto(Modo modo)
{
#ifdef Q_OS_UNIX
    if (fd_ < 0)
        return false;
    // LOCK_NB makes a conflicting lock fail at once; the descriptor is then closed, so fd_ goes
    // back to -1.
    if (::flock(fd_, (modo == Modo::Exclusiva ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        solta();
        return false;
    }
#else
    Q_UNUSED(modo);
#endif
    return true;
}

void TravaArquivo::solta()
{
#ifdef Q_OS_UNIX
    // Closing the descriptor also releases its lock.
    if (fd_ >= 0)
        ::close(fd_);
#endif
    fd_ = -1;
}

} // namespace zeltra
