#pragma once

#include <QNetworkProxy>

class QNetworkAccessManager;

// The workstation's HTTP proxy: the environment's http_proxy
// ("http://[user:password@]host:port" or "host:port"). No proxy when it is
// unset or names no host or no numeric port.
QNetworkProxy SystemHttpProxy();

// Sets the client's proxy from SystemHttpProxy(); with none the client
// connects directly rather than through anything else it might find.
void SetProxySettings(QNetworkAccessManager &client);
