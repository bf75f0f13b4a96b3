#pragma once

// An HTTP POST of a form, waited for while the event loop keeps turning.
// Kept behind this one function so that it can go to the platform's own
// HTTP helper.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// The reply's body; none when the request fails, times out or the server
// answers with an error status.
std::optional<QByteArray> PostHttpForm(const QUrl &url, const QList<QPair<QString, QString>> &fields, int timeoutMs);
