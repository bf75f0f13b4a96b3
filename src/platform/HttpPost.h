#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QJsonDocument;
class QNetworkProxy;

// Posts to the maker's web services (device approval, address look-up,
// suburb locate). The caller waits for the answer while its event loop
// keeps turning, as it waits for every request of the console.
namespace platform {

struct HttpReply {
    bool ok = false; // a 2xx answer arrived in full
    int status = 0;  // the HTTP status; 0 when no answer came
    // Inflated when the service sent it gzip or deflate encoded.
    QByteArray body;
    QByteArray contentType;
    // Why it failed, fit to show the despatcher; empty when ok.
    QString error;

    // The body in the character set the answer names, else UTF-8.
    QString text() const;
    // The body as JSON; a null document, with the reason, when it is not.
    QJsonDocument json(QString *error = nullptr) const;
};

class HttpPost {
public:
    explicit HttpPost(const QString &url);
    ~HttpPost();
    HttpPost(const HttpPost &other);
    HttpPost &operator=(const HttpPost &other);

    // A service's base address and a path under it, with one slash between.
    static QString serviceUrl(const QString &base, const QString &path);

    // A form field; the form is sent as application/x-www-form-urlencoded
    // with every character but letters, digits and "-._~" encoded.
    HttpPost &field(const QString &name, const QString &value);
    // A body of the caller's in place of the form.
    HttpPost &body(const QByteArray &body, const QByteArray &contentType);
    // Sent with the first request, not after a challenge.
    HttpPost &basicAuth(const QString &user, const QString &password);
    HttpPost &header(const QByteArray &name, const QByteArray &value);
    // The whole exchange; 30 seconds unless set.
    HttpPost &timeout(int ms);
    // Without one, Qt's application proxy (none unless the program sets one).
    HttpPost &proxy(const QNetworkProxy &proxy);

    HttpReply send() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

}
