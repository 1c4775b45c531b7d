#include "http/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace zeltra::http {

QNetworkProxy ProxySettings::toNetworkProxy() const
{
    if (server.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy p(QNetworkProxy::HttpProxy, server, port);
    if (basicAuthentication) {
        p.setUser(user);
        p.setPassword(password);
    }
    return p;
}

HttpError::HttpError(Kind kind, const QString &text, int status)
    : std::runtime_error(text.toStdString()), kind_(kind), status_(status)
{
}

namespace {

constexpr int kMaxRedirects = 5;

using Kind = HttpError::Kind;

// Qt's own error texts carry the address; these never do.
HttpError errorOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return {Kind::Connection, QStringLiteral("O servidor recusou a conexão.")};
    case QNetworkReply::RemoteHostClosedError:
        return {Kind::Connection, QStringLiteral("O servidor encerrou a conexão antes de terminar a resposta.")};
    case QNetworkReply::HostNotFoundError:
        return {Kind::Connection, QStringLiteral("Servidor não encontrado.")};
    case QNetworkReply::TimeoutError:
        return {Kind::Timeout, QStringLiteral("O servidor não respondeu a tempo.")};
    case QNetworkReply::SslHandshakeFailedError:
        return {Kind::Connection, QStringLiteral("Não foi possível estabelecer a conexão segura com o servidor.")};
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return {Kind::Connection, QStringLiteral("A rede não está disponível.")};
    case QNetworkReply::UnknownNetworkError:
        return {Kind::Connection, QStringLiteral("Não foi possível alcançar o servidor. Verifique a conexão com a internet.")};
    case QNetworkReply::ProtocolUnknownError:
        return {Kind::Other, QStringLiteral("O endereço do servidor usa um protocolo que o programa não conhece.")};
    case QNetworkReply::TooManyRedirectsError:
        return {Kind::Redirect, QStringLiteral("O servidor redirecionou o pedido vezes demais.")};
    case QNetworkReply::InsecureRedirectError:
        return {Kind::Redirect, QStringLiteral("O servidor redirecionou o pedido para um endereço sem segurança.")};
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return {Kind::Proxy, QStringLiteral("Não foi possível usar o servidor proxy.")};
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return {Kind::Proxy, QStringLiteral("O servidor proxy recusou o usuário e a senha.")};
    default:
        return {Kind::Other, QStringLiteral("Falha na comunicação com o servidor (erro %1).").arg(int(error))};
    }
}

HttpError statusError(int status)
{
    return {Kind::Status, QStringLiteral("O servidor respondeu com o erro HTTP %1.").arg(status), status};
}

QNetworkRequest requestFor(const HttpClient &client, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, client.userAgent);
    for (const auto &[name, value] : client.headers)
        request.setRawHeader(name, value);
    // Plain requests carry the proxy's credentials from the first one on, as the proxy expects;
    // a proxy that still asks gets them again from the proxy settings.
    const ProxySettings &p = client.proxy;
    if (p.isSet() && p.basicAuthentication && url.scheme() == QLatin1String("http") && !p.user.isEmpty())
        request.setRawHeader("Proxy-Authorization", "Basic " + (p.user + QLatin1Char(':') + p.password).toUtf8().toBase64());
    return request;
}

} // namespace

QByteArray HttpClient::get(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        throw HttpError(Kind::Other, QStringLiteral("O endereço do servidor não é válido."));

    QNetworkAccessManager manager;
    manager.setProxy(proxy.toNetworkProxy());
    QNetworkReply *reply = manager.get(requestFor(*this, url));

    QEventLoop loop;
    QTimer inactivity;
    inactivity.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(&inactivity, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    const auto stillAlive = [&] { inactivity.start(inactivityTimeout); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, stillAlive);
    QObject::connect(reply, &QNetworkReply::redirected, &loop, stillAlive);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, stillAlive);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        stillAlive();
        // Without a Content-Length the total Qt reports at the end is only what came.
        const bool announced = reply->header(QNetworkRequest::ContentLengthHeader).isValid();
        if (!announced || total < 0)
            total = 0;
        if (maxBytes > 0 && (received > maxBytes || total > maxBytes)) {
            tooLarge = true;
            reply->abort();
            return;
        }
        // The body of a redirect or of an error is not the answer whose progress is shown.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (progress && status >= 200 && status < 300)
            progress(received, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stillAlive();
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    inactivity.stop();

    const std::unique_ptr<QNetworkReply> owned(reply);
    if (timedOut)
        throw HttpError(Kind::Timeout, QStringLiteral("O servidor não respondeu a tempo."));
    if (tooLarge)
        throw HttpError(Kind::TooLarge, QStringLiteral("A resposta do servidor é maior que o esperado."));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // These say more than the status that came with them.
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError
        || (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::ProxyAuthenticationRequiredError))
        throw errorOf(error);
    // An error status is the last answer's. A redirect's status is not: when the request it led
    // to failed, that failure is what is told.
    if (status >= 400)
        throw statusError(status);
    if (error != QNetworkReply::NoError)
        throw errorOf(error);
    if (status >= 300)
        throw statusError(status);
    if (status < 200)
        throw HttpError(Kind::Other, QStringLiteral("O servidor não deu uma resposta válida."));
    return reply->readAll();
}

} // namespace zeltra::http
