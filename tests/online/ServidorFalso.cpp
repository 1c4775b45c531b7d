/*
 * A local HTTP server for the tests. Each connection buffers bytes until the blank line ending the
 * header, then parses the header into a Pedido and records it. The scripted Resposta for the path
 * is looked up and sent as a header followed by a body paced on timers. PortaRecusada binds a
 * loopback port without ever listening, so the port stays taken while connections to it are
 * refused.
 */
#include "ServidorFalso.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Listening on port 0 lets the system pick a free port. The loop drains every pending connection,
// because one signal may stand for several.
ServidorFalso::ServidorFalso()
{
    servidor_.listen(QHostAddress::LocalHost);
    porta_ = servidor_.serverPort();
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = servidor_.nextPendingConnection())
            atende(s);
    });
}

QString ServidorFalso::endereco() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(porta());
}

void ServidorFalso::desliga()
{
    // The same port is bound again at once without listening, so later connections are refused
    // rather than reaching another test's server.
    servidor_.close();
    desligado_ = std::make_unique<PortaRecusada>(porta_);
}

void ServidorFalso::exigeCredenciais(const QString &usuario, const QString &senha)
{
    // For example, user "a" and password "b" give "Basic YTpi".
    credenciais_ = "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
}

// The query is ignored, so a request for "/v?x=1" counts as one for "/v".
QList<ServidorFalso::Pedido> ServidorFalso::pedidosDe(const QByteArray &caminho) const
{
    QList<Pedido> r;
    for (const Pedido &p : pedidos)
        if (p.caminho.split('?').first() == caminho)
            r << p;
    return r;
}

namespace {

ServidorFalso::Pedido leCabecalho(const QByteArray &texto)
{
    ServidorFalso::Pedido p;
    const QList<QByteArray> linhas = texto.split('\n');
    const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
    p.metodo = inicio.value(0);
    p.alvo = inicio.value(1);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype doisPontos = linhas[i].indexOf(':');
        if (doisPontos > 0)
            p.cabecalhos.insert(linhas[i].left(doisPontos).trimmed().toLower(), linhas[i].mid(doisPontos + 1).trimmed());
    }
    p.host = p.cabecalho("host");
    // An absolute target marks a proxy request; its path and query are taken out so the reply is
    // chosen the same way as for a direct request.
    p.viaProxy = p.alvo.startsWith("http://") || p.alvo.startsWith("https://");
    if (p.viaProxy) {
        const QUrl url = QUrl::fromEncoded(p.alvo);
        p.caminho = url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery())
            p.caminho += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    } else {
        p.caminho = p.alvo;
    }
    return p;
}

QByteArray cabecalhoDaResposta(const ServidorFalso::Resposta &r)
{
    // The reason phrase is always "Resposta", and every reply closes the connection.
    QByteArray h = "HTTP/1.1 " + QByteArray::number(r.status) + " Resposta\r\nConnection: close\r\n";
    for (const auto &[nome, valor] : r.cabecalhos)
        h += nome + ": " + valor + "\r\n";
    if (!r.semTamanho)
        h += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    return h + "\r\n";
}

// Writes the body piece by piece, then closes (or drops the connection where asked).
void enviaCorpo(QPointer<QTcpSocket> socket, const ServidorFalso::Resposta &r, qint64 enviado)
{
    if (!socket)
        return;
    // Take a body of 100 bytes, derrubaApos 40 and pedaco 16. The limit is 40, the writes are 16,
    // 16 and 8, and then the connection is aborted.
    const qint64 limite = r.derrubaApos >= 0 ? qMin<qint64>(r.derrubaApos, r.corpo.size()) : r.corpo.size();
    const qint64 tamanho = r.pedaco > 0 ? qMin<qint64>(r.pedaco, limite - enviado) : limite - enviado;
    if (tamanho > 0)
        socket->write(r.corpo.mid(enviado, tamanho));
    enviado += qMax<qint64>(tamanho, 0);
    if (enviado >= limite) {
        socket->flush();
        // abort drops the connection without waiting, which the client sees as a cut.
        // disconnectFromHost first lets the written bytes go out.
        if (r.derrubaApos >= 0)
            socket->abort();
        else
            socket->disconnectFromHost();
        return;
    }
    // Each timer is bound to the socket, so a socket that is gone ends the chain. The QPointer
    // check covers the call after it as well.
    QTimer::singleShot(r.intervaloMs, socket, [socket, r, enviado] { enviaCorpo(socket, r, enviado); });
}

} // namespace

// Each connection gets its own shared buffer for the lambda. Only the header is parsed, and any
// body the client sends is discarded. The socket deletes itself once it disconnects.
void ServidorFalso::atende(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto recebido = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, recebido] {
        *recebido += socket->readAll();
        const qsizetype fim = recebido->indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        const Pedido pedido = leCabecalho(recebido->left(fim));
        // Clearing the buffer lets a later request on the same connection be parsed from scratch.
        recebido->clear();
        pedidos << pedido;
        if (aoReceber)
            aoReceber(pedido);
        envia(socket, pedido);
    });
}

// A proxy request is refused with 407 only when credentials were set and the Proxy-Authorization
// header differs. Direct requests are never checked. A path with no reply gets 404 "nada aqui".
void ServidorFalso::envia(QTcpSocket *socket, const Pedido &pedido)
{
    Resposta r;
    if (pedido.viaProxy && !credenciais_.isEmpty() && pedido.cabecalho("proxy-authorization") != credenciais_) {
        r.status = 407;
        r.cabecalhos << qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"proxy\""));
    } else {
        r = respostas_.value(pedido.caminho.split('?').first(), Resposta(404, "nada aqui"));
    }
    // A silent reply leaves the connection open without a single byte, so the client has to time
    // out.
    if (r.mudo)
        return;
    QPointer<QTcpSocket> s(socket);
    QTimer::singleShot(r.esperaMs, socket, [s, r] {
        if (!s)
            return;
        s->write(cabecalhoDaResposta(r));
        enviaCorpo(s, r, 0);
    });
}

// The socket is bound but never listens, so connection attempts are refused while the port stays
// taken. Port 0 lets the kernel choose, and getsockname reads back the choice. If socket or bind
// fails, porta_ stays 0.
PortaRecusada::PortaRecusada(quint16 porta) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(porta);
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    // The port of a server just closed may still have connections waiting out their end.
    const int sim = 1;
    if (socket_ >= 0)
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr *>(&endereco), tamanho) == 0
        && ::getsockname(socket_, reinterpret_cast<sockaddr *>(&endereco), &tamanho) == 0)
        porta_ = ntohs(endereco.sin_port);
}

PortaRecusada::~PortaRecusada()
{
    if (socket_ >= 0)
        ::close(socket_);
}

QString PortaRecusada::endereco() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(porta_);
}
