#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

// A port of 127.0.0.1 that refuses every connection and that no other program takes meanwhile
// (a port merely closed may be given to a fake server of a test running beside): bound while it
// lives, never listening.
class PortaRecusada {
public:
    explicit PortaRecusada(quint16 porta = 0);   // 0: any free port
    ~PortaRecusada();
    PortaRecusada(const PortaRecusada &) = delete;
    PortaRecusada &operator=(const PortaRecusada &) = delete;
    quint16 porta() const { return porta_; }
    QString endereco() const;   // "http://127.0.0.1:<porta>"

private:
    int socket_ = -1;
    quint16 porta_ = 0;
};

// A small HTTP server on 127.0.0.1 for the tests of the online services: it answers each path
// with a scripted reply (paced, stalled or dropped when asked), records every request, and
// serves as an HTTP proxy as well (a request for a full address is answered by its path).
// It lives in the test's thread: it answers while the code under test waits in its event loop.
class ServidorFalso : public QObject {
    Q_OBJECT
public:
    struct Resposta {
        Resposta(int s = 200, QByteArray c = {}) : status(s), corpo(std::move(c)) {}
        int status;
        QByteArray corpo;
        QList<QPair<QByteArray, QByteArray>> cabecalhos;
        bool semTamanho = false;    // no Content-Length: the body ends when the connection closes
        int esperaMs = 0;           // before the answer starts
        int pedaco = 0;             // bytes per write; 0: the whole body at once
        int intervaloMs = 0;        // between pieces
        qint64 derrubaApos = -1;    // closes the connection after this many bytes of the body
        bool mudo = false;          // reads the request and never answers
    };
    struct Pedido {
        QByteArray metodo;
        QByteArray alvo;            // as sent: a path, or a full address when sent to a proxy
        QByteArray caminho;         // path and query
        QByteArray host;            // the Host header
        QHash<QByteArray, QByteArray> cabecalhos;   // names in lower case
        bool viaProxy = false;
        QByteArray cabecalho(const char *nome) const { return cabecalhos.value(QByteArray(nome)); }
    };

    ServidorFalso();
    quint16 porta() const { return porta_; }
    QString endereco() const;   // "http://127.0.0.1:<porta>"

    // The reply for a path (without the query); any other path gets 404.
    void responde(const QByteArray &caminho, const Resposta &resposta) { respostas_.insert(caminho, resposta); }
    void responde(const QByteArray &caminho, const QByteArray &corpo) { responde(caminho, Resposta(200, corpo)); }
    // As a proxy, asks for these credentials (407 without them).
    void exigeCredenciais(const QString &usuario, const QString &senha);
    // Stops listening: new connections to its port are refused.
    void desliga();

    QList<Pedido> pedidos;
    // Called as each request arrives, before it is answered.
    std::function<void(const Pedido &)> aoReceber;
    // Requests for the path, in order.
    QList<Pedido> pedidosDe(const QByteArray &caminho) const;

private:
    void atende(class QTcpSocket *socket);
    void envia(QTcpSocket *socket, const Pedido &pedido);

    QTcpServer servidor_;
    quint16 porta_ = 0;
    std::unique_ptr<PortaRecusada> desligado_;
    QHash<QByteArray, Resposta> respostas_;
    QByteArray credenciais_;
};
