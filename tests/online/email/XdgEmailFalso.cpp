/*
 * Puts an executable shell script named xdg-email in a temporary folder and makes that folder the
 * whole PATH while the object lives. Each run of the script finds the next free number N, writes
 * its arguments, each ended by a NUL, to chamada-N in that folder, optionally sleeps, and exits
 * with the given status. chamadas reads those files back in number order. retira points PATH at a
 * second, empty folder, and the destructor puts back the PATH saved at construction.
 */
#include "XdgEmailFalso.h"

#include <QDir>
#include <QFile>

XdgEmailFalso::XdgEmailFalso(int status, double pausaSegundos) : pathAnterior_(qgetenv("PATH"))
{
    // Only the shell's own commands: the PATH may hold nothing else.
    const QString script = QStringLiteral(
                               "#!/bin/sh\n"
                               "n=0\n"
                               "while [ -e '%1/chamada-'$n ]; do n=$((n + 1)); done\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1/chamada-'$n\n"
                               "%2"
                               "exit %3\n")
                               .arg(pasta_.path(),
                                    pausaSegundos > 0 ? QStringLiteral("/bin/sleep %1\n").arg(pausaSegundos) : QString())
                               .arg(status);
    QFile f(pasta_.filePath(QStringLiteral("xdg-email")));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(script.toUtf8());
        f.close();
    }
    // Owner execute permission lets the shell run the script when a test calls xdg-email.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(pasta_.path()));
}

XdgEmailFalso::~XdgEmailFalso()
{
    qputenv("PATH", pathAnterior_);
}

void XdgEmailFalso::retira()
{
    qputenv("PATH", QFile::encodeName(vazia_.path()));
}

QList<QStringList> XdgEmailFalso::chamadas() const
{
    QList<QStringList> todas;
    for (int n = 0;; ++n) {
        QFile f(pasta_.filePath(QStringLiteral("chamada-%1").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            return todas;
        QStringList argumentos;
        // A call with the arguments a and b leaves a\0b\0, which splits into a, b and an empty
        // last piece.
        for (const QByteArray &a : f.readAll().split('\0'))
            argumentos << QString::fromUtf8(a);
        argumentos.removeLast();   // after the last terminator
        todas << argumentos;
    }
}
