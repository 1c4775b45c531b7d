#pragma once

#include <QNetworkProxy>
#include <QString>

namespace zeltra::http {

// Proxy through which the program's HTTP requests go (the update check and download).
struct ProxySettings {
    QString server;                  // empty: no proxy
    quint16 port = 0;
    QString user;
    QString password;
    bool basicAuthentication = false; // send the user and password to the proxy

    QNetworkProxy toNetworkProxy() const;
    bool operator==(const ProxySettings &) const = default;
};

// The shared HTTP client of the data module. Requests are added by the online services;
// start-up only loads its proxy settings.
class HttpClient {
public:
    ProxySettings proxy;
    QString userAgent = QStringLiteral("Zeltra");
};

} // namespace zeltra::http
