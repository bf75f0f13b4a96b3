/*
 * Turns the http_proxy environment variable into a QNetworkProxy, with an explicit NoProxy for a
 * value it cannot use.
 */
#include "link/ProxySettings.h"

#include <QUrl>

QNetworkProxy SystemHttpProxy()
{
    const QNetworkProxy none(QNetworkProxy::NoProxy);
    QString setting = QString::fromLocal8Bit(qgetenv("http_proxy")).trimmed();
    if (setting.isEmpty())
        return none;
    if (!setting.contains(QLatin1String("://")))
        setting.prepend(QLatin1String("http://"));
    const QUrl url(setting, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
        return none;
    // A proxy spoken to over TLS or SOCKS is not what the clients expect here.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return none;
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()));
    proxy.setUser(url.userName());
    proxy.setPassword(url.password());
    return proxy;
}
