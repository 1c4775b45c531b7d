#pragma once

#include "http/HttpClient.h"

#include <QDialog>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace Ui {
class TfrmVerificaInternet;
}

namespace zeltra {

// Where the connectivity check connects: the site's host and port (80, or 443 for https,
// when the address names none), or the proxy's when one is set, since every request goes
// through it.
struct DestinoConexao {
    QString host;
    quint16 porta = 0;
    bool operator==(const DestinoConexao &) const = default;
};
DestinoConexao destinoDaVerificacao(const QString &Site, const http::ProxySettings &proxy);

// The worker thread of the check, the program's only one. It works on its own copy of the
// destination, hands its answer to the window synchronously and, once asked to stop,
// hands nothing. It deletes itself when done.
class TThreadInternet : public QThread {
    Q_OBJECT
public:
    // The connection attempt: true when the destination accepted a connection. It should give
    // up soon after `parar` becomes true.
    using Tentativa = std::function<bool(const DestinoConexao &destino, const std::atomic<bool> &parar)>;

    explicit TThreadInternet(DestinoConexao destino);
    ~TThreadInternet() override;

    void Parar() { parar_ = true; }

    // Tests put a slow or scripted attempt; empty restores the real one (10 seconds at most).
    static void setTentativa(Tentativa tentativa);

signals:
    void resultado(bool conectou);

protected:
    void run() override;

private:
    const DestinoConexao destino_;
    const Tentativa tenta_;
    std::atomic<bool> parar_{false};
};

// The wait window of the check: "Verificando conectividade com o site...", the animation and,
// once the check runs, the link that cancels it. Accepted when the site answered.
class TfrmVerificaInternet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVerificaInternet(QWidget *parent = nullptr);
    ~TfrmVerificaInternet() override;

    Ui::TfrmVerificaInternet *ui() const { return ui_.get(); }

    QString Site;                 // the address to check
    http::ProxySettings proxy;    // the proxy the requests will go through

    void lblCancelarClick();
    // Escape, the close request and the link: the check is abandoned and gives false.
    void reject() override;
    bool cancelada() const { return cancelada_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recebeResultado(bool conectou);

    std::unique_ptr<Ui::TfrmVerificaInternet> ui_;
    QPointer<TThreadInternet> checaInternet;
    bool iniciada_ = false;
    bool cancelada_ = false;
};

// The window of the check under way, if any.
extern QPointer<TfrmVerificaInternet> frmVerificaInternet;

// What the connectivity check found.
enum class Conectividade { Conectou, SemConexao, Cancelada };

// Checks, behind the cancellable wait window, that the site's server (or the proxy) accepts a
// connection.
Conectividade VerificaConectividade(const QString &Site, const http::ProxySettings &proxy = {});
// The same, true when it does; false when it does not or the user cancels.
bool VerificaConexao(const QString &Site, const http::ProxySettings &proxy = {});

} // namespace zeltra
