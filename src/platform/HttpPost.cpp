/*
 * Builds an HTTP request through chained setters and carries it out while the caller waits in a
 * local event loop. send and get both run exchange, which checks the address, makes the payload
 * and asks the request door before wireExchange goes to the network. Failures come back as words
 * in the reply's error. The standard time-out and the list of running timers are shared by all
 * requests and have no lock.
 */
#include "platform/HttpPost.h"

#include "platform/AnswerWait.h"
#include "platform/RequestDoor.h"
#include "platform/StateReset.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace platform {

namespace {

int &standardTimeoutMs()
{
    static int ms = 30000;
    return ms;
}
void resetStandardTimeout() { standardTimeoutMs() = 30000; }
const bool g_standardTimeoutReset = addStateReset(StateLayer::Platform, &resetStandardTimeout);

// The time-outs of the exchanges waiting for their answers, innermost last.
QList<QTimer *> &waitingTimeOuts()
{
    // The list does not own the timers: each is a local of wireExchange, which takes it out again
    // before returning.
    static QList<QTimer *> timers;
    return timers;
}

// The name is matched in any case and quotes are dropped: "text/plain; Charset="UTF-8"" gives
// "UTF-8". Empty when no charset is named.
QByteArray charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset="))
            return p.mid(8).trimmed().replace('"', "");
    }
    return QByteArray();
}

// Host and port only: an address may carry an account, which no message shows.
QString serviceName(const QUrl &url)
{
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

QString seconds(int ms)
{
    // 30000 gives "30" and 1500 gives "1.5".
    return QString::number(ms / 1000.0, 'g', 6);
}

// A port left out counts as the scheme's default, so https without a port matches https on 443,
// while http and https on one host differ.
bool SameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &u) { return u.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

}

QString HttpReply::text() const
{
    // A charset that is missing, or that QStringDecoder does not know, falls back to UTF-8.
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

// error may be null, and is written only on failure; the document returned is then a null one.
QJsonDocument HttpReply::json(QString *error) const
{
    QJsonParseError parse;
    QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("The service's answer is not JSON: %1").arg(parse.errorString());
        return QJsonDocument();
    }
    return doc;
}

struct HttpPost::Data {
    QString url;
    QList<QPair<QString, QString>> fields;
    // Optional, so that an empty body given on purpose is still sent in place of the fields.
    std::optional<QByteArray> body;
    QByteArray contentType;
    QString user;
    QString password;
    bool auth = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Read when the request is made: a later setStandardTimeout does not change requests that
    // already exist.
    int timeoutMs = standardTimeoutMs();
    std::optional<QNetworkProxy> proxy;
    HttpPost::Sink sink;
    HttpPost::Progress progress;
    QString saying = QStringLiteral("Waiting…");
    bool reads = false;
};

HttpPost::HttpPost(const QString &url) : d(std::make_unique<Data>())
{
    d->url = url;
}

HttpPost::~HttpPost() = default;
// Each copy has its own Data, so setters called on one do not change the other.
HttpPost::HttpPost(const HttpPost &other) : d(std::make_unique<Data>(*other.d)) {}
HttpPost &HttpPost::operator=(const HttpPost &other)
{
    if (this != &other)
        d = std::make_unique<Data>(*other.d);
    return *this;
}

// Joins the two with exactly one slash, however many either side brings: "base//" and "/path" give
// "base/path".
QString HttpPost::serviceUrl(const QString &base, const QString &path)
{
    QString b = base.trimmed();
    QString p = path.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return b + QLatin1Char('/') + p;
}

HttpPost &HttpPost::field(const QString &name, const QString &value)
{
    d->fields.append({name, value});
    return *this;
}

// Once a body is set, the fields are no longer sent, but exchange still looks among them for the
// record's id.
HttpPost &HttpPost::body(const QByteArray &body, const QByteArray &contentType)
{
    d->body = body;
    d->contentType = contentType;
    return *this;
}

HttpPost &HttpPost::basicAuth(const QString &user, const QString &password)
{
    d->auth = true;
    d->user = user;
    d->password = password;
    return *this;
}

HttpPost &HttpPost::header(const QByteArray &name, const QByteArray &value)
{
    d->headers.append({name, value});
    return *this;
}

void HttpPost::setStandardTimeout(int ms)
{
    standardTimeoutMs() = std::max(1, ms);
}

// Restarts every waiting timer at zero, so each fires when events are next handled and its
// exchange ends as an ordinary time-out. With nested exchanges the outer one returns only after
// the inner one has.
void HttpPost::timeOutWaiting()
{
    for (QTimer *timer : std::as_const(waitingTimeOuts()))
        timer->start(0);
}

HttpPost &HttpPost::timeout(int ms)
{
    d->timeoutMs = std::max(1, ms);
    return *this;
}

HttpPost &HttpPost::proxy(const QNetworkProxy &proxy)
{
    d->proxy = proxy;
    return *this;
}

HttpPost &HttpPost::sink(Sink sink)
{
    d->sink = std::move(sink);
    return *this;
}

HttpPost &HttpPost::progress(Progress progress)
{
    d->progress = std::move(progress);
    return *this;
}

HttpPost &HttpPost::saying(const QString &words)
{
    d->saying = words;
    return *this;
}

HttpPost &HttpPost::reads()
{
    d->reads = true;
    return *this;
}

HttpReply HttpPost::send() const
{
    return exchange(true);
}

HttpReply HttpPost::get() const
{
    return exchange(false);
}

HttpReply HttpPost::exchange(bool post) const
{
    HttpReply out;
    // Strict mode rejects a malformed address instead of mending it. Host and scheme are tested as
    // well, since a relative or file address can be valid too.
    const QUrl url(d->url.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        out.error = QStringLiteral("The service address \"%1\" is not a web address")
                        .arg(url.isValid() ? url.toString(QUrl::RemoveUserInfo) : d->url.trimmed());
        return out;
    }

    QByteArray payload;
    QByteArray type = d->contentType;
    // A GET carries neither body nor fields; the fields then serve only to name the record below.
    if (!post) {
        type.clear();
    } else if (d->body) {
        payload = *d->body;
    } else {
        // Names and values are encoded before joining, so a "&" or "=" inside a value cannot pass
        // for a separator: "A&B" is sent as "A%26B".
        QList<QByteArray> pairs;
        for (const auto &[name, value] : d->fields)
            pairs << QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        payload = pairs.join('&');
        type = "application/x-www-form-urlencoded";
    }

    // Through the door of what the console sends: known by the service, its
    // path and the record its form names; what it carries stays in memory.
    Request asked;
    asked.reads = !post || d->reads;
    asked.key.module = serviceName(url);
    asked.key.element = url.path();
    // A blank id is passed over, and of several the last counts: " 42 " gives the record "id 42".
    for (const auto &[name, value] : d->fields)
        if (name == QLatin1String("id") && !value.trimmed().isEmpty())
            asked.key.record = QStringLiteral("id ") + value.trimmed();
    asked.content = QString::fromUtf8(payload);
    const std::unique_ptr<RequestPassage> passage = PassRequestDoor(asked);
    if (passage->held() || !passage->refusal().isEmpty()) {
        out.error = passage->held() ? QStringLiteral("It was not sent again.") : passage->refusal();
        return out;
    }
    {
        // The pass lives only in this block, so it has ended before the wait for the answer
        // begins.
        const WirePass pass(*passage);
        if (const QString refused = TakeWirePass(url.toString(QUrl::RemoveUserInfo) + QLatin1Char(' ') + asked.content);
            !refused.isEmpty()) {
            out.error = refused;
            return out;
        }
    }
    passage->waiting(true);
    HttpReply answer = wireExchange(post, url, payload, type, passage->saying());
    passage->waiting(false);
    // Once the window no longer waits: a missing answer may be said.
    passage->answered(!answer.unanswered);
    return answer;
}

HttpReply HttpPost::wireExchange(bool post, const QUrl &url, const QByteArray &payload, const QByteArray &type,
                                 const QString &saying) const
{
    HttpReply out;
    QNetworkRequest request(url);
    if (!type.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    // Redirects stay with the service, so its account goes nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (d->auth)
        request.setRawHeader("Authorization",
                             "Basic " + (d->user + QLatin1Char(':') + d->password).toUtf8().toBase64());
    // Set last, and setRawHeader replaces, so a caller's header wins over the content type or
    // Authorization set above.
    for (const auto &[name, value] : d->headers)
        request.setRawHeader(name, value);

    // Sent for a press, the window pressed waits for the answer as it waits
    // for the server's.
    const PressWait wait(saying.isEmpty() ? d->saying : saying);
    // Made anew for each exchange, so no cookies or open connections carry over to the next.
    QNetworkAccessManager manager;
    if (d->proxy)
        manager.setProxy(*d->proxy);
    QNetworkReply *reply = post ? manager.post(request, payload) : manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool refused = false;
    qint64 received = 0;
    // abort makes the reply finish, so a time-out leaves the loop by the same finished handler as
    // an answer does.
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    // Under this policy a redirect waits for redirectAllowed. A relative target is resolved
    // against the current address, but the origin is compared with the first one, so a chain of
    // redirects cannot wander off step by step.
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl &to) {
        const QUrl target = reply->url().resolved(to);
        if (SameOrigin(target, url)) {
            emit reply->redirectAllowed();
            return;
        }
        out.redirectedTo = target;
        reply->abort();
    });
    // Counts every byte, kept or not, for the length check at the end. With a sink the reply's
    // body stays empty, and the sink gets the body of an error answer too, as the status is not
    // looked at here. After a refusal the sink is not called again.
    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (d->sink) {
            if (!refused && !d->sink(chunk)) {
                refused = true;
                reply->abort();
            }
        } else {
            out.body += chunk;
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    if (d->progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, d->progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        wait.answered();
        loop.quit();
    });
    // The limit covers the whole exchange: arriving data does not restart it, so a long download
    // needs a longer time-out.
    timer.start(d->timeoutMs);
    waitingTimeOuts().append(&timer);
    // A reply already finished would not emit finished again, and the loop would never quit. While
    // it runs, other events are handled, so further exchanges may start and end inside this one.
    if (!reply->isFinished())
        loop.exec();
    waitingTimeOuts().removeOne(&timer);
    timer.stop();

    // 0 when no HTTP status arrived, which the tests below rely on.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Picks up what the last readyRead left behind; an aborted reply is closed and is not read.
    if (reply->isOpen() && !refused && reply->bytesAvailable() > 0)
        take();
    // Not valid when the service announced no length, and the last test below is then skipped.
    // With 1000 announced and 600 received, the answer counts as broken off.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QString service = serviceName(url);
    // The exchange's own reasons for aborting are tested first: each abort also leaves a network
    // error on the reply, which would otherwise be reported as a service that could not be
    // reached.
    if (!out.redirectedTo.isEmpty()) {
        out.error = QStringLiteral("The service at %1 sent the request on to %2, another address; it was not followed")
                        .arg(service, out.redirectedTo.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    } else if (refused) {
        out.error = QStringLiteral("The answer of the service at %1 could not be kept").arg(service);
    } else if (timedOut) {
        // The status may have arrived before the time ran out; a 200 must not stay on an answer
        // that never finished.
        out.status = 0;
        out.error = QStringLiteral("The service at %1 did not answer within %2 seconds").arg(service, seconds(d->timeoutMs));
        out.unanswered = true;
    } else if (out.status == 401 || out.status == 407) {
        out.error = QStringLiteral("The service at %1 refused the user name or password").arg(service);
    } else if (out.status > 0 && (out.status < 200 || out.status > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // A 404 reads "answered 404 Not Found"; trimmed drops the space left when no reason is
        // given.
        out.error = QStringLiteral("The service at %1 answered %2 %3").arg(service).arg(out.status).arg(reason).trimmed();
    } else if (reply->error() == QNetworkReply::RemoteHostClosedError && out.status == 0) {
        out.error = QStringLiteral("The service at %1 closed the connection without an answer").arg(service);
        out.unanswered = true;
    } else if (reply->error() != QNetworkReply::NoError && out.status > 0) {
        out.error = QStringLiteral("The service at %1 broke off its answer: %2").arg(service, reply->errorString());
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = QStringLiteral("The service at %1 could not be reached: %2").arg(service, reply->errorString());
    } else if (out.status == 0) {
        out.error = QStringLiteral("The service at %1 sent no answer").arg(service);
        out.unanswered = true;
    } else if (length.isValid() && length.toLongLong() != received) {
        // A body cut short by the peer closing is not a finished answer.
        out.error = QStringLiteral("The service at %1 broke off its answer").arg(service);
    }
    // Success means only that no test above set an error; a failed reply may still hold part of a
    // body.
    out.ok = out.error.isEmpty();
    // Deleted while the loop, the timer and the locals its handlers refer to still exist.
    delete reply;
    return out;
}

}
