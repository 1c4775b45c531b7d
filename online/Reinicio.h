#pragma once

#include <QString>

#include <functional>

// After an update is installed the program ends, and the new one starts once the old one has
// closed everything: the update schedules it, the program's last step starts it.
namespace zeltra::online {

void agendaInicio(const QString &programa);
QString programaAgendado();

// Starts the scheduled program, detached from this one, in its own folder. True when none was
// scheduled or it started.
bool iniciaProgramaAgendado();

// How the program is started; tests put their own. Empty: a detached process.
void setIniciador(std::function<bool(const QString &programa)> iniciador);

} // namespace zeltra::online
