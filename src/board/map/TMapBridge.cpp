#include "board/map/TMapBridge.h"

#include "board/map/MapScript.h"
#include "board/map/MapStandIn.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

constexpr qsizetype MaxRequestHead = 16 * 1024;

QByteArray HttpResponse(const TMapBridge::Answer &a)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: " + a.contentType +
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

}

// The listening socket and its connections; lives on the bridge's thread.
class MapHttpServer : public QObject {
public:
    explicit MapHttpServer(TMapBridge *bridge) : m_bridge(bridge), m_server(new QTcpServer(this))
    {
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection())
                Serve(s);
        });
    }

    quint16 Listen(quint16 basePort)
    {
        for (int i = 0; i < TMapBridge::PortSearchSpan && basePort + i <= 65535; ++i) {
            if (m_server->listen(QHostAddress::LocalHost, quint16(basePort + i)))
                return m_server->serverPort();
        }
        return 0;
    }

    void Close() { m_server->close(); }

private:
    void Serve(QTcpSocket *s)
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            if (s->property("answered").toBool())
                return;
            QByteArray head = s->property("head").toByteArray() + s->readAll();
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0) {
                if (head.size() > MaxRequestHead)
                    s->abort();
                else
                    s->setProperty("head", head);
                return;
            }
            s->setProperty("answered", true);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const QByteArray target = requestLine.size() >= 2 ? requestLine[1] : QByteArray("/");
            const qsizetype q = target.indexOf('?');
            const QString path = QString::fromLatin1(q < 0 ? target : target.left(q));
            const QString query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
            s->write(HttpResponse(m_bridge->Respond(path, query)));
            s->disconnectFromHost();
        });
    }

    TMapBridge *m_bridge;
    QTcpServer *m_server;
};

TMapBridge::TMapBridge(QObject *parent) : QObject(parent) {}

TMapBridge::~TMapBridge()
{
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
    if (m_port)
        return true;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("map bridge"));
    m_thread->start();
    m_server = new MapHttpServer(this);
    m_server->moveToThread(m_thread);
    quint16 port = 0;
    QMetaObject::invokeMethod(m_server, [&] { port = m_server->Listen(basePort); }, Qt::BlockingQueuedConnection);
    if (!port) {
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
    url.setQuery(QStringLiteral("apikey=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    return url;
}

void TMapBridge::queue(const QString &call)
{
    QMutexLocker lock(&m_lock);
    m_pending.push_back(call);
}

QStringList TMapBridge::pending() const
{
    QMutexLocker lock(&m_lock);
    return QStringList(m_pending.begin(), m_pending.end());
}

void TMapBridge::clearQueue()
{
    QMutexLocker lock(&m_lock);
    m_pending.clear();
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
    for (const QString &c : calls)
        quoted << QuotedCall(quoteGuard ? Guarded(c) : c);
    return QStringLiteral("var C = new Array(") + quoted.join(u',') + QStringLiteral(");");
}

QString TMapBridge::RouteReply(const QList<TRoutePoint> &points)
{
    if (points.size() < 2)
        return QStringLiteral("var C = new Array();");
    QStringList out;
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
        if (p.startsWith(QLatin1String("lat")) || p.startsWith(QLatin1String("lon")))
            value = p.mid(4);
        else if (p.startsWith(QLatin1String("zoom")))
            value = p.mid(5);
        else
            continue;
        if (IsNull(value))
            continue;
        bool ok = false;
        if (p.startsWith(QLatin1String("zoom"))) {
            const int z = value.toInt(&ok);
            view.zoom = ok ? z : 0;
        } else {
            const double d = value.toDouble(&ok);
            (p.startsWith(QLatin1String("lat")) ? view.lat : view.lon) = ok ? d : 0;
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
    const QStringList params = Params(query);
    QString text;
    if (key == QLatin1String("/zoomap.php")) {
        PageBuilder page;
        View v;
        {
            QMutexLocker lock(&m_lock);
            page = m_page;
            v = m_view;
        }
        if (page)
            text = page(v);
    } else if (key == QLatin1String("/updates.php")) {
        QStringList calls;
        PollResponder poll;
        bool guard = false;
        bool reported = false;
        {
            QMutexLocker lock(&m_lock);
            reported = ReadPollParams(params, m_view);
            poll = m_poll;
            guard = m_guard;
            if (!poll) {
                while (!m_pending.empty() && calls.size() < CallsPerPoll) {
                    calls << m_pending.front();
                    m_pending.pop_front();
                }
            }
        }
        if (reported)
            emit viewReported();
        text = poll ? poll() : QueueReply(calls, guard);
    } else if (key == QLatin1String(StandInScriptPath)) {
        return {MapStandInScript().toLatin1(), "application/javascript; charset=ISO-8859-1"};
    } else {
        PathHandler handler;
        bool forwarded = false;
        {
            QMutexLocker lock(&m_lock);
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
