/*
 * Holds, in function-local statics, the program to start after exit and an optional starter that
 * replaces QProcess. iniciaProgramaAgendado empties the schedule before starting, so a second call
 * starts nothing.
 */
#include "Reinicio.h"

#include <QFileInfo>
#include <QProcess>

namespace zeltra::online {
namespace {

QString &agendado()
{
    static QString programa;
    return programa;
}

std::function<bool(const QString &)> &iniciador()
{
    static std::function<bool(const QString &)> inicia;
    return inicia;
}

} // namespace

void agendaInicio(const QString &programa)
{
    agendado() = programa;
}

QString programaAgendado()
{
    return agendado();
}

bool iniciaProgramaAgendado()
{
    const QString programa = std::exchange(agendado(), QString());
    if (programa.isEmpty())
        return true;
    if (iniciador())
        return iniciador()(programa);
    return QProcess::startDetached(programa, {}, QFileInfo(programa).absolutePath());
}

void setIniciador(std::function<bool(const QString &programa)> inicia)
{
    iniciador() = std::move(inicia);
}

} // namespace zeltra::online
