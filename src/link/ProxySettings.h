#pragma once

#include <QNetworkProxy>

// The workstation's HTTP proxy: the environment's http_proxy
// ("http://[user:password@]host:port" or "host:port"). No proxy when it is
// unset or names no host or no numeric port; a request given it
// (platform::HttpPost::proxy) then connects directly rather than through
// anything else it might find.
QNetworkProxy SystemHttpProxy();
