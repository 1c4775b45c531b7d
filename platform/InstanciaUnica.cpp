#include "InstanciaUnica.h"

#include "TravaArquivo.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace zeltra {
namespace {

const QByteArray kPedido = QByteArrayLiteral("vem\n");

// How long a later start keeps trying to reach the running program: it may have just claimed
// the database and not be listening yet.
constexpr int kEsperaMs = 5000;

// The name of a database's claim: the same for every path that reaches the same file.
QString nomeDaReivindicacao(const QString &arquivoBanco)
{
    const QFileInfo banco(arquivoBanco);
    const QString caminho = banco.exists() ? banco.canonicalFilePath() : banco.absoluteFilePath();
    const QByteArray resumo = QCryptographicHash::hash(caminho.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("zeltra-") + QString::fromLatin1(resumo);
}

bool pedeParaVirAFrente(const QString &socket)
{
    const QDeadlineTimer prazo(kEsperaMs);
    QLocalSocket outra;
    while (!prazo.hasExpired()) {
        outra.connectToServer(socket);
        if (outra.waitForConnected(qMax<qint64>(1, prazo.remainingTime()))) {
            outra.write(kPedido);
            const bool entregue = outra.waitForBytesWritten(qMax<qint64>(1, prazo.remainingTime()));
            outra.disconnectFromServer();
            return entregue;
        }
        outra.abort();
        QThread::msleep(50);
    }
    return false;
}

} // namespace

InstanciaUnica::InstanciaUnica(QString pasta, QObject *parent)
    : QObject(parent), pasta_(std::move(pasta)), trava_(std::make_unique<TravaArquivo>())
{
    if (pasta_.isEmpty())
        pasta_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

InstanciaUnica::~InstanciaUnica() = default;

InstanciaUnica::Resultado InstanciaUnica::reivindica(const QString &arquivoBanco)
{
    if (servidor_ || pasta_.isEmpty())
        return Resultado::Primeira;
    const QString nome = QDir(pasta_).filePath(nomeDaReivindicacao(arquivoBanco));
    if (!trava_->criaETrava(nome + QStringLiteral(".trava"), TravaArquivo::Modo::Exclusiva)) {
        if (!QFileInfo::exists(nome + QStringLiteral(".trava")))
            return Resultado::Primeira;   // no claim can be made here: the program runs as it can
        return pedeParaVirAFrente(nome + QStringLiteral(".sock")) ? Resultado::OutraAvisada : Resultado::OutraNaoResponde;
    }
    if (!escuta(nome + QStringLiteral(".sock")))
        trava_->solta();   // unreachable, the claim would only stop later starts: it goes
    return Resultado::Primeira;
}

// Holding the claim, this process is the only one that may listen: a socket left there by a
// program that ended without removing it goes first.
bool InstanciaUnica::escuta(const QString &socket)
{
    QLocalServer::removeServer(socket);
    auto *servidor = new QLocalServer(this);
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor->listen(socket)) {
        delete servidor;
        return false;
    }
    servidor_ = servidor;
    connect(servidor_, &QLocalServer::newConnection, this, &InstanciaUnica::atende);
    return true;
}

void InstanciaUnica::atende()
{
    while (QLocalSocket *outra = servidor_->nextPendingConnection()) {
        connect(outra, &QLocalSocket::disconnected, outra, &QObject::deleteLater);
        connect(outra, &QLocalSocket::readyRead, this, [this, outra] {
            if (outra->canReadLine() && outra->readLine() == kPedido)
                emit pedidoParaVirAFrente();
        });
    }
}

} // namespace zeltra
