#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace zeltra::http {

// Proxy through which the program's HTTP requests go.
struct ProxySettings {
    QString server;                  // empty: no proxy
    quint16 port = 0;
    QString user;
    QString password;
    bool basicAuthentication = false; // send the user and password to the proxy

    bool isSet() const { return !server.isEmpty(); }
    QNetworkProxy toNetworkProxy() const;
    bool operator==(const ProxySettings &) const = default;
};

// A request that did not bring its answer. The text is for the user: in Portuguese, and never
// holding the address (whose query may carry a password) nor any credential.
class HttpError : public std::runtime_error {
public:
    enum class Kind { Connection, Timeout, Status, Redirect, TooLarge, Proxy, Other };
    HttpError(Kind kind, const QString &text, int status = 0);
    Kind kind() const { return kind_; }
    int status() const { return status_; }   // the HTTP status of a Kind::Status error
    QString text() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
    int status_;
};

// A blocking HTTP client. A request runs in a local event loop that repaints the windows but
// holds the user's input back until it ends, so nothing else starts meanwhile.
// Redirects are followed, never from https to http.
class HttpClient {
public:
    ProxySettings proxy;
    QString userAgent = QStringLiteral("Zeltra");
    QList<QPair<QByteArray, QByteArray>> headers;   // more request headers, in order
    // The request fails when nothing arrives for this long (connecting included).
    std::chrono::milliseconds inactivityTimeout{30000};
    // A body larger than this fails the request; 0: no limit.
    qint64 maxBytes = 0;
    // Called as the body arrives: bytes received so far and the total announced (0 if unknown).
    std::function<void(qint64 received, qint64 total)> progress;

    // The body of a 2xx answer; raises HttpError otherwise.
    QByteArray get(const QUrl &url) const;
};

} // namespace zeltra::http
