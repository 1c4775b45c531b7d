#pragma once

#include "TelaPesquisa.h"

#include <QDateTime>
#include <QDialog>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace Ui {
class TfrmPrincipal;
}

namespace zeltra {

class AreaTrabalho;
class TAcaoMenu;
class TfrmSobre;
class TfrmParametros;

// The main window: the frame of the whole program. Its menu and toolbar open every register,
// report, tool and dialog; registers and the report open inside its work area, searches,
// settings, backup and the About window as modal dialogs.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // versao: the program's file version ("4.4.3.0"); pastaPrograma: the executable's folder,
    // which may hold "Duplicata.bmp"; arquivoConf: the configuration file.
    TfrmPrincipal(const QString &versao, const QString &pastaPrograma, const QString &arquivoConf,
                  QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    Ui::TfrmPrincipal *ui() const { return ui_.get(); }
    AreaTrabalho *areaTrabalho() const;

    // Opens a window once: creates it when its reference is empty; shows a modal one and
    // returns when it closes; brings a child one to the front, restored. Arguments are those
    // of the window's constructor, used only when it is created.
    template <class T, class... Args>
    T *AbreTela(QPointer<T> &referencia, bool modal, Args &&...args)
    {
        descartaSeFechada(referencia.data());
        if (!referencia) {
            referencia = new T(std::forward<Args>(args)...);
            preparaTela(referencia.data(), modal);
        }
        T *tela = referencia.data();
        if (modal)
            mostraModal(tela);
        else
            mostraFilha(tela);
        return referencia.data();
    }

    // Before the operations that replace or rewrite the database file: when child windows are
    // open, asks once and closes them from the last to the first. False when the user said
    // No or a child refused to close (the operation must stop).
    bool FechaTelas();

    // The child windows open, in the order they were opened.
    QList<QWidget *> telasFilhas() const;

    // Opens a search window modally through AbreTela and returns its choice, nothing when it
    // closed without one.
    template <class T>
    std::optional<EscolhaPesquisa> AbrePesquisa(QPointer<T> &referencia)
    {
        AbreTela(referencia, true);
        return escolhaPesquisa_;
    }
    // What the last search handed back, as decimal text: the chosen record's key (a title's
    // number) and the second part of a title's key (its company); empty when it closed without
    // a choice. Callers take the choice from AbrePesquisa.
    QString RetornoPesq() const { return escolhaPesquisa_ ? QString::number(escolhaPesquisa_->chave) : QString(); }
    QString RetornoPesq2() const
    {
        return escolhaPesquisa_ && escolhaPesquisa_->chave2 ? QString::number(*escolhaPesquisa_->chave2) : QString();
    }

    // A command whose window is built apart: setting it enables the menu item (and its button).
    void setComando(QAction *acao, std::function<void()> executa);
    // What runs once the main window shows at start (the panel of overdue installments), in the
    // order given.
    void aoIniciar(std::function<void()> executa) { aoIniciar_.push_back(std::move(executa)); }
    void iniciou();

    // The quick lookup (the service of that name); the chosen value as text, "0" when none.
    QString Pesquisa(const QString &caption, const QString &titulo, const QString &campos, const QString &tabela,
                     const QString &ordem, const QString &campoRetorno, const QString &campoPesquisa,
                     const QString &tipo, int largura, int altura, bool visivel);

    // The texts of the status bar's clock panes, refreshed every second.
    QString textoData() const;
    QString textoHora() const;
    static QString formataHora(const QTime &hora);   // "h:nn:ss am/pm"
    // Where the clock reads the time: the computer's clock unless a test gives its own. The
    // panes show the new source's time at once.
    void setHoraAtual(std::function<QDateTime()> horaAtual);
    QDateTime horaAtual() const { return horaAtual_(); }
    // The pane that says when the database was last backed up, in red from so many days without
    // one ("[Backup] DiasAviso" of the configuration file, 7 when not set, 0 never). It is read
    // again every minute, so that the nightly backup shows too, and after the backup window.
    QString textoUltimoBackup() const;
    void atualizaUltimoBackup();

    // The command handlers, in the order of the menus.
    void Sair1Click();
    void ParametrosdoSistema1Click();
    void BackupeRestauracao1Click();
    void RepararArquivos1Click();
    void Ajuda2Click();
    void SuporteOnLineviaChat1Click();
    void Checarnovaversao1Click();
    void Sobre1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void preparaTela(QWidget *tela, bool modal);
    // A child closed in this same turn of the event loop is still waiting to be destroyed:
    // destroying it now clears its reference, so that a fresh one is created.
    static void descartaSeFechada(QWidget *tela);
    void mostraModal(QWidget *tela);
    void mostraFilha(QWidget *tela);
    void montaBarraDeFerramentas();
    void montaBarraDeStatus();
    void atualizaRelogio();
    bool fechaFilhas();
    // The one place that writes what a search hands back.
    void devolvePesquisa(const std::optional<EscolhaPesquisa> &escolha);

    std::unique_ptr<Ui::TfrmPrincipal> ui_;
    QString arquivoConf_;
    QLabel *painelAviso_ = nullptr;
    QLabel *painelBackup_ = nullptr;
    QLabel *painelData_ = nullptr;
    QLabel *painelHora_ = nullptr;
    QTimer *relogio_ = nullptr;
    qint64 minutoDoBackup_ = -1;   // the minute the backup pane was last read
    std::function<QDateTime()> horaAtual_ = [] { return QDateTime::currentDateTime(); };
    TAcaoMenu *acaoMenu_ = nullptr;
    std::optional<EscolhaPesquisa> escolhaPesquisa_;
    std::vector<std::function<void()>> aoIniciar_;

    QPointer<TfrmSobre> frmSobre;
    QPointer<TfrmParametros> frmParametros;
};

extern TfrmPrincipal *frmPrincipal;

} // namespace zeltra
