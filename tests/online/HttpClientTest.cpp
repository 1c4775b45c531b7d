/*
 * Exercises HttpClient::get against a local fake server, ServidorFalso, and, for https, a server
 * whose certificate the test makes with the openssl command. Each test registers answers by path
 * on the fixture's servidor, sets public fields of cliente (userAgent, headers, progress,
 * inactivityTimeout, maxBytes, proxy), then calls get and checks the body or the HttpError that
 * falha catches. It also checks the requests the server recorded. Error checks cover the kind, the
 * status and a fixed Portuguese text, which must never carry the address, the query or any
 * password. ServidorSeguro adds its certificate to the process-wide default SSL configuration and
 * puts the previous one back when it is destroyed.
 */
#include "ServidorFalso.h"

#include "http/HttpClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zeltra::http::HttpClient;
using zeltra::http::HttpError;
using namespace std::chrono_literals;

namespace {

// Each test starts with a fresh fake server and a client with default options, and sets the
// client's fields before its first get.
class HttpClientTest : public ::testing::Test {
protected:
    // Builds an absolute address on the fake server: "/novo" becomes servidor.endereco() followed
    // by "/novo".
    QUrl url(const char *caminho) const { return QUrl(servidor.endereco() + QLatin1String(caminho)); }

    // The error of a request that must fail.
    HttpError falha(const HttpClient &c, const QUrl &endereco)
    {
        try {
            c.get(endereco);
        } catch (const HttpError &e) {
            return e;
        }
        // A get that returns normally is a non-fatal failure; returning an Other error with empty
        // text lets the caller's own checks run and fail as well.
        ADD_FAILURE() << "the request did not fail";
        return HttpError(HttpError::Kind::Other, QString());
    }

    ServidorFalso servidor;
    HttpClient cliente;
};

} // namespace

TEST_F(HttpClientTest, SendsItsHeadersAndReportsProgress)
{
    ServidorFalso::Resposta r(200, QByteArray(10000, 'x'));
    // Ten pieces of 1000 bytes sent 60 ms apart make the transfer last about 600 ms, enough for at
    // least two progress reports.
    r.pedaco = 1000;
    r.intervaloMs = 60;   // Qt reports progress at most every 150 ms
    servidor.responde("/pub/zlt/Duplicatas.zip", r);
    cliente.userAgent = QStringLiteral("Mozilla/5.0 (compatible; Web Update)");
    cliente.headers = {{"Accept", "text/html, */*"}};
    QList<std::pair<qint64, qint64>> progresso;
    cliente.progress = [&progresso](qint64 recebido, qint64 total) { progresso.append({recebido, total}); };
    EXPECT_EQ(cliente.get(url("/pub/zlt/Duplicatas.zip")), QByteArray(10000, 'x'));
    // Exactly one request: nothing is retried or sent twice.
    ASSERT_EQ(servidor.pedidos.size(), 1);
    const ServidorFalso::Pedido &p = servidor.pedidos.first();
    EXPECT_EQ(p.metodo, QByteArray("GET"));
    EXPECT_EQ(p.cabecalho("user-agent"), QByteArray("Mozilla/5.0 (compatible; Web Update)"));
    EXPECT_EQ(p.cabecalho("accept"), QByteArray("text/html, */*"));
    EXPECT_FALSE(p.viaProxy);
    ASSERT_GE(progresso.size(), 2);
    // The last report is the whole body, and every report carries the announced size, 10000, as
    // its total.
    EXPECT_EQ(progresso.last(), (std::pair<qint64, qint64>{10000, 10000}));
    for (const auto &[recebido, total] : progresso)
        EXPECT_EQ(total, 10000);
}

TEST_F(HttpClientTest, AnUnknownSizeIsReportedAsZero)
{
    ServidorFalso::Resposta r(200, "4.4.4.0\r\n");
    // With no announced length the total is unknown, and the client must pass 0 rather than a
    // guess.
    r.semTamanho = true;
    servidor.responde("/versao.txt", r);
    QList<qint64> totais;
    cliente.progress = [&totais](qint64, qint64 total) { totais << total; };
    EXPECT_EQ(cliente.get(url("/versao.txt")), QByteArray("4.4.4.0\r\n"));
    ASSERT_FALSE(totais.isEmpty());
    EXPECT_EQ(totais.last(), 0);
}

TEST_F(HttpClientTest, FollowsRedirects)
{
    ServidorFalso::Resposta r(302);
    r.cabecalhos << qMakePair(QByteArray("Location"), (servidor.endereco() + QStringLiteral("/novo")).toLatin1());
    servidor.responde("/velho", r);
    servidor.responde("/novo", "aqui");
    EXPECT_EQ(cliente.get(url("/velho")), QByteArray("aqui"));
    // Two requests: the 302 itself and the one to the Location it gave.
    EXPECT_EQ(servidor.pedidos.size(), 2);
}

TEST_F(HttpClientTest, ARedirectThatFailsTellsTheFinalFailure)
{
    // fechada gives an address whose connection the client reports as refused; its query must not
    // show up in the error either.
    const PortaRecusada fechada;
    const QString enderecoFechado = fechada.endereco() + QStringLiteral("/pacote?senha=segredo");
    ServidorFalso::Resposta derrubada(200, QByteArray(3000, 'x'));
    derrubada.pedaco = 100;
    // The server drops the connection after 1000 of the 3000 bytes, so the answer ends early.
    derrubada.derrubaApos = 1000;
    servidor.responde("/derrubada", derrubada);
    servidor.responde("/erro", ServidorFalso::Resposta(500, "erro"));
    // Each case is a redirect target, the kind expected and the exact text; the error must
    // describe the target's failure, not the 302. "/nada" has no answer registered, so it comes
    // back as 404.
    const std::tuple<QString, HttpError::Kind, QString> casos[] = {
        {enderecoFechado, HttpError::Kind::Connection, QStringLiteral("O servidor recusou a conexão.")},
        {url("/derrubada?senha=segredo").toString(), HttpError::Kind::Connection,
         QStringLiteral("O servidor encerrou a conexão antes de terminar a resposta.")},
        {url("/nada").toString(), HttpError::Kind::Status, QStringLiteral("O servidor respondeu com o erro HTTP 404.")},
        {url("/erro").toString(), HttpError::Kind::Status, QStringLiteral("O servidor respondeu com o erro HTTP 500.")},
    };
    for (const auto &[destino, tipo, texto] : casos) {
        ServidorFalso::Resposta movido(302, "Movido");
        movido.cabecalhos << qMakePair(QByteArray("Location"), destino.toLatin1());
        // Registering "/velho" again replaces the previous redirect, so each pass points it at the
        // next target.
        servidor.responde("/velho", movido);
        const HttpError e = falha(cliente, url("/velho"));
        EXPECT_EQ(e.kind(), tipo) << qPrintable(destino);
        EXPECT_EQ(e.text(), texto) << qPrintable(destino);
    }
}

TEST_F(HttpClientTest, ProgressIsTheFinalAnswers)
{
    ServidorFalso::Resposta movido(302, "Movido para outro lugar");
    // The 302 carries its own body; no progress report may use its 23 bytes as a total.
    movido.cabecalhos << qMakePair(QByteArray("Location"), url("/novo").toEncoded());
    servidor.responde("/velho", movido);
    ServidorFalso::Resposta novo(200, QByteArray(10000, 'x'));
    novo.pedaco = 2500;
    novo.intervaloMs = 60;
    servidor.responde("/novo", novo);
    servidor.responde("/erro", ServidorFalso::Resposta(500, QByteArray(5000, 'e')));
    QList<std::pair<qint64, qint64>> progresso;
    cliente.progress = [&progresso](qint64 recebido, qint64 total) { progresso.append({recebido, total}); };
    EXPECT_EQ(cliente.get(url("/velho")), QByteArray(10000, 'x'));
    ASSERT_FALSE(progresso.isEmpty());
    for (const auto &[recebido, total] : progresso)
        EXPECT_EQ(total, 10000) << recebido;
    progresso.clear();
    falha(cliente, url("/erro"));
    // The 500's 5000-byte body is not reported as progress: only a successful final answer is.
    EXPECT_TRUE(progresso.isEmpty());
}

TEST_F(HttpClientTest, GivesUpWhenNothingArrivesForTooLong)
{
    ServidorFalso::Resposta mudo;
    // mudo takes the connection and never sends anything.
    mudo.mudo = true;
    servidor.responde("/mudo", mudo);
    // A slow transfer that never stops for long is not given up.
    ServidorFalso::Resposta lento(200, QByteArray(10, 'x'));
    lento.pedaco = 1;
    // Ten bytes, one every 100 ms, take about a second, longer than the 300 ms limit, but no
    // single silence reaches it: the limit counts time without data, not total time.
    lento.intervaloMs = 100;
    servidor.responde("/lento", lento);
    cliente.inactivityTimeout = 300ms;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(falha(cliente, url("/mudo")).kind(), HttpError::Kind::Timeout);
    // The 3000 ms bound shows the 300 ms setting is the one that ended the request.
    EXPECT_LT(relogio.elapsed(), 3000);
    EXPECT_EQ(cliente.get(url("/lento")), QByteArray(10, 'x'));
}

TEST_F(HttpClientTest, FailuresAreToldWithoutTheAddressOrTheCredentials)
{
    ServidorFalso::Resposta derrubada(200, QByteArray(3000, 'x'));
    derrubada.pedaco = 100;
    derrubada.derrubaApos = 1000;
    servidor.responde("/derrubada", derrubada);
    servidor.responde("/erro", ServidorFalso::Resposta(500, "erro"));
    servidor.responde("/grande", QByteArray(5000, 'x'));
    ServidorFalso::Resposta grandeSemTamanho(200, QByteArray(5000, 'x'));
    grandeSemTamanho.semTamanho = true;
    servidor.responde("/grandesemtamanho", grandeSemTamanho);
    // Both 5000-byte bodies exceed 4096, one announced by its length and one only found while
    // reading.
    cliente.maxBytes = 4096;

    const PortaRecusada fechada;

    const QString segredo = QStringLiteral("?usuario=quillo&senha=segredo");
    // The same query with credentials goes on every address; "nada" is no absolute URL and must
    // end as Other with status 0.
    const std::tuple<QString, HttpError::Kind, int> casos[] = {
        {servidor.endereco() + QStringLiteral("/derrubada"), HttpError::Kind::Connection, 0},
        {servidor.endereco() + QStringLiteral("/erro"), HttpError::Kind::Status, 500},
        {servidor.endereco() + QStringLiteral("/nada"), HttpError::Kind::Status, 404},
        {servidor.endereco() + QStringLiteral("/grande"), HttpError::Kind::TooLarge, 0},
        {servidor.endereco() + QStringLiteral("/grandesemtamanho"), HttpError::Kind::TooLarge, 0},
        {fechada.endereco() + QStringLiteral("/x"), HttpError::Kind::Connection, 0},
        {QStringLiteral("nada"), HttpError::Kind::Other, 0},
    };
    for (const auto &[endereco, tipo, status] : casos) {
        const HttpError e = falha(cliente, QUrl(endereco + segredo));
        EXPECT_EQ(e.kind(), tipo) << qPrintable(endereco);
        EXPECT_EQ(e.status(), status) << qPrintable(endereco);
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_FALSE(e.text().contains(QStringLiteral("127.0.0.1"))) << qPrintable(e.text());
        EXPECT_FALSE(e.text().contains(QStringLiteral("segredo"))) << qPrintable(e.text());
    }
    EXPECT_EQ(falha(cliente, url("/erro")).text(), QStringLiteral("O servidor respondeu com o erro HTTP 500."));
}

TEST_F(HttpClientTest, GoesThroughTheProxyWithItsCredentials)
{
    servidor.responde("/pub/zlt/versao.txt", "4.4.4.0");
    // The fake server acts as a proxy demanding these credentials; the password holds a colon, the
    // character that separates user from password in Basic credentials.
    servidor.exigeCredenciais(QStringLiteral("ana"), QStringLiteral("s:nha"));
    cliente.proxy = {QStringLiteral("127.0.0.1"), servidor.porta(), QStringLiteral("ana"), QStringLiteral("s:nha"), true};
    // A .invalid host cannot resolve, so only the proxy can answer, and it receives the full URL
    // as the request target.
    EXPECT_EQ(cliente.get(QUrl(QStringLiteral("http://atualizacao.invalid/pub/zlt/versao.txt"))), QByteArray("4.4.4.0"));
    ASSERT_EQ(servidor.pedidos.size(), 1);   // the credentials go with the first request
    EXPECT_TRUE(servidor.pedidos.first().viaProxy);
    EXPECT_EQ(servidor.pedidos.first().alvo, QByteArray("http://atualizacao.invalid/pub/zlt/versao.txt"));

    // A wrong password must give a Proxy error whose text leaves the password out.
    cliente.proxy.password = QStringLiteral("errada");
    const HttpError e = falha(cliente, QUrl(QStringLiteral("http://atualizacao.invalid/pub/zlt/versao.txt")));
    EXPECT_EQ(e.kind(), HttpError::Kind::Proxy);
    EXPECT_FALSE(e.text().contains(QStringLiteral("errada")));
}

namespace {

// An https server on 127.0.0.1 with a certificate made for the test and trusted while it lives:
// "/seguro" answers "ok"; any other path is redirected to `destino`.
class ServidorSeguro {
public:
    explicit ServidorSeguro(const QString &pasta)
    {
        const QString chave = pasta + QStringLiteral("/chave.pem");
        const QString certificado = pasta + QStringLiteral("/certificado.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", certificado, "-days",
                       "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return;
        QFile c(certificado), k(chave);
        if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
            return;
        const QSslCertificate cert(c.readAll());
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert);
        // "-nodes" leaves the key unencrypted, so it is read with no passphrase.
        conf.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa));
        servidor_.setSslConfiguration(conf);
        anterior_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration confiavel = anterior_;
        confiavel.addCaCertificate(cert);
        QSslConfiguration::setDefaultConfiguration(confiavel);
        QObject::connect(&servidor_, &QTcpServer::pendingConnectionAvailable, [this] { atende(); });
        pronto_ = servidor_.listen(QHostAddress::LocalHost);
    }
    // Puts the saved default back, so the test certificate stops being trusted.
    ~ServidorSeguro() { QSslConfiguration::setDefaultConfiguration(anterior_); }

    bool pronto() const { return pronto_; }
    QString endereco() const { return QStringLiteral("https://127.0.0.1:%1").arg(servidor_.serverPort()); }
    // The Location of each 302, read when the answer is built, so the test can change it between
    // requests.
    QByteArray destino;

private:
    // Gathers each connection's bytes until the blank line ending the headers, then answers once
    // and disconnects. A request starting "GET /seguro " gets a 2-byte "ok"; any other gets a 302
    // to destino.
    void atende()
    {
        while (QTcpSocket *s = servidor_.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                pedido_[s] += s->readAll();
                if (!pedido_[s].contains("\r\n\r\n"))
                    return;
                const QByteArray resposta = pedido_[s].startsWith("GET /seguro ")
                                                ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
                                                : "HTTP/1.1 302 Found\r\nLocation: " + destino + "\r\nContent-Length: 0\r\n\r\n";
                // The buffer is dropped before writing, so the map keeps nothing for a finished
                // socket.
                pedido_.remove(s);
                s->write(resposta);
                s->disconnectFromHost();
            });
        }
    }

    QSslServer servidor_;
    // The default configuration as it was before the test certificate was added.
    QSslConfiguration anterior_;
    // The partial request of each open connection.
    QHash<QTcpSocket *, QByteArray> pedido_;
    bool pronto_ = false;
};

} // namespace

TEST_F(HttpClientTest, AnAnswerOverHttpsIsNeverRedirectedToPlainHttp)
{
    QTemporaryDir pasta;
    ServidorSeguro seguro(pasta.path());
    ASSERT_TRUE(seguro.pronto());
    servidor.responde("/alvo", "segredo");
    // The secure server itself is reached and trusted: a refusal below is the redirect's.
    EXPECT_EQ(cliente.get(QUrl(seguro.endereco() + QStringLiteral("/seguro"))), QByteArray("ok"));
    // A plain http target on the fake server, where an answer is waiting.
    seguro.destino = url("/alvo").toEncoded();
    const HttpError e = falha(cliente, QUrl(seguro.endereco() + QStringLiteral("/pacote")));
    EXPECT_EQ(e.kind(), HttpError::Kind::Redirect) << e.text().toStdString();
    // The fake server never saw "/alvo": the client refused the redirect without following it.
    EXPECT_TRUE(servidor.pedidosDe("/alvo").isEmpty());
    // From https to https it is followed.
    seguro.destino = (seguro.endereco() + QStringLiteral("/seguro")).toUtf8();
    EXPECT_EQ(cliente.get(QUrl(seguro.endereco() + QStringLiteral("/outro"))), QByteArray("ok"));
}
