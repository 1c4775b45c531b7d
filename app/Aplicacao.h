#pragma once

#include "InstanciaUnica.h"
#include "dmDados.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zeltra {

class TfrmPrincipal;

// The application object: an error that escapes an event handler is shown in the standard
// error box and the program goes on, as the user expects of a desktop program.
class Aplicacao : public QApplication {
    Q_OBJECT
public:
    Aplicacao(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Sets the program's title, help file, language and formats, and its interface face (taken
// from the font folder, report::fontFolder()).
void preparaAplicacao(QApplication &app);

// One running program per user and database. Start-up claims the database it found
// (TDados::Ambiente::reivindicaBanco); a later start for the same database brings this program
// forward (the dialog in front, else the main window, restored) and ends.
class ProgramaUnico {
public:
    explicit ProgramaUnico(QString pastaDasReivindicacoes = QString());
    // True when this program may open the database; false when another has it, after saying
    // so when it cannot be reached.
    bool reivindica(const QString &arquivoBanco);
    void setJanelaPrincipal(QWidget *principal) { principal_ = principal; }

private:
    void vemAFrente();

    InstanciaUnica instancia_;
    QPointer<QWidget> principal_;
};

// From the data module to the message loop: creates Dados and runs its start-up, the main
// window, the splash; then shows the main window maximised and runs until the end.
// Returns the process's exit code.
// The windows of the subsystems are plugged into the main window by `registraJanelas`.
int executaPrograma(TDados::Ambiente ambiente, const std::function<void(TfrmPrincipal &)> &registraJanelas = {});

// Times of start-up, for the start-up benchmark (the environment variable ZELTRA_MEDIR_INICIO
// makes the program print them once the main window shows, and end).
struct MedidasInicio {
    qint64 aberturaBancoMs = 0;
    qint64 atualizacaoMs = 0;
};
MedidasInicio &medidasInicio();

} // namespace zeltra
