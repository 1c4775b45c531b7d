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
    fd_ = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (::flock(fd_, (modo == Modo::Exclusiva ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        solta();
        return false;
    }
    return true;
#else
    // Elsewhere the system itself refuses to replace a file that is open.
    Q_UNUSED(arquivo);
    Q_UNUSED(modo);
    return true;
#endif
}

void TravaArquivo::solta()
{
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);
#endif
    fd_ = -1;
}

} // namespace zeltra
