#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QJsonDocument;
class QNetworkProxy;

// Posts to the maker's web services (device approval, address look-up,
// suburb locate) and fetches from them (the update service, the map's
// address search). The caller waits for the answer while its event loop
// keeps turning, and the window pressed waits with it, as for every request
// of the console.
namespace platform {

struct HttpReply {
    bool ok = false; // a 2xx answer arrived in full
    int status = 0;  // the HTTP status; 0 when no answer came
    // Inflated when the service sent it gzip or deflate encoded.
    QByteArray body;
    QByteArray contentType;
    // Why it failed, fit to show the despatcher; empty when ok.
    QString error;
    // The request reached the service but no answer came (a time-out, the
    // connection closed without one): the service may have carried it out.
    bool unanswered = false;
    // Where the service sent the request on to when that was outside its
    // own origin (scheme, host and port): the request, and any account with
    // it, did not go there. Empty when it did not.
    QUrl redirectedTo;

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
    // The whole exchange; the standard time unless set.
    HttpPost &timeout(int ms);
    // The time every exchange is given unless it sets its own: 30 seconds
    // (tests shorten it to see a service that does not answer).
    static void setStandardTimeout(int ms);
    // Every exchange waiting for its answer now times out, as when its time
    // has passed; later ones keep theirs. For tests whose service holds a
    // post back as a stopped one does: the wait ends when the post is held,
    // not after a time a busy machine may not keep.
    static void timeOutWaiting();
    // Without one, Qt's application proxy (none unless the program sets one).
    HttpPost &proxy(const QNetworkProxy &proxy);
    // Takes the answer's body as it arrives, in place of the reply's body;
    // false stops the transfer, which then fails.
    using Sink = std::function<bool(const QByteArray &chunk)>;
    HttpPost &sink(Sink sink);
    // Told as the body arrives: what came so far and the announced total
    // (-1 when none was announced).
    using Progress = std::function<void(qint64 received, qint64 total)>;
    HttpPost &progress(Progress progress);
    // What the button pressed says while its window waits ("Waiting…" unless set).
    HttpPost &saying(const QString &words);
    // The post changes nothing at the service (a look-up): it goes
    // unrecorded. A post that does not say so passes the door of what the
    // console sends (RequestDoor.h) as a change, and goes only once it is on
    // file; a fetch (get()) always reads.
    HttpPost &reads();

    // Posts the form, or the body when one is set.
    HttpReply send() const;
    // Fetches the address as it is, sending neither form nor body.
    HttpReply get() const;

private:
    HttpReply exchange(bool post) const;
    HttpReply wireExchange(bool post, const QUrl &url, const QByteArray &payload, const QByteArray &type,
                           const QString &saying) const;

    struct Data;
    std::unique_ptr<Data> d;
};

}
