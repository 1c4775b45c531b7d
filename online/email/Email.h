#pragma once

#include <QStringList>

#include <chrono>

class QWidget;

namespace zeltra {

// Hands a message to the user's mail client, which shows it for the user to send: a list of
// "name=value" pairs ("to", "subject", "body", "attachment0", "attachment1", ...). The program's
// windows are disabled while the hand-off runs (a few seconds at most). Returns 0 when the
// message was handed on; otherwise it has said "Erro enquanto tentava enviar o e-mail" and
// returns the failure's code (the tool's exit status, or 3 when there is no way to hand it on).
int EnviaEmail(QWidget *ParentWindow, const QStringList &Campos);

// How long the windows stay disabled waiting for the tool; tests shorten it.
void setEsperaEmail(std::chrono::milliseconds espera);

} // namespace zeltra
