#include "http/HttpClient.h"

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

} // namespace zeltra::http
