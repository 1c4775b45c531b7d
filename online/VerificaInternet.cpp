/*
 * Tests whether a TCP connection can be opened to a site or to its proxy, in a background thread
 * behind a small modal window. VerificaConectividade shows the window, and its first show starts a
 * TThreadInternet. The thread resolves the host and tries each address with non-blocking connects
 * for at most ten seconds, then hands the answer back through a blocking queued signal. Cancelling
 * marks the window, tells the thread to stop and cuts the signal, so a late answer goes nowhere.
 * Threads still running are kept in a set, then stopped and awaited when the application shuts
 * down.
 */
#include "VerificaInternet.h"
#include "ui_VerificaInternet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeltra {

QPointer<TfrmVerificaInternet> frmVerificaInternet;

DestinoConexao destinoDaVerificacao(const QString &Site, const http::ProxySettings &proxy)
{
    // With a proxy set, the proxy itself is what must be reachable.
    if (proxy.isSet())
        return {proxy.server, proxy.port};
    const QUrl url = QUrl::fromUserInput(Site);
    const int padrao = url.scheme() == QLatin1String("https") ? 443 : 80;
    return {url.host(), static_cast<quint16>(url.port(padrao))};
}

namespace {

constexpr int kLimiteMs = 10000;
constexpr int kFatiaMs = 100;

// Waits for a non-blocking connect in short slices, so that a stop request ends it soon.
bool esperaConexao(int s, const std::atomic<bool> &parar, const QElapsedTimer &relogio)
{
    // The ten-second limit runs on the clock tentaConectar started, so it covers name resolution
    // and every address tried.
    while (!parar && relogio.elapsed() < kLimiteMs) {
        pollfd p{s, POLLOUT, 0};
        const int r = ::poll(&p, 1, kFatiaMs);
        // An interrupted poll just tries again; an r of 0 is a slice with no answer.
        if (r < 0 && errno != EINTR)
            return false;
        if (r > 0) {
            int erro = 0;
            socklen_t tamanho = sizeof erro;
            // Writable means the connect has finished; SO_ERROR says whether it succeeded.
            return ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 && erro == 0;
        }
    }
    return false;
}

bool conecta(const addrinfo *a, const std::atomic<bool> &parar, const QElapsedTimer &relogio)
{
    const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0)
        return false;
    // A non-blocking connect may succeed at once; otherwise EINPROGRESS means wait. The socket is
    // closed either way, since only reachability is wanted.
    bool ok = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS)
        ok = esperaConexao(s, parar, relogio);
    ::close(s);
    return ok;
}

bool tentaConectar(const DestinoConexao &destino, const std::atomic<bool> &parar)
{
    if (destino.host.isEmpty() || destino.porta == 0)
        return false;
    QElapsedTimer relogio;
    relogio.start();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo *enderecos = nullptr;
    // toAce turns an internationalized host into its ASCII form for getaddrinfo; the lookup itself
    // blocks and does not watch parar.
    const QByteArray host = QUrl::toAce(destino.host);
    if (::getaddrinfo(host.constData(), QByteArray::number(destino.porta).constData(), &dica, &enderecos) != 0)
        return false;
    bool ok = false;
    // Tries each address in turn until one connects, a stop is requested or time runs out.
    for (const addrinfo *a = enderecos; a && !ok && !parar && relogio.elapsed() < kLimiteMs; a = a->ai_next)
        ok = conecta(a, parar, relogio);
    ::freeaddrinfo(enderecos);
    return ok;
}

TThreadInternet::Tentativa &tentativa()
{
    // The test override; when empty, the real connection attempt is used.
    static TThreadInternet::Tentativa t;
    return t;
}

// Checks still running: a check abandoned by the user ends by itself later. When the
// application goes, they are told to stop and awaited, so none outlives it.
QSet<TThreadInternet *> &emAndamento()
{
    static QSet<TThreadInternet *> threads;
    return threads;
}

void encerraVerificacoes()
{
    // A copy, because deleting a thread removes it from the set through its destructor.
    const QSet<TThreadInternet *> threads = emAndamento();
    for (TThreadInternet *t : threads)
        t->Parar();
    for (TThreadInternet *t : threads)
        if (t->wait(QDeadlineTimer(kLimiteMs)))
            delete t;
}

} // namespace

TThreadInternet::TThreadInternet(DestinoConexao destino)
    : destino_(std::move(destino)), tenta_(tentativa() ? tentativa() : Tentativa(tentaConectar))
{
    // Registers the shutdown routine once, with the first thread built.
    static const bool registrado = [] {
        qAddPostRoutine(encerraVerificacoes);
        return true;
    }();
    Q_UNUSED(registrado);
    emAndamento().insert(this);
    // Each thread deletes itself once it finishes.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TThreadInternet::~TThreadInternet()
{
    emAndamento().remove(this);
}

void TThreadInternet::setTentativa(Tentativa t)
{
    tentativa() = std::move(t);
}

void TThreadInternet::run()
{
    const bool conectou = tenta_(destino_, parar_);
    // After a stop the result is dropped.
    if (!parar_)
        emit resultado(conectou);
}

TfrmVerificaInternet::TfrmVerificaInternet(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TfrmVerificaInternet>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    ui_->lblCancelar->installEventFilter(this);
}

TfrmVerificaInternet::~TfrmVerificaInternet()
{
    // Tells a still-running check to stop; the thread then finishes and deletes itself.
    if (checaInternet)
        checaInternet->Parar();
}

void TfrmVerificaInternet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A second show must not start another check.
    if (iniciada_)
        return;
    iniciada_ = true;
    ui_->lblCancelar->setVisible(true);
    checaInternet = new TThreadInternet(destinoDaVerificacao(Site, proxy));
    // Blocking: the thread waits until the window has taken the answer. A window already gone
    // has no connection left, and the thread hands nothing.
    connect(checaInternet, &TThreadInternet::resultado, this, &TfrmVerificaInternet::recebeResultado,
            Qt::BlockingQueuedConnection);
    checaInternet->start();
}

void TfrmVerificaInternet::recebeResultado(bool conectou)
{
    // A cancelled window keeps its Cancelada outcome, so the answer is ignored.
    if (cancelada_)
        return;
    // The finishing thread deletes itself, so no pointer to it is kept.
    checaInternet = nullptr;
    // Calls QDialog::reject rather than this class's reject, so a failed check is not counted as a
    // cancel.
    if (conectou)
        accept();
    else
        QDialog::reject();
}

void TfrmVerificaInternet::lblCancelarClick()
{
    reject();
}

void TfrmVerificaInternet::reject()
{
    // Also reached through Esc and the window closing, which then count as a cancel.
    cancelada_ = true;
    if (checaInternet) {
        checaInternet->Parar();
        // Cut before the pointer is dropped, so the thread's answer no longer reaches this window.
        disconnect(checaInternet, nullptr, this, nullptr);
        checaInternet = nullptr;
    }
    QDialog::reject();
}

bool TfrmVerificaInternet::eventFilter(QObject *watched, QEvent *event)
{
    // Underlines the cancel label while the mouse is over it; a release on it cancels and the
    // event is consumed.
    if (watched == ui_->lblCancelar) {
        QFont fonte = ui_->lblCancelar->font();
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            fonte.setUnderline(event->type() == QEvent::Enter);
            ui_->lblCancelar->setFont(fonte);
            break;
        case QEvent::MouseButtonRelease:
            lblCancelarClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Conectividade VerificaConectividade(const QString &Site, const http::ProxySettings &proxy)
{
    // Over the active window, which gets the focus back when the wait ends.
    const QPointer<QWidget> ativa = QApplication::activeWindow();
    auto *janela = new TfrmVerificaInternet(ativa);
    frmVerificaInternet = janela;
    janela->Site = Site;
    janela->proxy = proxy;
    // exec runs the window modally until recebeResultado or a cancel ends it.
    const bool conectou = janela->exec() == QDialog::Accepted;
    // cancelada() tells a user's cancel apart from a check that simply failed.
    const Conectividade r = conectou ? Conectividade::Conectou
                            : janela->cancelada() ? Conectividade::Cancelada
                                                  : Conectividade::SemConexao;
    // Deleting the window also clears frmVerificaInternet, since it is a QPointer.
    delete janela;
    if (ativa)
        ativa->activateWindow();
    return r;
}

bool VerificaConexao(const QString &Site, const http::ProxySettings &proxy)
{
    return VerificaConectividade(Site, proxy) == Conectividade::Conectou;
}

} // namespace zeltra
