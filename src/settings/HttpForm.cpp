/*
 * Sends name and value pairs as a percent-encoded POST and holds the caller in a local event loop
 * until the reply finishes or the timer fires.
 */
#include "settings/HttpForm.h"

#include "link/ProxySettings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

std::optional<QByteArray> PostHttpForm(const QUrl &url, const QList<QPair<QString, QString>> &fields, int timeoutMs)
{
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return std::nullopt;
    QByteArray form;
    for (const auto &[name, value] : fields) {
        if (!form.isEmpty())
            form += '&';
        // Encoding keeps a value's own separators from splitting the form: "a&b" goes out as
        // a%26b.
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkAccessManager manager;
    SetProxySettings(manager);
    QNetworkReply *reply = manager.post(request, form);
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    std::optional<QByteArray> body;
    // The timer leaves the loop too, with the reply unfinished and no error set, so the error
    // alone would not tell a timeout.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->abort();
    reply->deleteLater();
    return body;
}
