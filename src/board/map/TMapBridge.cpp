/*
 * Runs a small HTTP server on its own thread, carrying script calls from the window to the page,
 * and view reports and clicks back. A request passes from the readyRead handler through the token
 * check and Reply to Respond, which picks the answer by path. Polls drain the call queue in
 * PollAnswer; one that may wait and finds nothing is parked in the server's held list until Wake,
 * a newer poll or its deadline answers it. The queue, view and handlers are shared between threads
 * under m_lock, while the socket lists belong to the server's thread. Time-outs are copied when
 * start makes the server, so they must be set before it.
 */
#include "board/map/TMapBridge.h"

#include "board/map/MapAssets.h"
#include "board/map/MapScript.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <deque>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Bounds both a socket's read buffer and the head gathered over several reads; a head still
// unfinished beyond 16384 bytes ends its connection.
constexpr qsizetype MaxRequestHead = 16 * 1024;
// After a burst of connections the freed memory goes back to the system.
constexpr int TrimAfterConnections = 8;

// Announces "Connection: close" because Serve answers one request per socket and discards whatever
// follows it.
QByteArray HttpResponse(const TMapBridge::Answer &a, const QByteArray &status = "200 OK")
{
    QByteArray out = "HTTP/1.1 " + status + "\r\nContent-Type: " + a.contentType +
                     "\r\nCache-Control: no-cache\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(a.body.size()) + "\r\n\r\n";
    return out + a.body;
}

// The poll reply carries each call as a double-quoted script string.
QString QuotedCall(const QString &call)
{
    QString out;
    out.reserve(call.size() + 2);
    out += u'"';
    for (const QChar c : call) {
        const ushort u = c.unicode();
        if (c == u'"' || c == u'\\')
            out += u'\\', out += c;
        else if (u < 0x20 || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    out += u'"';
    return out;
}

// Puts one blank for each such character, so the length stays the same; call is a copy, and the
// queued text is not altered.
QString Guarded(QString call)
{
    for (QChar &c : call)
        if (c == u'"' || c == u'[' || c == u']' || c == u'\\')
            c = u' ';
    return call;
}

bool IsNull(const QString &value)
{
    return value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

// The value of the request head's Host header; empty when it has none or more than one.
QByteArray HostHeader(const QByteArray &head)
{
    QByteArray host;
    int seen = 0;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "host")
            continue;
        host = line.mid(colon + 1).trimmed();
        ++seen;
    }
    // An empty result cannot equal the address that Admits compares it with, so a missing or
    // repeated header leads to a refusal.
    return seen == 1 ? host : QByteArray();
}

bool SameToken(const QString &a, const QString &b)
{
    // Every character is compared, so the time taken tells nothing of the token.
    if (a.size() != b.size())
        return false;
    // Any differing pair leaves a bit set that later pairs cannot clear: 'a' against 'b' gives 3,
    // and the result stays non-zero.
    ushort diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

QString MakeToken()
{
    // Four 32-bit words make 16 bytes, written as 32 hex digits; these need no percent-encoding in
    // the page address.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

}

// The listening socket and its connections; lives on the bridge's thread.
class MapHttpServer : public QObject {
public:
    MapHttpServer(TMapBridge *bridge, int timeoutMs, int headTimeoutMs, int holdMs)
        : m_bridge(bridge), m_server(new QTcpServer(this)), m_timeoutMs(timeoutMs), m_headTimeoutMs(headTimeoutMs),
          m_holdMs(holdMs), m_recheck(this)
    {
        // The timer and the listening socket have this object as parent, so moveToThread takes
        // them along; without a parent the timer member would stay on the creating thread. Only
        // Hold starts the timer, by then on the bridge's thread.
        m_recheck.setInterval(TMapBridge::HeldRecheckMs);
        connect(&m_recheck, &QTimer::timeout, this, [this] { Wake(); });
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several connections, so the loop takes them
            // until none is pending.
            while (QTcpSocket *s = m_server->nextPendingConnection())
                Serve(s);
        });
    }

    quint16 Listen(quint16 basePort)
    {
        // The sum is an int, so it is checked against 65535 before the cast could wrap it: from
        // base port 65500 only 36 ports are tried. A result of 0 tells start that none was free.
        for (int i = 0; i < TMapBridge::PortSearchSpan && basePort + i <= 65535; ++i) {
            if (m_server->listen(QHostAddress::LocalHost, quint16(basePort + i)))
                return m_server->serverPort();
        }
        return 0;
    }

    void Close() { m_server->close(); }
    int Open() const { return m_open; }
    int Held() const { return m_heldCount; }

    // Something may be there for the page: the held polls take it, oldest first.
    void Wake()
    {
        // Cleared before the queue is read: a call queued from here on posts another Wake, where
        // clearing it at the end could lose that request.
        m_wakeAsked = false;
        while (!m_held.empty()) {
            const QPointer<QTcpSocket> s = m_held.front();
            // A held poll that was answered at its deadline or lost its connection stays in the
            // list until it is met here. It must be skipped before AnswerHeld, which takes calls
            // off the queue that would then reach nobody.
            if (!s || !s->property("held").toBool() || s->state() != QAbstractSocket::ConnectedState) {
                m_held.pop_front();
                continue;
            }
            const TMapBridge::Answer a = m_bridge->AnswerHeld(false);
            // Nothing is left for the oldest poll, so the ones behind it keep waiting too.
            if (a.held)
                break;
            m_held.pop_front();
            Send(s, HttpResponse(a));
        }
        m_heldCount = int(m_held.size());
        if (m_held.empty())
            m_recheck.stop();
    }
    // Posts one Wake however many calls are queued before it runs.
    void AskWake()
    {
        // May be called from any thread; exchange returns the old value, so only the caller that
        // finds false posts the event to the server's thread.
        if (!m_wakeAsked.exchange(true))
            QMetaObject::invokeMethod(this, [this] { Wake(); }, Qt::QueuedConnection);
    }

private:
    // A connection counts against the cap only once its request line has
    // shown the token: before that it is one of at most MaxUnchecked, the
    // oldest of which makes way for a newcomer, and it has HeadTimeoutMs to
    // show it. So connections that any local user leaves idle, or fills with
    // requests without the token, never keep the page's own requests out.
    void Serve(QTcpSocket *s)
    {
        ++m_all;
        m_peak = std::max(m_peak, m_all);
        // By the time destroyed is emitted the socket part of the object is gone, so Closed uses
        // the pointer only as a key.
        connect(s, &QObject::destroyed, this, [this, s] { Closed(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        s->setReadBufferSize(MaxRequestHead);
        // Sockets already deleted leave null entries; these go first, so that they do not take up
        // places and push out live connections.
        m_unchecked.erase(std::remove_if(m_unchecked.begin(), m_unchecked.end(),
                                         [](const QPointer<QTcpSocket> &u) { return u.isNull(); }),
                          m_unchecked.end());
        // With 64 connections unchecked, a 65th drops the one that has waited longest.
        while (int(m_unchecked.size()) >= TMapBridge::MaxUnchecked) {
            Drop(m_unchecked.front());
            m_unchecked.pop_front();
        }
        m_unchecked.emplace_back(s);
        // The socket is the timer's context, so the call lapses if the socket is deleted earlier.
        // With the default values the smaller limit is 2000 ms. A refused socket still open by
        // then is cut as well, since it was not admitted.
        QTimer::singleShot(std::min(m_headTimeoutMs, m_timeoutMs), s, [this, s] {
            if (!m_admitted.contains(s))
                Drop(s);
        });
        // Whatever the peer does, the connection ends after the time-out; a
        // held poll is answered (empty) when its hold is over instead.
        auto *deadline = new QTimer(s);
        // Hold finds the timer by this name to give the connection the longer hold time.
        deadline->setObjectName(QStringLiteral("deadline"));
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, s] {
            if (s->property("held").toBool()) {
                Send(s, HttpResponse(m_bridge->AnswerHeld(true)));
            } else {
                s->abort();
                s->deleteLater();
            }
        });
        deadline->start(m_timeoutMs);
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            // Bytes that arrive after the answer was decided are read and thrown away, so they
            // cannot start a second reply.
            if (s->property("answered").toBool()) {
                s->readAll();
                return;
            }
            // A head may come in several pieces; what has arrived so far is kept in the socket's
            // "head" property and joined with the new bytes.
            QByteArray head = s->property("head").toByteArray() + s->readAll();
            if (!m_admitted.contains(s)) {
                // The token stands in the request line, so the first line feed is enough to check
                // it, before the other headers are in.
                const qsizetype lineEnd = head.indexOf('\n');
                if (lineEnd < 0) {
                    if (head.size() > MaxRequestHead)
                        Drop(s);
                    else
                        s->setProperty("head", head);
                    return;
                }
                if (!m_bridge->CarriesToken(TMapBridge::Params(QueryOf(head.left(lineEnd).trimmed())))) {
                    Refuse(s);
                    return;
                }
                // The 33rd connection with a valid token is closed without an answer while 32 are
                // open.
                if (m_open >= TMapBridge::MaxConnections) {
                    Drop(s);
                    return;
                }
                // Leaving the unchecked list, joining m_admitted and raising m_open belong
                // together: the socket can then no longer be pushed out by newcomers, and Closed
                // lowers the count for exactly the sockets in that set.
                m_unchecked.erase(std::remove(m_unchecked.begin(), m_unchecked.end(), s), m_unchecked.end());
                m_admitted.insert(s);
                ++m_open;
            }
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0) {
                if (head.size() > MaxRequestHead)
                    Drop(s);
                else
                    s->setProperty("head", head);
                return;
            }
            // Set before Reply, so that further input on this socket, even while its poll is held,
            // goes to the discarding branch above.
            s->setProperty("answered", true);
            s->setProperty("head", QVariant());
            head.truncate(end);
            Reply(s, head);
        });
    }

    static void Drop(QTcpSocket *s)
    {
        if (!s)
            return;
        // Closes at once and discards unsent data. The deletion is deferred because the caller may
        // be running inside one of this socket's own signals.
        s->abort();
        s->deleteLater();
    }

    // Answers a request without the token and closes the connection.
    static void Refuse(QTcpSocket *s)
    {
        s->setProperty("answered", true);
        s->setProperty("head", QVariant());
        s->write(Forbidden());
        // Unlike abort, this lets the written answer go out before the connection closes.
        s->disconnectFromHost();
    }

    static QByteArray Forbidden()
    {
        return HttpResponse({QByteArrayLiteral("<HTML><BODY><B>403 Forbidden</B></BODY></HTML>"),
                             QByteArrayLiteral("text/html; charset=ISO-8859-1")},
                            "403 Forbidden");
    }

    // The query of a request line ("GET /path?query HTTP/1.1").
    static QString QueryOf(const QByteArray &requestLine)
    {
        // "GET /updates.php?lat=null HTTP/1.1" gives "lat=null"; a line with no target or no
        // question mark gives an empty query, which carries no token.
        const QList<QByteArray> parts = requestLine.split(' ');
        const QByteArray target = parts.size() >= 2 ? parts[1] : QByteArray();
        const qsizetype q = target.indexOf('?');
        return q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
    }

    void Reply(QTcpSocket *s, const QByteArray &head)
    {
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray target = requestLine.size() >= 2 ? requestLine[1] : QByteArray("/");
        const qsizetype q = target.indexOf('?');
        const QString path = QString::fromLatin1(q < 0 ? target : target.left(q));
        const QString query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        // Until now only the token in the request line was checked; the Host header can be judged
        // only when the whole head is in.
        if (!m_bridge->Admits(HostHeader(head), m_server->serverPort(), TMapBridge::Params(query))) {
            Send(s, Forbidden());
            return;
        }
        // A new poll means the page stopped waiting on the ones held before
        // (it reports a moved view at once): they go back empty, taking no
        // call, so no call can run out of order.
        if (path.compare(QLatin1String("/updates.php"), Qt::CaseInsensitive) == 0)
            ReleaseHeld();
        const TMapBridge::Answer a = m_bridge->Respond(path, query);
        if (a.held)
            Hold(s);
        else
            Send(s, HttpResponse(a));
    }

    void Send(QTcpSocket *s, const QByteArray &response)
    {
        // Clearing the mark makes Wake and ReleaseHeld pass over a socket that is still listed but
        // has its answer.
        s->setProperty("held", false);
        s->write(response);
        s->disconnectFromHost();
    }

    void Hold(QTcpSocket *s)
    {
        s->setProperty("held", true);
        // Restarting the deadline replaces the request time-out, 5000 ms by default, with the hold
        // time, 25000 ms by default; otherwise a waiting poll would be answered empty after the
        // shorter time.
        if (auto *deadline = s->findChild<QTimer *>(QStringLiteral("deadline"), Qt::FindDirectChildrenOnly))
            deadline->start(m_holdMs);
        m_held.push_back(s);
        m_heldCount = int(m_held.size());
        // Calls put in the queue announce themselves through AskWake; only a responder has to be
        // asked again at intervals.
        if (m_bridge->hasPollResponder() && !m_recheck.isActive())
            m_recheck.start();
    }

    void ReleaseHeld()
    {
        // The list is emptied before the first answer goes out, so no entry can be met twice.
        for (const QPointer<QTcpSocket> &s : std::exchange(m_held, {}))
            if (s && s->property("held").toBool())
                Send(s, HttpResponse({QByteArrayLiteral("var C = new Array();"),
                                      QByteArrayLiteral("text/html; charset=ISO-8859-1")}));
        m_heldCount = 0;
        m_recheck.stop();
    }

    void Closed(QTcpSocket *s)
    {
        // Sockets dropped or refused before admission are not in the set and leave m_open alone.
        if (m_admitted.remove(s))
            --m_open;
        // Trims only when the last socket has gone and at least 8 were open together since the
        // last trim; a peak of 7 leaves the memory with the allocator.
        if (--m_all > 0 || m_peak < TrimAfterConnections)
            return;
        m_peak = 0;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    TMapBridge *m_bridge;
    QTcpServer *m_server;
    int m_timeoutMs;
    int m_headTimeoutMs;
    std::atomic<int> m_open{0}; // admitted: counted against the cap
    int m_all = 0;
    int m_holdMs;
    QTimer m_recheck;
    // Guarded pointers, because a socket may be deleted while it is listed; it then reads as null.
    std::deque<QPointer<QTcpSocket>> m_held;
    std::atomic<int> m_heldCount{0};
    std::atomic<bool> m_wakeAsked{false};
    int m_peak = 0;
    // Plain pointers serve as keys here; Closed removes each one when its socket is destroyed,
    // before the address can be used again.
    QSet<QTcpSocket *> m_admitted;
    std::deque<QPointer<QTcpSocket>> m_unchecked; // oldest first
};

TMapBridge::TMapBridge(QObject *parent) : QObject(parent), m_token(MakeToken()) {}

TMapBridge::~TMapBridge()
{
    // The server's thread uses the members of this object, so it must have ended before they are
    // destroyed.
    stop();
}

void TMapBridge::setPageBuilder(PageBuilder builder)
{
    QMutexLocker lock(&m_lock);
    m_page = std::move(builder);
}

void TMapBridge::addPath(const QString &path, PathHandler handler)
{
    QMutexLocker lock(&m_lock);
    // Stored in lower case because Respond looks the path up that way; adding the same path again
    // replaces its handler.
    m_paths.insert(path.toLower(), std::move(handler));
}

void TMapBridge::forwardPath(const QString &path)
{
    QMutexLocker lock(&m_lock);
    m_forwarded << path.toLower();
}

void TMapBridge::setPollResponder(PollResponder responder)
{
    QMutexLocker lock(&m_lock);
    m_poll = std::move(responder);
}

void TMapBridge::setQuoteGuard(bool on)
{
    QMutexLocker lock(&m_lock);
    m_guard = on;
}

bool TMapBridge::start(quint16 basePort)
{
    // A running bridge keeps its port, whatever basePort is given.
    if (m_port)
        return true;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("map bridge"));
    m_thread->start();
    m_server = new MapHttpServer(this, m_timeoutMs, m_headTimeoutMs, m_holdMs);
    // The server was made without a parent, since Qt does not move an object that has one to
    // another thread.
    m_server->moveToThread(m_thread);
    quint16 port = 0;
    // Blocks until Listen has run, which keeps the captured local port valid and its value ready.
    // Called from the bridge's own thread, this would wait for itself.
    QMetaObject::invokeMethod(m_server, [&] { port = m_server->Listen(basePort); }, Qt::BlockingQueuedConnection);
    if (!port) {
        // m_port is still 0 here, so isRunning stays false while stop takes the idle thread and
        // server down again.
        stop();
        return false;
    }
    m_port = port;
    return true;
}

void TMapBridge::stop()
{
    if (!m_thread)
        return;
    MapHttpServer *server = m_server;
    // Runs on the bridge's thread because the sockets and timers deleted along with the server
    // live there. It must come before quit, as it needs that thread's event loop.
    QMetaObject::invokeMethod(server, [server] { server->Close(); delete server; }, Qt::BlockingQueuedConnection);
    m_server = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_port = 0;
}

QUrl TMapBridge::pageUrl(const QString &apiKey) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(QStringLiteral("/zoomap.php"));
    // The key may hold characters with a meaning in a query, such as an ampersand, so it is
    // encoded; the token is plain hex.
    url.setQuery(QStringLiteral("apikey=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)) +
                 QStringLiteral("&token=") + m_token);
    return url;
}

bool TMapBridge::isPageUrl(const QUrl &url) const
{
    // An empty key will do, as the query takes no part in the comparison.
    const QUrl page = pageUrl(QString());
    return isRunning() && url.scheme() == page.scheme() && url.host() == page.host() && url.port() == page.port() &&
           url.path().compare(page.path(), Qt::CaseInsensitive) == 0;
}

int TMapBridge::connectionCount() const
{
    return m_server ? m_server->Open() : 0;
}

int TMapBridge::heldPolls() const
{
    return m_server ? m_server->Held() : 0;
}

void TMapBridge::notifyPage()
{
    if (m_server)
        m_server->AskWake();
}

bool TMapBridge::hasPollResponder() const
{
    QMutexLocker lock(&m_lock);
    return bool(m_poll);
}

bool TMapBridge::Admits(const QByteArray &host, quint16 port, const QStringList &params) const
{
    return host.compare("127.0.0.1:" + QByteArray::number(port), Qt::CaseInsensitive) == 0 && CarriesToken(params);
}

bool TMapBridge::CarriesToken(const QStringList &params) const
{
    const QString expected = QStringLiteral("token=") + m_token;
    for (const QString &p : params)
        if (SameToken(p, expected))
            return true;
    return false;
}

namespace {

// The driver a plain plot or unplot call is about ("plotDriver('12',..."):
// a later call for the same driver makes a waiting one pointless. A call
// that centres the map is never dropped; other calls have no key.
QString DriverCallKey(const QString &call)
{
    for (QLatin1StringView head : {QLatin1StringView("plotDriver('"), QLatin1StringView("unplotDriver('")}) {
        if (!call.startsWith(head))
            continue;
        // Starts behind the opening quote: "plotDriver('12',...)" and "unplotDriver('12')" both
        // give "12", so either can replace the other. Without a closing quote there is no key.
        const qsizetype end = call.indexOf(QLatin1Char('\''), head.size());
        if (end < 0 || call.contains(QLatin1StringView("center:true")))
            return {};
        return call.mid(head.size(), end - head.size());
    }
    return {};
}

}

void TMapBridge::queue(const QString &call)
{
    QMutexLocker lock(&m_lock);
    const QString key = DriverCallKey(call);
    if (!key.isEmpty()) {
        // The stored number counts calls since the bridge was made, not places in the queue. With
        // m_pendingBase at 5, number 7 is entry 2. Emptying that entry in place leaves the numbers
        // of the others valid.
        if (const auto waiting = m_pendingDrivers.constFind(key); waiting != m_pendingDrivers.cend())
            m_pending[size_t(*waiting - m_pendingBase)].call.clear();
        // Must come before push_back, while the size is still the index the new call will get.
        m_pendingDrivers.insert(key, m_pendingBase + m_pending.size());
    }
    m_pending.push_back({call, key});
    lock.unlock();
    // On another thread there is no turn of the bridge's own event loop to gather calls in, so the
    // server is told at once.
    if (thread() != QThread::currentThread()) {
        notifyPage();
        return;
    }
    if (!m_notifyPosted.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before notifyPage, so a call queued afterwards posts a fresh
                // notification.
                m_notifyPosted = false;
                notifyPage();
            },
            Qt::QueuedConnection);
}

QStringList TMapBridge::pending() const
{
    QMutexLocker lock(&m_lock);
    QStringList calls;
    for (const PendingCall &p : m_pending)
        if (!p.call.isEmpty())
            calls << p.call;
    return calls;
}

bool TMapBridge::takeFront(QString &call)
{
    while (!m_pending.empty()) {
        PendingCall p = std::move(m_pending.front());
        m_pending.pop_front();
        // Moves on for emptied entries as well, since they hold a number too; otherwise the
        // numbers in m_pendingDrivers would point at the wrong entries.
        ++m_pendingBase;
        if (p.call.isEmpty())
            continue;
        // A driver's call that still has its text is his latest, so the entry removed is the one
        // that points at this call.
        if (!p.driver.isEmpty())
            m_pendingDrivers.remove(p.driver);
        call = std::move(p.call);
        return true;
    }
    return false;
}

QStringList TMapBridge::takeCalls(int max)
{
    QMutexLocker lock(&m_lock);
    QStringList calls;
    QString call;
    // The size is tested first, so no call is taken off the queue beyond max.
    while (calls.size() < max && takeFront(call))
        calls << call;
    return calls;
}

void TMapBridge::clearQueue()
{
    QMutexLocker lock(&m_lock);
    // m_pendingBase may keep its value: new numbers are counted from it, and no old ones remain in
    // m_pendingDrivers.
    m_pending.clear();
    m_pendingDrivers.clear();
}

TMapBridge::View TMapBridge::view() const
{
    QMutexLocker lock(&m_lock);
    return m_view;
}

void TMapBridge::setView(const View &v)
{
    QMutexLocker lock(&m_lock);
    m_view = v;
}

QString TMapBridge::QueueReply(const QStringList &calls, bool quoteGuard)
{
    QStringList quoted;
    // The guard comes before the quoting, as it would otherwise blank the quotes and backslashes
    // that QuotedCall adds. The calls a(1) and b(2) give var C = new Array("a(1)","b(2)");
    for (const QString &c : calls)
        quoted << QuotedCall(quoteGuard ? Guarded(c) : c);
    return QStringLiteral("var C = new Array(") + quoted.join(u',') + QStringLiteral(");");
}

QString TMapBridge::RouteReply(const QList<TRoutePoint> &points)
{
    if (points.size() < 2)
        return QStringLiteral("var C = new Array();");
    QStringList out;
    // The texts stand in single quotes because the whole drawRoute call lies inside one
    // double-quoted string.
    for (const TRoutePoint &p : points)
        out << QStringLiteral("{lat:%1, lon:%2, speed:%3, heading:'%4', time:'%5', colour:'%6' }")
                   .arg(mapscript::Decimal(p.lat, 6), mapscript::Decimal(p.lon, 6), QString::number(p.speed),
                        mapscript::Value(p.heading), mapscript::Value(p.time), mapscript::Value(p.colour));
    return QStringLiteral("var C = new Array( \"drawRoute( [") + out.join(QStringLiteral(", ")) +
           QStringLiteral(" ] );\" );");
}

QStringList TMapBridge::Params(const QString &query)
{
    QStringList out;
    if (query.isEmpty())
        return out;
    // Splits before decoding, so an encoded ampersand stays within its value. Plus signs become
    // blanks first for the same reason: "a=1%2B2+3" gives "a=1+2 3".
    for (QString part : query.split(u'&', Qt::SkipEmptyParts)) {
        part.replace(u'+', u' ');
        out << QUrl::fromPercentEncoding(part.toLatin1());
    }
    return out;
}

bool TMapBridge::ReadPollParams(const QStringList &params, View &view)
{
    bool reported = false;
    for (const QString &p : params) {
        QString value;
        // Cuts off the name and its equals sign: "lat=51.5" leaves "51.5", and "zoom=12" leaves
        // "12".
        if (p.startsWith(QLatin1String("lat")) || p.startsWith(QLatin1String("lon")))
            value = p.mid(4);
        else if (p.startsWith(QLatin1String("zoom")))
            value = p.mid(5);
        else
            continue;
        if (IsNull(value))
            continue;
        // Only a finite number in range is a position ("nan" and "inf" read as
        // numbers); anything else counts as a bad number.
        bool ok = false;
        if (p.startsWith(QLatin1String("zoom"))) {
            const int z = value.toInt(&ok);
            // A bad value is stored as 0 rather than ignored: "zoom=abc" sets zoom to 0 and still
            // counts as reported, while "zoom=null" keeps the old zoom.
            view.zoom = ok && mapscript::IsZoom(z) ? z : 0;
        } else if (p.startsWith(QLatin1String("lat"))) {
            const double d = value.toDouble(&ok);
            view.lat = ok && mapscript::IsLatitude(d) ? d : 0;
        } else {
            const double d = value.toDouble(&ok);
            view.lon = ok && mapscript::IsLongitude(d) ? d : 0;
        }
        reported = true;
    }
    return reported;
}

QByteArray TMapBridge::StockBody()
{
    return QByteArrayLiteral("<HTML><BODY><B>200 OK</B></BODY></HTML>");
}

TMapBridge::Answer TMapBridge::Respond(const QString &path, const QString &query)
{
    static const QByteArray html = "text/html; charset=ISO-8859-1";
    const QString key = path.toLower();
    QStringList params = Params(query);
    // The token has done its work by now; handlers and click receivers get only the other
    // parameters.
    params.removeIf([](const QString &p) { return p.startsWith(QLatin1String("token=")); });
    QString text;
    if (key == QLatin1String("/zoomap.php")) {
        PageBuilder page;
        View v;
        {
            // The builder and the view are copied under the lock and used after it is released, so
            // a builder that calls back into the bridge does not block on the same mutex.
            QMutexLocker lock(&m_lock);
            page = m_page;
            v = m_view;
        }
        if (page)
            text = page(v);
    } else if (key == QLatin1String("/updates.php")) {
        bool reported = false;
        {
            QMutexLocker lock(&m_lock);
            reported = ReadPollParams(params, m_view);
        }
        // Emitted after the lock is released, so a receiver can call view() without waiting on it.
        if (reported)
            emit viewReported();
        return PollAnswer(params.contains(QLatin1String("wait=1")));
    } else if (std::optional<mapassets::File> file = mapassets::Find(path)) {
        return {std::move(file->body), std::move(file->contentType)};
    } else {
        PathHandler handler;
        bool forwarded = false;
        {
            QMutexLocker lock(&m_lock);
            // An unknown path gives an empty handler; a path that is both added and forwarded goes
            // to its handler.
            handler = m_paths.value(key);
            forwarded = m_forwarded.contains(key);
        }
        if (handler)
            text = handler(params);
        else if (forwarded)
            emit pathReported(path, params);
        else
            emit clickReported(params);
    }
    return {text.isEmpty() ? StockBody() : text.toLatin1(), html};
}

TMapBridge::Answer TMapBridge::PollAnswer(bool mayHold)
{
    QStringList calls;
    PollResponder poll;
    bool guard = false;
    {
        QMutexLocker lock(&m_lock);
        poll = m_poll;
        guard = m_guard;
        QString call;
        // With a responder set, the queue is left untouched, and the responder may draw on it
        // through takeCalls. Otherwise up to ten calls are taken, and further ones wait for the
        // next poll.
        while (!poll && calls.size() < CallsPerPoll && takeFront(call))
            calls << call;
    }
    QString text;
    // Runs outside the lock, because takeCalls and view would lock it again.
    if (poll)
        text = poll();
    else if (!calls.isEmpty() || !mayHold)
        text = QueueReply(calls, guard);
    // For a queue poll the text is empty only when no call waited and holding is allowed. When the
    // hold is over, such a poll gets an empty array, while a responder with no text gets the stock
    // body.
    if (text.isEmpty() && mayHold)
        return {{}, {}, true};
    return {text.isEmpty() ? StockBody() : text.toLatin1(), QByteArrayLiteral("text/html; charset=ISO-8859-1")};
}

TMapBridge::Answer TMapBridge::AnswerHeld(bool last)
{
    return PollAnswer(!last);
}
