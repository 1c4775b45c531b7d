/*
 * Tests of the connectivity check. They cover the destination chosen for an address, real attempts
 * against a local server or a refused port, the wait window's look, and cancellation. Most tests
 * swap the worker thread's connection attempt through setTentativa to control its timing. naJanela
 * queues an action for when the window appears, and the global frmVerificaInternet must be null
 * once each check returns.
 */
#include "ServidorFalso.h"
#include "VerificaInternet.h"
#include "ui_VerificaInternet.h"

#include "Fixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace zeltra;
using namespace std::chrono_literals;

namespace {

class VerificaInternetTest : public ::testing::Test {
protected:
    // The replacement attempt is cleared after each test, so none leaks into the next.
    void TearDown() override { TThreadInternet::setTentativa({}); }

    // Runs `acao` on the wait window once it shows.
    static void naJanela(const std::function<void(TfrmVerificaInternet *)> &acao)
    {
        // The action has to be queued before VerificaConexao, because the window only exists while
        // that call is blocking.
        testing_support::whenDialogShown<TfrmVerificaInternet>(acao);
    }
};


} // namespace

// Without a proxy, the scheme gives the default port (80 for http and for no scheme, 443 for
// https) and an explicit port wins. An empty address still gives port 80, with an empty host.
TEST_F(VerificaInternetTest, ConnectsToTheHostAndPortOfTheAddressOrToTheProxy)
{
    const http::ProxySettings semProxy;
    const std::tuple<const char *, const char *, int> casos[] = {
        {"http://www.quillborne.com.br", "www.quillborne.com.br", 80},
        {"https://www.quillborne.com.br/", "www.quillborne.com.br", 443},
        {"http://127.0.0.1:8080/servicos/", "127.0.0.1", 8080},
        {"www.quillborne.com.br", "www.quillborne.com.br", 80},
        {"", "", 80},
    };
    for (const auto &[site, host, porta] : casos)
        EXPECT_EQ(destinoDaVerificacao(QString::fromLatin1(site), semProxy),
                  (DestinoConexao{QString::fromLatin1(host), static_cast<quint16>(porta)}))
            << site;
    // With a proxy set, its host and port are the destination whatever the address.
    const http::ProxySettings proxy{QStringLiteral("proxy.local"), 3128, {}, {}, true};
    EXPECT_EQ(destinoDaVerificacao(QStringLiteral("https://www.quillborne.com.br"), proxy),
              (DestinoConexao{QStringLiteral("proxy.local"), 3128}));
}

// No attempt is swapped in here, so a real connection reaches the local server.
TEST_F(VerificaInternetTest, AReachableServerAnswersTrue)
{
    ServidorFalso servidor;
    EXPECT_TRUE(VerificaConexao(servidor.endereco()));
    EXPECT_FALSE(frmVerificaInternet);
}

// The port is bound but never listening, so the connection is refused and the check answers false.
TEST_F(VerificaInternetTest, AClosedPortAnswersFalse)
{
    const PortaRecusada fechada;
    EXPECT_FALSE(VerificaConexao(fechada.endereco() + QLatin1Char('/')));
    EXPECT_FALSE(frmVerificaInternet);
}

// Only the proxy is contacted. A ".invalid" host that can never resolve still checks true through
// a live proxy, while a refused proxy gives false even for a reachable server.
TEST_F(VerificaInternetTest, WithAProxyTheProxyIsChecked)
{
    ServidorFalso proxy;
    const http::ProxySettings p{QStringLiteral("127.0.0.1"), proxy.porta(), {}, {}, true};
    EXPECT_TRUE(VerificaConexao(QStringLiteral("http://servidor.invalid/"), p));
    const PortaRecusada fechada;
    const http::ProxySettings fechado{QStringLiteral("127.0.0.1"), fechada.porta(), {}, {}, true};
    EXPECT_FALSE(VerificaConexao(proxy.endereco(), fechado));
}

TEST_F(VerificaInternetTest, TheWaitWindowShowsTheAnimationAndTheCancelLink)
{
    std::atomic<bool> liberar = false;
    // The attempt blocks until the test lets it go or the check asks it to stop, which keeps the
    // window open long enough to inspect.
    TThreadInternet::setTentativa([&liberar](const DestinoConexao &, const std::atomic<bool> &parar) {
        while (!liberar && !parar)
            std::this_thread::sleep_for(5ms);
        return true;
    });
    naJanela([&liberar](TfrmVerificaInternet *j) {
        auto *u = j->ui();
        EXPECT_EQ(j->size(), QSize(450, 106));
        EXPECT_TRUE(j->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(u->lblAviso->text(), QStringLiteral("Verificando conectividade com o site..."));
        EXPECT_EQ(u->lblCancelar->text(), QStringLiteral("Clique aqui  para cancelar verificação"));
        EXPECT_TRUE(u->lblCancelar->isVisible());
        EXPECT_EQ(u->lblCancelar->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(u->imgConectando->geometry(), QRect(171, 38, 100, 36));
        // Entering the cancel label underlines it and leaving removes the underline, as with a
        // link.
        QEvent entra(QEvent::Enter);
        QApplication::sendEvent(u->lblCancelar, &entra);
        EXPECT_TRUE(u->lblCancelar->font().underline());
        QEvent sai(QEvent::Leave);
        QApplication::sendEvent(u->lblCancelar, &sai);
        EXPECT_FALSE(u->lblCancelar->font().underline());
        liberar = true;   // the window closes by itself
    });
    EXPECT_TRUE(VerificaConexao(QStringLiteral("http://www.quillborne.com.br")));
}

// The attempt ignores the stop flag and sleeps 800 ms. Cancelling must still return false in under
// 500 ms, before the attempt ends. Once the attempt does end, no window may come back and no
// top-level wait window may remain.
TEST_F(VerificaInternetTest, ASlowCheckCancelledEndsAtOnceAndItsLateAnswerChangesNothing)
{
    std::atomic<bool> terminou = false;
    TThreadInternet::setTentativa([&terminou](const DestinoConexao &, const std::atomic<bool> &) {
        std::this_thread::sleep_for(800ms);   // deaf to the stop request, as a system call may be
        terminou = true;
        return true;
    });
    QElapsedTimer relogio;
    naJanela([&relogio](TfrmVerificaInternet *j) {
        relogio.start();
        QTest::mouseClick(j->ui()->lblCancelar, Qt::LeftButton);
    });
    EXPECT_FALSE(VerificaConexao(QStringLiteral("http://www.quillborne.com.br")));
    EXPECT_LT(relogio.elapsed(), 500);
    EXPECT_FALSE(frmVerificaInternet);
    EXPECT_FALSE(terminou);
    EXPECT_TRUE(QTest::qWaitFor([&terminou] { return terminou.load(); }, 3000));
    // These 100 ms give any result queued by the finished thread time to arrive before the final
    // checks.
    QTest::qWait(100);
    EXPECT_FALSE(frmVerificaInternet);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmVerificaInternet *>(w), nullptr);
}

// The first check, to port 1, is cancelled with Escape, and its attempt still returns true 300 ms
// later. The second check, to port 2, is waiting during that time. After 600 ms its window must
// still be showing, and it ends false, so the late true was not delivered to it.
TEST_F(VerificaInternetTest, ALateAnswerNeverReachesTheNextCheck)
{
    std::atomic<bool> liberar = false;
    TThreadInternet::setTentativa([&liberar](const DestinoConexao &d, const std::atomic<bool> &parar) {
        if (d.porta == 1) {
            std::this_thread::sleep_for(300ms);
            return true;
        }
        while (!liberar && !parar)
            std::this_thread::sleep_for(5ms);
        return false;
    });
    naJanela([](TfrmVerificaInternet *j) { QTest::keyClick(j, Qt::Key_Escape); });
    EXPECT_FALSE(VerificaConexao(QStringLiteral("http://127.0.0.1:1")));
    naJanela([&liberar](TfrmVerificaInternet *j) {
        QTest::qWait(600);   // the first check answers true meanwhile
        EXPECT_TRUE(j->isVisible());
        liberar = true;
    });
    EXPECT_FALSE(VerificaConexao(QStringLiteral("http://127.0.0.1:2")));
}

// Each attempt records its thread under a mutex. Two checks give two recorded threads, and the
// first is not the application's main thread.
TEST_F(VerificaInternetTest, TwoChecksInARowHaveTheirOwnWindowAndThread)
{
    QList<QThread *> threads;
    std::mutex guarda;
    TThreadInternet::setTentativa([&](const DestinoConexao &, const std::atomic<bool> &) {
        const std::lock_guard<std::mutex> trava(guarda);
        threads << QThread::currentThread();
        return true;
    });
    QList<TfrmVerificaInternet *> janelas;
    for (int i = 0; i < 2; ++i) {
        naJanela([&janelas](TfrmVerificaInternet *j) { janelas << j; });
        EXPECT_TRUE(VerificaConexao(QStringLiteral("http://www.quillborne.com.br")));
        EXPECT_FALSE(frmVerificaInternet);
    }
    ASSERT_EQ(threads.size(), 2);
    EXPECT_NE(threads[0], QApplication::instance()->thread());
    EXPECT_EQ(janelas.size(), 2);
}

// A separate process is run, because quitting the application cannot happen inside this test. It
// must exit normally with code 0 and print "cancelada" within 20 s.
TEST_F(VerificaInternetTest, QuittingDuringAnAbandonedCheckEndsCleanly)
{
    QProcess p;
    p.start(QStringLiteral(ZELTRA_SAIDA_DURANTE_VERIFICACAO), {});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().constData();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("cancelada"));
}
