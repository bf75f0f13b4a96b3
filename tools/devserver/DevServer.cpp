/*
 * Accepts loopback connections, cuts the incoming bytes into ZELP/1.0 requests and answers each
 * through a registered handler, the fallback or a stock error. Bytes gather in a connection's
 * buffer until parseRequest can split a request off; the request is recorded, queued and taken up
 * by processNext, and deliver and writePiece send the reply, at once or by timers. The answering
 * flag keeps a connection to one reply at a time, and finishing a reply starts the next request.
 * Slots and handlers run inside these calls and may close connections, so a Connection pointer has
 * to be checked against m_connections, or looked up again by id, after them.
 */
#include "devserver/DevServer.h"
#include "devserver/XmlText.h"

#include "link/XMLValues.h"
#include "platform/Ansi.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace devserver {

namespace {

constexpr int kMaxHeaderLine = 8192;
constexpr qint64 kMaxBody = 256LL * 1024 * 1024;

// The newline keeps the three names apart, and an empty command still leaves its separator:
// "Jobs", "Query" and no command give "jobs\nquery\n". Handlers and holds share this form, so a
// change here affects both.
QString key(const QString &module, const QString &element, const QString &command)
{
    return module.toLower() + QLatin1Char('\n') + element.toLower() + QLatin1Char('\n') + command.toLower();
}

// The header prefixes passed in include the colon and one space, so "Content-Length:5" without the
// space is not recognised.
bool startsWithNoCase(const QByteArray &line, const char *prefix)
{
    const auto n = qsizetype(qstrlen(prefix));
    return line.size() >= n && qstrnicmp(line.constData(), prefix, n) == 0;
}

// Where the XML part of a mixed body ends: after the root element's end tag
// (or its "/>" when it is empty).
qsizetype xmlEnd(const QByteArray &body)
{
    static const QRegularExpression open(QStringLiteral("<\\s*([A-Za-z_][\\w.:-]*)"));
    // Latin-1 gives one character per byte, so the match offsets in head are also byte offsets in
    // body. The pattern wants a name right after "<", which passes over an opening "<?xml".
    const QString head = QString::fromLatin1(body.left(4096));
    const auto m = open.match(head);
    if (!m.hasMatch())
        return 0;
    const QByteArray name = m.captured(1).toLatin1();
    const qsizetype tagEnd = body.indexOf('>', m.capturedEnd());
    if (tagEnd < 0)
        return 0;
    // For "<a/>GIF" the match ends at 2 and ">" is at 3, so the result is 4 and the attachment
    // starts at "G".
    if (body[tagEnd - 1] == '/')
        return tagEnd + 1;
    const QByteArray close = "</" + name;
    const qsizetype at = body.indexOf(close, tagEnd);
    if (at < 0)
        return 0;
    const qsizetype end = body.indexOf('>', at);
    // Zero means no complete root element was found; fillXml then takes the XML part as empty and
    // the whole body as attachment.
    return end < 0 ? 0 : end + 1;
}

void fillXml(Request &r)
{
    // Created before the binary check, so a parsed request has a document even when its body holds
    // no XML.
    r.xml = std::make_shared<pugi::xml_document>();
    const bool binary = r.contentType.compare(QLatin1String("binary/data"), Qt::CaseInsensitive) == 0;
    if (binary) {
        r.attachment = r.body;
        return;
    }
    QByteArray xmlPart = r.body;
    if (xmlPart.endsWith('\n'))
        xmlPart.chop(1); // the line feed that ends an XML body is framing
    if (r.contentType.startsWith(QLatin1String("mixed/"), Qt::CaseInsensitive)) {
        // Measured on r.body rather than the shortened xmlPart, so an attachment that ends in a
        // line feed keeps it.
        const qsizetype end = xmlEnd(r.body);
        xmlPart = r.body.left(end);
        r.attachment = r.body.mid(end);
    }
    r.xmlText = platform::fromAnsi(xmlPart);
    // Re-encoded so that the parser gets one known encoding, whatever the XML declaration names.
    // load_buffer works on its own copy, so utf8 may go out of scope.
    const QByteArray utf8 = r.xmlText.toUtf8();
    r.xml->load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    const pugi::xml_node root = r.xml->document_element();
    if (XMLNameIs(root, u"zel")) {
        const pugi::xml_node first = XMLFirstElement(root);
        r.element = XMLNodeName(first);
    } else {
        r.element = XMLNodeName(root);
    }
}

}

// ---- Request -------------------------------------------------------------------

pugi::xml_node Request::root() const
{
    return xml ? xml->document_element() : pugi::xml_node();
}

pugi::xml_node Request::commandElement() const
{
    const pugi::xml_node r = root();
    if (XMLNameIs(r, u"zel"))
        return XMLFindChild(r, element);
    return r;
}

QString Request::command() const
{
    return XMLGetNodeRawString(commandElement(), u"command");
}

QString Request::attribute(const QString &name) const
{
    return XMLGetNodeRawString(commandElement(), name);
}

// Until a whole request is there, buf and request stay untouched, so the caller appends more bytes
// and calls again; the header is then parsed afresh from the start.
int parseRequest(QByteArray &buf, Request &request, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    const qsizetype headerEnd = buf.indexOf("\n\n");
    if (headerEnd < 0) {
        // Bounds a line that has not ended yet, so the buffer cannot grow without limit while
        // waiting for a newline. With 8191 bytes after the last newline it still waits; with 8192
        // it fails.
        const qsizetype lastLine = buf.lastIndexOf('\n');
        if (buf.size() - lastLine > kMaxHeaderLine)
            return fail(QStringLiteral("header line too long"));
        return 0;
    }
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    Request r;
    qint64 length = -1;
    for (const QByteArray &line : lines) {
        if (line.size() > kMaxHeaderLine)
            return fail(QStringLiteral("header line too long"));
        const QString text = platform::fromAnsi(line);
        r.headerLines << text;
        if (startsWithNoCase(line, "POST /")) {
            // The module starts at 6, the length of "POST /". In "POST /jobs ZELP/1.0" the space
            // is at 10, so the module is the 4 characters "jobs".
            const qsizetype space = text.indexOf(QLatin1Char(' '), 6);
            if (space < 0 || text.mid(space + 1) != QLatin1String("ZELP/1.0"))
                return fail(QStringLiteral("bad request line"));
            r.module = text.mid(6, space - 6);
        } else if (startsWithNoCase(line, "Content-Length: ")) {
            bool ok = false;
            length = line.mid(16).toLongLong(&ok);
            // toLongLong tolerates white space around the number, so a space or the carriage
            // return of a CRLF line has to be refused separately. The size limit applies here,
            // before any of the body is waited for.
            if (!ok || length < 0 || length > kMaxBody || line.mid(16).contains(' ') || line.endsWith('\r'))
                return fail(QStringLiteral("bad Content-Length"));
        } else if (startsWithNoCase(line, "Content-Type: ")) {
            r.contentType = text.mid(14);
        } else if (startsWithNoCase(line, "Response-Type: ")) {
            r.responseType = text.mid(15);
        } else if (startsWithNoCase(line, "Session-ID: ")) {
            r.sessionId = text.mid(12);
        }
    }
    // The loop accepts the request line in any case and at any position; this comparison insists
    // that it is the first line and matches exactly, so "post /jobs ZELP/1.0" fails here.
    if (r.module.isEmpty() || lines.first() != "POST /" + r.module.toLatin1() + " ZELP/1.0")
        return fail(QStringLiteral("bad request line"));
    // The length starts at -1 so that a missing header differs from a valid "Content-Length: 0".
    if (length < 0)
        return fail(QStringLiteral("no Content-Length"));
    const qsizetype bodyStart = headerEnd + 2;
    if (buf.size() - bodyStart < length)
        return 0;
    r.body = buf.mid(bodyStart, length);
    // Takes away just this request; bytes of a following one stay at the front of buf for the next
    // call.
    buf.remove(0, bodyStart + length);
    fillXml(r);
    request = std::move(r);
    return 1;
}

// ---- Reply ---------------------------------------------------------------------

Reply Reply::xml(const QString &text)
{
    Reply r;
    r.body = platform::toAnsi(text);
    return r;
}

Reply Reply::xml(const pugi::xml_document &doc)
{
    return xml(XmlOf(doc));
}

// The inner text goes in as it stands, so the caller must have escaped any values in it.
Reply Reply::zel(const QString &inner)
{
    return xml(QStringLiteral("<zel>") + inner + QStringLiteral("</zel>"));
}

Reply Reply::file(const QByteArray &bytes, const QString &contentType)
{
    Reply r;
    r.body = bytes;
    r.contentType = contentType;
    return r;
}

Reply Reply::raw(const QByteArray &wire)
{
    Reply r;
    r.kind = Kind::Raw;
    r.body = wire;
    return r;
}

Reply Reply::silence()
{
    Reply r;
    r.kind = Kind::Silence;
    return r;
}

Reply Reply::hangUp()
{
    Reply r;
    r.kind = Kind::HangUp;
    return r;
}

// Uses bare line feeds and a blank line, the same framing parseRequest reads. The length counts
// the bytes of the encoded body, not characters of the original text.
QByteArray Reply::frame(const QByteArray &body, const QString &contentType)
{
    QByteArray head = "ZELP/1.0 200 OK\n";
    head += "Content-Type: " + contentType.toLatin1() + '\n';
    head += "Content-Length: " + QByteArray::number(body.size()) + '\n';
    head += '\n';
    return head + body;
}

// Returns the object itself so that modifiers chain, as in
// Reply::xml(text).delayed(50).thenHangUp(). On a temporary, copy the result within the same
// expression.
Reply &Reply::delayed(int ms)
{
    delayMs = ms;
    return *this;
}

Reply &Reply::splitInto(int n, int gap)
{
    // At least 1, because writePiece divides by it.
    pieces = qMax(1, n);
    gapMs = gap;
    return *this;
}

Reply &Reply::thenHangUp()
{
    hangUpAfter = true;
    return *this;
}

QByteArray Reply::wireBytes() const
{
    switch (kind) {
    case Kind::Framed: return frame(body, contentType);
    case Kind::Raw: return body;
    default: return QByteArray();
    }
}

// ---- DevServer -------------------------------------------------------------------

struct DevServer::Connection {
    quint64 id = 0; // timers hold the id, never the pointer, so a late write cannot reach a newer connection
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    std::deque<Request> waiting;
    // It is also set while a request is held, which keeps later ones on the connection from
    // overtaking it.
    bool answering = false; // a reply is being delivered; the next request waits
};

DevServer::DevServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &DevServer::onNewConnection);
}

DevServer::~DevServer()
{
    close();
}

bool DevServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

void DevServer::close()
{
    m_server->close();
    // Closing the listener leaves accepted sockets open, so they are dropped separately.
    disconnectAll();
}

bool DevServer::isListening() const
{
    return m_server->isListening();
}

quint16 DevServer::requestPort() const
{
    return m_server->serverPort();
}

QString DevServer::errorString() const
{
    return m_server->errorString();
}

void DevServer::registerHandler(const QString &module, const QString &element, Handler handler)
{
    m_handlers.insert(key(module, element, QString()), std::move(handler));
}

void DevServer::registerHandler(const QString &module, const QString &element, const QString &command, Handler handler)
{
    m_handlers.insert(key(module, element, command), std::move(handler));
}

Handler DevServer::handler(const QString &module, const QString &element, const QString &command) const
{
    // An exact lookup: it tries neither the less specific names nor the fallback, unlike
    // findHandler.
    return m_handlers.value(key(module, element, command));
}

void DevServer::setFallbackHandler(Handler handler)
{
    m_fallback = std::move(handler);
}

void DevServer::clearHandlers()
{
    m_handlers.clear();
    m_fallback = nullptr;
}

QStringList DevServer::receivedModules() const
{
    QStringList out;
    for (const Received &r : m_received)
        out << r.module;
    return out;
}

void DevServer::clearReceived()
{
    m_received.clear();
    m_handled.clear();
}

QString DevServer::openSession(const QString &user)
{
    // The random part is always 16 hex digits, so the counter in front keeps ids distinct even if
    // a random value repeats.
    const QString id = QStringLiteral("%1%2")
                           .arg(++m_sessionCounter)
                           .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    m_sessions.insert(id, user);
    return id;
}

QString DevServer::sessionUser(const QString &sessionId) const
{
    return m_sessions.value(sessionId);
}

void DevServer::closeSessions()
{
    m_sessions.clear();
}

int DevServer::openConnections() const
{
    return int(m_connections.size());
}

void DevServer::disconnectAll()
{
    // Iterates over a copy because drop removes entries from m_connections.
    const auto all = m_connections;
    for (Connection *c : all)
        drop(c);
}

Reply DevServer::unhandled(const Request &request)
{
    const QString name = request.element.isEmpty() ? QStringLiteral("error") : request.element;
    // Both values go into one arg call, so a "%1" inside the module name is not replaced in turn.
    return Reply::zel(QStringLiteral("<%1 command=\"ERROR\" STATUS=\"FAILED\" ERROR=\"No handler for %2\"/>")
                          .arg(name, XmlEscaped(request.module)));
}

void DevServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *c = new Connection;
        c->id = ++m_connectionSerial;
        c->socket = socket;
        m_connections << c;
        ++m_accepted;
        // These lambdas hold the bare pointer; that works because drop disconnects the socket from
        // this object before it deletes the connection.
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { drop(c); });
    }
}

void DevServer::onReadyRead(Connection *c)
{
    if (!m_connections.contains(c) || !c->socket)
        return;
    c->buffer += c->socket->readAll();
    for (;;) {
        Request r;
        QString error;
        const int got = parseRequest(c->buffer, r, &error);
        if (got < 0) {
            qWarning("devserver: dropping a connection: %s", qPrintable(error));
            drop(c);
            return;
        }
        if (got == 0)
            break;
        // Recorded on arrival, so requests still waiting or held are already in the list. This has
        // to come before the move below empties r.
        m_received << Received{r.module, r.element, r.command(), r.xmlText, r.sessionId, r.body};
        c->waiting.push_back(std::move(r));
    }
    processNext(c);
}

// Returns a copy, so a handler can replace or clear the registrations while it runs.
Handler DevServer::findHandler(const Request &r) const
{
    for (const QString &k : {key(r.module, r.element, r.command()), key(r.module, r.element, QString()),
                             key(r.module, QString(), QString())}) {
        const auto it = m_handlers.constFind(k);
        if (it != m_handlers.constEnd())
            return *it;
    }
    return m_fallback;
}

void DevServer::holdRequests(const QString &module, const QString &element, const QString &command)
{
    m_holds << key(module, element, command);
}

bool DevServer::isHeld(const Request &r) const
{
    return m_holds.contains(key(r.module, r.element, r.command())) || m_holds.contains(key(r.module, r.element, QString()));
}

// Handlers run even for connections that have closed. The holds are cleared and the queue swapped
// out first, because delivering an answer can start the connection's next request, which must not
// be held again by the old names or change the deque being walked.
void DevServer::releaseHeld()
{
    m_holds.clear();
    std::deque<Held> held;
    held.swap(m_held);
    for (const Held &h : held) {
        // Taken up only now, as a server that wakes takes it up.
        emit requestReceived(h.request.module, h.request.element);
        const Handler handler = findHandler(h.request);
        const Reply reply = handler ? handler(h.request) : unhandled(h.request);
        m_handled << Handled{h.request.module, h.request.element, h.request.command(), 0};
        // Looked up only after the handler has run, since the connection may have closed
        // meanwhile.
        if (Connection *c = find(h.connection))
            deliver(c, reply);
    }
}

void DevServer::processNext(Connection *c)
{
    while (!c->answering && !c->waiting.empty()) {
        const Request r = std::move(c->waiting.front());
        c->waiting.pop_front();
        if (isHeld(r)) {
            c->answering = true;
            m_held.push_back({c->id, r});
            emit requestHeld(r.module, r.element, r.command());
            return;
        }
        emit requestReceived(r.module, r.element);
        // A slot on the signal may have closed the connection and so deleted c.
        if (!m_connections.contains(c))
            return;
        const Handler h = findHandler(r);
        QElapsedTimer took;
        took.start();
        const Reply reply = h ? h(r) : unhandled(r);
        m_handled << Handled{r.module, r.element, r.command(), took.nsecsElapsed() / 1000};
        deliver(c, reply);
        // An undelayed hang-up deletes c inside deliver, and the loop condition would read it.
        if (!m_connections.contains(c))
            return;
    }
}

void DevServer::deliver(Connection *c, const Reply &reply)
{
    if (reply.kind == Reply::Kind::Silence)
        return;
    c->answering = true;
    // Shared, so the timers for later pieces keep one buffer alive without copying the bytes.
    auto wire = std::make_shared<QByteArray>(reply.wireBytes());
    auto start = [this, id = c->id, wire, reply] {
        Connection *c = find(id);
        if (!c)
            return;
        if (reply.kind == Reply::Kind::HangUp) {
            drop(c);
            return;
        }
        writePiece(c, wire, 0, reply);
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, start);
    else
        start();
}

void DevServer::writePiece(Connection *c, std::shared_ptr<QByteArray> wire, int piece, const Reply &reply)
{
    if (!m_connections.contains(c) || !c->socket)
        return;
    const qsizetype size = wire->size();
    // Consecutive pieces share their bounds, so no byte is lost or sent twice: 10 bytes in 3
    // pieces go as 0-3, 3-6 and 6-10. With more pieces than bytes some are empty and write
    // nothing, but their gap still passes.
    const qsizetype from = size * piece / reply.pieces;
    const qsizetype to = size * (piece + 1) / reply.pieces;
    if (to > from) {
        c->socket->write(wire->constData() + from, to - from);
        // Pushes the piece out now instead of leaving it in Qt's buffer to be joined with the
        // next.
        c->socket->flush();
    }
    if (piece + 1 < reply.pieces) {
        QTimer::singleShot(reply.gapMs, this, [this, id = c->id, wire, piece, reply] {
            if (Connection *later = find(id))
                writePiece(later, wire, piece + 1, reply);
        });
        return;
    }
    // disconnectFromHost lets pending bytes go out first, and the disconnected signal then leads
    // to drop. The answering flag stays set, so no waiting request is started in between.
    if (reply.hangUpAfter) {
        c->socket->disconnectFromHost();
        return;
    }
    // Cleared first, or processNext would return without taking up the next request.
    c->answering = false;
    processNext(c);
}

DevServer::Connection *DevServer::find(quint64 id) const
{
    for (Connection *c : m_connections)
        if (c->id == id)
            return c;
    return nullptr;
}

void DevServer::drop(Connection *c)
{
    // Compares the pointer without reading through it, so a repeated call for a dropped connection
    // does nothing.
    if (!m_connections.removeOne(c))
        return;
    if (c->socket) {
        // Disconnected before abort, which can emit disconnected at once and call back into drop.
        // The socket goes by deleteLater because drop may be running inside one of its signals.
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    }
    delete c;
}

}
