#include "link/TFZELP.h"

#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/LinkWatch.h"
#include "link/TFConnectionClosed.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "platform/AnswerWait.h"
#include "platform/Ansi.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/RequestDoor.h"
#include "platform/Shell.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <sstream>

TFZELP *FZELP = nullptr;
TFZELP *FDD2ZELP = nullptr;

namespace {

// A header line longer than this is not a reply of ours.
constexpr int kMaxHeaderLine = 2000;
// Larger bodies are refused rather than allocated.
constexpr qint64 kMaxBody = 256LL * 1024 * 1024;

// A file the console made in its private folder is read back through that
// folder as checked; any other is one the despatcher chose.
bool ReadWhole(const QString &path, QByteArray *bytes)
{
    if (platform::PrivateFolder::holds(path))
        return platform::PrivateFolder::readFile(path, bytes);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

// How often waiting requests look at their time-outs.
constexpr int kWatchMs = 10;

constexpr int kConnectionRefused = 10061;
// While the connection-lost window is up, how often the refused connection
// tries the server again.
constexpr int kProbeMs = 1000;
// Connections whose connection-lost window is up: the console shows one.
int g_lostWindows = 0;
// Raised by TFZELP::timeOutWaiting(): a request enqueued before it times out.
quint64 g_timeOutCall = 0;

struct TypeRow {
    const char *text;
    const char *extension;
};

constexpr TypeRow kTypes[] = {
    {"text/xml", ""},        {"image/gif", ".gif"},     {"image/jpg", ".jpg"},
    {"binary/data", ".bin"}, {"binary/data", ".pdf"},   {"binary/data", ".bmp"},
    {"mixed/xml+gif", ""},   {"mixed/xml+jpg", ""},     {"mixed/xml+pdf", ""},
};

bool validType(int type)
{
    return type >= zelXML && type <= zelMIXEDPDF;
}

bool startsWithNoCase(const QByteArray &line, const char *prefix)
{
    return line.size() >= qsizetype(qstrlen(prefix)) && qstrnicmp(line.constData(), prefix, qstrlen(prefix)) == 0;
}

// A decimal integer after optional leading blanks, nothing after it.
bool parseLength(const QByteArray &text, qint64 &value)
{
    int i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
        if (n > kMaxBody * 10)
            n = kMaxBody * 10; // saturate: it is refused anyway
    }
    value = negative ? -n : n;
    return true;
}

}

QString ZELPContentTypeText(int type)
{
    return validType(type) ? QString::fromLatin1(kTypes[type - 1].text) : QString();
}

QString ZELPContentTypeExtension(int type)
{
    return validType(type) ? QString::fromLatin1(kTypes[type - 1].extension) : QString();
}

ZELPHooks &zelpHooks()
{
    static ZELPHooks hooks;
    return hooks;
}

struct TFZELP::Pending {
    QString module;
    int inType = zelXML;
    int outType = zelXML;
    int timeoutMs = 0;
    QByteArray wire;
    QString replyFile;
    TPZELPCallBack callback;
    TPZELPReplyCallBack replyCallback;
    QElapsedTimer started;
    quint64 timeOutCall = 0; // g_timeOutCall when it was enqueued
    QEventLoop *loop = nullptr;
    const platform::PressWait *wait = nullptr; // of the caller waiting in loop
    bool sent = false;
    bool done = false;
    bool ok = false;
    QString error;
    pugi::xml_document reply;
    QString writtenFile;
    // What the file says of it while it waits behind another request, and
    // once it leaves (the door's mark); whether it was marked as waiting.
    std::function<bool(bool)> waitMark;
    bool markedWaiting = false;
};

TFZELP::TFZELP(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_timer(new QTimer(this))
    , m_probe(new QTimer(this))
{
    m_timer->setInterval(kWatchMs);
    m_probe->setInterval(kProbeMs);
    connect(m_probe, &QTimer::timeout, this, &TFZELP::probe);
    // The server answers again: nothing is offline any more.
    connect(&LinkWatch::instance(), &LinkWatch::back, this, [this] { offline = false; });
    connect(m_timer, &QTimer::timeout, this, &TFZELP::checkDeadlines);
    connect(m_socket, &QTcpSocket::connected, this, &TFZELP::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TFZELP::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TFZELP::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { onSocketError(int(e)); });
    applyServerSettings();
}

TFZELP::~TFZELP()
{
    // Waiting callers must not touch a freed connection: wake them as failed.
    for (auto &p : m_queue)
        if (p->loop)
            p->loop->quit();
    if (m_onWire && m_onWire->loop)
        m_onWire->loop->quit();
    if (FZELP == this)
        FZELP = nullptr;
    if (FDD2ZELP == this)
        FDD2ZELP = nullptr;
}

void TFZELP::setServer(const QString &address, quint16 port)
{
    if (address.trimmed() != m_address || port != m_port)
        m_connectedTo.clear();
    m_address = address.trimmed();
    m_port = port;
}

void TFZELP::applyServerSettings()
{
    setServer(__global_server_address, quint16(__global_zelp_port.trimmed().toUInt()));
}

QString TFZELP::xmlText() const
{
    std::ostringstream out;
    xml.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

bool TFZELP::busy() const
{
    return m_onWire || !m_queue.empty() || m_lostWindowOpen;
}

bool TFZELP::InitXML(const QString &rootnode)
{
    xml.reset();
    xml.append_child(XMLFromQString(rootnode).constData());
    return true;
}

bool TFZELP::buildRequest(Pending &p, const QString &module, int inType, int outType, int timeout,
                          const pugi::xml_document *document)
{
    m_lastTaken = false;
    if (!validType(inType) || !validType(outType)) {
        m_lastError = QStringLiteral("Unknown content type");
        return false;
    }
    p.module = module;
    p.inType = inType;
    p.outType = outType;
    p.timeoutMs = qMax(0, timeout) * timeoutUnitMs;
    p.replyFile = globalFilename.trimmed();

    QByteArray body;
    qint64 length = 0;
    QString requestText; // as it goes, for a refusal at the wire to quote
    if (inType == zelBIN || inType == zelPDF) {
        body = sendbuf;
        length = sendbuf.size();
    } else {
        QString text;
        if (document) {
            std::ostringstream out;
            document->save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
            text = QString::fromStdString(out.str());
        } else {
            text = xmlText();
        }
        body = platform::toAnsi(text);
        length = text.size();
        requestText = text;
        if (inType >= zelMIXEDGIF) {
            QByteArray bytes;
            if (!ReadWhole(globalFilename, &bytes)) {
                m_lastError = QStringLiteral("Cannot read ") + globalFilename;
                return false;
            }
            body += bytes;
            length += bytes.size();
        } else {
            body += '\n';
            length += 1;
        }
    }

    // Only what came through the door of what the console sends goes: a
    // change that is not on file does not.
    if (const QString refused = platform::TakeWirePass(QStringLiteral("%1: %2").arg(module, requestText), &p.waitMark);
        !refused.isEmpty()) {
        m_lastError = refused;
        return false;
    }

    QString head = QStringLiteral("POST /%1 ZELP/1.0\n").arg(module);
    head += QStringLiteral("Content-Type: %1\n").arg(ZELPContentTypeText(inType));
    head += QStringLiteral("Content-Length: %1\n").arg(length);
    head += QStringLiteral("Response-Type: %1\n").arg(ZELPContentTypeText(outType));
    if (!authid.isEmpty())
        head += QStringLiteral("Session-ID: %1\n").arg(authid);
    head += QStringLiteral("Connection: persist\n\n");
    p.wire = platform::toAnsi(head) + body;
    m_lastTaken = true;
    return true;
}

bool TFZELP::MessageZEL(const QString &module, int inType, int outType, int timeout)
{
    auto p = std::make_shared<Pending>();
    if (!buildRequest(*p, module, inType, outType, timeout)) {
        xml.reset();
        return false;
    }
    // Sent for a press, the window pressed waits for the answer: every
    // request waited on passes here.
    const platform::PressWait wait(QStringLiteral("Waiting…"));
    QPointer<TFZELP> self(this);
    QEventLoop loop;
    p->loop = &loop;
    p->wait = &wait;
    enqueue(p);
    if (!p->done)
        loop.exec();
    p->loop = nullptr;
    p->wait = nullptr;
    if (!self)
        return false; // the connection was freed during the wait
    // This one's, whatever was asked within its wait.
    m_lastTaken = true;
    if (!p->done) {
        // The event loop was told to end (the program is closing): give up.
        abandon(p);
        xml.reset();
        return false;
    }
    installReply(*p);
    return p->ok;
}

bool TFZELP::MessageZEL(const QString &module, int inType, int outType, int timeout, TPZELPCallBack callback)
{
    auto p = std::make_shared<Pending>();
    if (!buildRequest(*p, module, inType, outType, timeout))
        return false;
    p->callback = std::move(callback);
    return enqueue(p);
}

bool TFZELP::Exchange(const QString &module, const pugi::xml_document &request, int timeout,
                      TPZELPReplyCallBack callback)
{
    auto p = std::make_shared<Pending>();
    if (!buildRequest(*p, module, zelXML, zelXML, timeout, &request))
        return false;
    p->replyCallback = std::move(callback);
    return enqueue(p);
}

namespace {
quint64 g_requestsIssued = 0;
}

quint64 TFZELP::requestsIssued()
{
    return g_requestsIssued;
}

bool TFZELP::enqueue(std::shared_ptr<Pending> request)
{
    ++g_requestsIssued;
    request->started.start();
    request->timeOutCall = g_timeOutCall;
    m_queue.push_back(request);
    m_timer->start();
    startNext();
    // Behind another request, or a connection still being made: a console
    // ended while it waits must not say it may have gone through.
    if (!request->sent && !request->done && request->waitMark)
        request->markedWaiting = request->waitMark(true);
    return true;
}

void TFZELP::startNext()
{
    if (m_onWire || m_lostWindowOpen || m_queue.empty())
        return;
    m_onWire = m_queue.front();
    m_queue.pop_front();
    resetReplyState();
    switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
        sendHead();
        break;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        break; // goes out on connect
    default:
        m_socket->abort();
        if (m_address.isEmpty()) {
            failInFlight(QStringLiteral("No server address"), false);
            return;
        }
        m_socket->connectToHost(m_address, m_port);
        break;
    }
}

void TFZELP::onConnected()
{
    m_connectedTo = m_socket->peerAddress().toString();
    // A connection the server takes is one it works on: a window counting
    // down to the end of the program closes itself.
    LinkWatch::instance().answered();
    if (m_onWire && !m_onWire->sent)
        sendHead();
}

void TFZELP::sendHead()
{
    // On file as leaving before it leaves: else a console ended now would
    // say it was never sent, and it could go twice.
    if (m_onWire->markedWaiting && !m_onWire->waitMark(false)) {
        failInFlight(QStringLiteral("What it changes could not be put on file as sent"), false);
        return;
    }
    m_onWire->sent = true;
    if (m_socket->write(m_onWire->wire) != m_onWire->wire.size()) {
        failInFlight(QStringLiteral("Write failed"), true);
        showErrorLater(QStringLiteral("Error"));
    }
}

void TFZELP::resetReplyState()
{
    m_readingHeader = true;
    m_line.clear();
    m_contentLength = 0;
    m_body.clear();
}

void TFZELP::onReadyRead()
{
    const QByteArray data = m_socket->readAll();
    if (!m_onWire || !m_onWire->sent) {
        // Nothing asked for these bytes: the stream is out of step.
        m_socket->abort();
        return;
    }
    QByteArray rest;
    if (m_readingHeader) {
        m_line += data;
        for (;;) {
            const qsizetype end = m_line.indexOf('\n');
            if (end < 0) {
                if (m_line.size() > kMaxHeaderLine)
                    failInFlight(QStringLiteral("Reply header line too long"), true);
                return;
            }
            if (end > kMaxHeaderLine) {
                failInFlight(QStringLiteral("Reply header line too long"), true);
                return;
            }
            const QByteArray line = m_line.left(end);
            m_line.remove(0, end + 1);
            if (line.isEmpty()) {
                m_readingHeader = false;
                rest = m_line;
                m_line.clear();
                break;
            }
            if (!parseHeaderLine(line))
                return;
        }
        if (m_contentLength == 0) {
            if (!rest.isEmpty()) {
                failInFlight(QStringLiteral("Reply longer than its Content-Length"), true);
                return;
            }
            auto p = m_onWire;
            m_onWire.reset();
            finish(p, false, QStringLiteral("Empty reply"));
            startNext();
            return;
        }
        m_body.reserve(m_contentLength);
    } else {
        rest = data;
    }
    if (m_body.size() + rest.size() > m_contentLength) {
        failInFlight(QStringLiteral("Reply longer than its Content-Length"), true);
        return;
    }
    m_body += rest;
    if (m_body.size() == m_contentLength)
        completeBody();
}

bool TFZELP::parseHeaderLine(const QByteArray &line)
{
    // The status code is not used: outcomes travel in the body.
    if (!startsWithNoCase(line, "Content-Length:"))
        return true;
    qint64 length = 0;
    if (!parseLength(line.mid(16), length) || length < 0) {
        failInFlight(QStringLiteral("Bad Content-Length in reply"), true);
        return false;
    }
    if (length > kMaxBody) {
        failInFlight(QStringLiteral("Reply too large"), true);
        showErrorLater(QStringLiteral("Out of memory - Oops Trying to allocate %1mb").arg(length / 1000000));
        return false;
    }
    m_contentLength = length;
    return true;
}

void TFZELP::completeBody()
{
    auto p = m_onWire;
    m_onWire.reset();
    const QByteArray body = std::move(m_body);
    resetReplyState();

    bool ok = true;
    QString error;
    if (p->outType == zelXML) {
        // Plain ASCII, nearly every reply, is already UTF-8: parse it as it came.
        const bool ascii =
            std::all_of(body.cbegin(), body.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const QByteArray utf8 = ascii ? body : platform::fromAnsi(body).toUtf8();
        if (!p->reply.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8))
            p->reply.reset(); // unreadable: an empty document, still an answer
    } else {
        QString path = p->replyFile;
        if (path.isEmpty())
            path = platform::Shell::tempFileName(QStringLiteral("zelp"), ZELPContentTypeExtension(p->outType));
        // Replaced whole, never written through a link left under its name.
        if (!path.isEmpty() && platform::PrivateFolder::writeFile(path, body)) {
            p->writtenFile = path;
        } else {
            ok = false;
            error = QStringLiteral("Failed to write file ") + path;
            showErrorLater(error);
        }
    }
    finish(p, ok, error);
    startNext();
}

void TFZELP::finish(const std::shared_ptr<Pending> &p, bool ok, const QString &error)
{
    if (p->done)
        return;
    p->done = true;
    p->ok = ok;
    p->error = error;
    if (!ok)
        p->reply.reset();
    if (m_queue.empty() && !m_onWire)
        m_timer->stop();
    if (p->loop) {
        if (p->wait)
            p->wait->answered();
        p->loop->quit();
    } else if (p->replyCallback) {
        QTimer::singleShot(0, this, [p] { p->replyCallback(p->ok, p->reply); });
    } else if (p->callback) {
        // Later, from the event loop: the callback may start a request of its
        // own, which must not run inside this socket's signal.
        QTimer::singleShot(0, this, [this, p] {
            installReply(*p);
            p->callback(p->ok);
        });
    }
}

void TFZELP::showErrorLater(const QString &text)
{
    // Not from inside the socket's signal: while a box waits there, the
    // socket would deliver no further replies to anyone.
    QTimer::singleShot(0, this, [text] { platform::Dialogs::error(text); });
}

void TFZELP::installReply(Pending &p)
{
    xml.reset();
    // The request is done with its reply: handed over, not copied.
    if (p.ok && p.outType == zelXML)
        xml = std::move(p.reply);
    if (p.ok && !p.writtenFile.isEmpty())
        globalFilename = p.writtenFile;
    m_lastError = p.error;
}

void TFZELP::failInFlight(const QString &error, bool dropConnection)
{
    auto p = m_onWire;
    m_onWire.reset();
    resetReplyState();
    if (dropConnection)
        m_socket->abort();
    if (p)
        finish(p, false, error);
    startNext();
}

void TFZELP::abandon(const std::shared_ptr<Pending> &p)
{
    if (m_onWire == p) {
        failInFlight(QStringLiteral("Abandoned"), true);
        return;
    }
    const auto it = std::find(m_queue.begin(), m_queue.end(), p);
    if (it != m_queue.end())
        m_queue.erase(it);
    finish(p, false, QStringLiteral("Abandoned"));
}

void TFZELP::failAll(const QString &error)
{
    auto waiting = std::move(m_queue);
    m_queue.clear();
    auto p = m_onWire;
    m_onWire.reset();
    resetReplyState();
    m_socket->abort();
    if (p)
        finish(p, false, error);
    for (auto &w : waiting)
        finish(w, false, error);
}

void TFZELP::timeOutWaiting()
{
    ++g_timeOutCall;
}

void TFZELP::checkDeadlines()
{
    const bool closing = zelpHooks().mainWindowClosing && zelpHooks().mainWindowClosing();
    auto expired = [&](const Pending &p) {
        return p.timeOutCall < g_timeOutCall
               || p.started.elapsed() >= (closing ? qint64(closingLimitMs) : qint64(p.timeoutMs));
    };
    if (m_onWire && expired(*m_onWire)) {
        // Closing the socket makes sure a late reply is never taken for the next one's.
        failInFlight(QStringLiteral("Timed out"), true);
    }
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (expired(**it)) {
            auto p = *it;
            it = m_queue.erase(it);
            finish(p, false, QStringLiteral("Timed out waiting for the connection"));
        } else {
            ++it;
        }
    }
    if (m_queue.empty() && !m_onWire)
        m_timer->stop();
}

void TFZELP::onDisconnected()
{
    if (m_onWire && m_onWire->sent)
        failInFlight(QStringLiteral("Connection closed by the server"), false);
}

void TFZELP::onSocketError(int error)
{
    if (error == QAbstractSocket::RemoteHostClosedError)
        return; // the disconnect handles it
    if (error != QAbstractSocket::ConnectionRefusedError) {
        if (m_onWire)
            failInFlight(m_socket->errorString(), true);
        return;
    }
    // The window's probe was refused: what waits for the window waits on.
    if (m_lostWindowOpen)
        return;
    failAll(QStringLiteral("Connection refused"));
    if (loginRunning) {
        platform::Dialogs::error(QStringLiteral("Failed to connect to ZEL Server. Error %1").arg(kConnectionRefused));
        return;
    }
    LinkWatch::instance().lost();
    if (g_lostWindows > 0)
        return;
    // Nothing goes out on this connection while the window is up.
    m_lostWindowOpen = true;
    ++g_lostWindows;
    QPointer<TFZELP> self(this);
    QTimer::singleShot(0, [self] {
        if (!self) {
            --g_lostWindows;
            return;
        }
        bool ending = false;
        // Back already (a list channel refreshed meanwhile): no window.
        if (LinkWatch::instance().isLost()) {
            self->m_probe->start();
            const auto &hook = zelpHooks().connectionLost;
            ending = hook ? hook(kConnectionRefused) : ConnectionToServerClosed(kConnectionRefused);
        }
        --g_lostWindows;
        if (!self)
            return;
        self->m_probe->stop();
        // Stayed open without the server: offline until it answers again.
        if (!ending && LinkWatch::instance().isLost())
            self->offline = true;
        self->m_lostWindowOpen = false;
        self->startNext();
    });
}

void TFZELP::probe()
{
    // The held requests wait for the window to close; only a bare
    // connection goes out, and the server taking it closes the window.
    if (!m_onWire && m_socket->state() == QAbstractSocket::UnconnectedState && !m_address.isEmpty())
        m_socket->connectToHost(m_address, m_port);
}

void TFZELP::closeConnection()
{
    if (m_onWire)
        failInFlight(QStringLiteral("Connection closed"), true);
    m_socket->abort();
}

bool TFZELP::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

// ---- Service calls -------------------------------------------------------------

pugi::xml_node TFZELP::GetFirstNode(const QString &name, const pugi::xml_node &node)
{
    const pugi::xml_node zel = XMLFindSelfOrSibling(node, u"zel");
    const pugi::xml_node child = XMLFindChild(zel, name);
    if (!child || XMLGetNodeRawString(child, u"command").compare(QStringLiteral("ERROR"), Qt::CaseInsensitive) == 0)
        return pugi::xml_node();
    return child;
}

pugi::xml_node TFZELP::GetFirstNode(const QString &name) const
{
    return GetFirstNode(name, xml.document_element());
}

bool TFZELP::Login(const QString &username, const QString &password, QString &reason)
{
    authid.clear();
    // A session: asked again, it changes nothing (and its password never goes on file).
    DespatchCommand request(QStringLiteral("authenticate"), 25, "authenticate");
    request.via(this).reads().text("user", username).text("password", password).attribute("scope", QStringLiteral("24 hours"));
    if (!request.send(DCConvention::Sent)) {
        platform::Dialogs::error(QStringLiteral("Failed authentication"));
        return false;
    }
    const pugi::xml_node answer = request.replyRoot();
    if (!answer) {
        platform::Dialogs::error(QStringLiteral("Unknown message [") + xmlText() + QStringLiteral("]"));
        return false;
    }
    if (XMLGetNodeString(answer, u"status").compare(QStringLiteral("fail"), Qt::CaseInsensitive) == 0) {
        reason = XMLGetNodeString(answer, u"reason");
        return false;
    }
    authid = XMLGetNodeString(answer, u"id");
    return true;
}

QString TFZELP::ZELGetConfigString(const QString &major, const QString &minor)
{
    DespatchCommand request(QStringLiteral("zelpconfig"), 25);
    request.via(this).reads().addElement("getconfig").text("major", major).text("minor", minor);
    if (!request.send(DCConvention::Sent))
        return QString();
    const pugi::xml_node root = request.replyRoot();
    return XMLNameIs(root, u"getconfig") ? XMLGetNodeString(root, u"result") : QString();
}

bool TFZELP::AddZELPNote(int book, int bday, const Note *note, bool *answered)
{
    if (answered)
        *answered = false;
    if (!note)
        return false;
    DespatchCommand request(QStringLiteral("notes"), 10, "notes");
    request.via(this);
    request.addElement("version").attribute("version", QStringLiteral("1.0")).attribute("id", QString());
    const bool driverNote = note->driver >= 1;
    request.addElement("notes")
        .attribute("command", driverNote ? QStringLiteral("adddrivernote") : QStringLiteral("add"))
        .number("number", book)
        .attribute("date", XMLGetStringZELDate(bday))
        .stamp("time", note->created)
        .text("optr", note->optr)
        .text("code", note->code);
    if (driverNote)
        request.number("driver", note->driver);
    request.text("note", note->note);
    // Said as the note it is, on the job or the driver, unless a window's words are around it.
    constexpr int kShown = 40;
    const QString text = note->note.simplified();
    const QString shown = text.size() > kShown ? text.left(kShown - 1) + QChar(0x2026) : text;
    const QString on = driverNote ? QStringLiteral("driver %1").arg(note->driver) : QStringLiteral("job %1").arg(book);
    unanswered::Fields fields{{driverNote ? QStringLiteral("Driver") : QStringLiteral("Job"),
                               QString::number(driverNote ? note->driver : book)},
                              {QStringLiteral("Note"), note->note}};
    if (!note->code.trimmed().isEmpty())
        fields.push_back({QStringLiteral("Code"), note->code.trimmed()});
    const bool sent = UnansweredSend::sendInOwnWords({.fields = fields,
                                                      .what = QStringLiteral("the note \"%1\" on %2").arg(shown, on),
                                                      .happened = QStringLiteral("been saved"),
                                                      .verb = QStringLiteral("Save")},
                                                     [&] { return request.send(DCConvention::Sent); });
    if (!sent)
        return false;
    if (answered)
        *answered = true;
    return XMLGetNodeString(request.reply(), u"status").compare(QStringLiteral("failed"), Qt::CaseInsensitive) != 0;
}

bool TFZELP::SaveFile(const QString &filename, const pugi::xml_node &data)
{
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), 25);
    request.via(FZELP ? FZELP : this).addElement("xmlsave").attribute("filename", filename);
    if (data)
        request.element().append_copy(data);
    return UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("File"), filename}},
                                           .what = QStringLiteral("the server's file \"%1\"").arg(filename),
                                           .happened = QStringLiteral("been saved"),
                                           .verb = QStringLiteral("Save")},
                                          [&] { return request.send(DCConvention::Sent); });
}

bool TFZELP::LoadFile(const QString &filename, pugi::xml_node data)
{
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), 25);
    request.via(FZELP ? FZELP : this).reads().addElement("xmlload").attribute("filename", filename);
    if (!request.send(DCConvention::Sent))
        return false;
    const pugi::xml_node answer = request.reply();
    if (!answer)
        return false;
    if (data)
        data.append_copy(answer);
    return true;
}

bool TFZELP::SendFile(const QString &filename)
{
    QByteArray bytes;
    if (!ReadWhole(filename, &bytes)) {
        m_lastError = QStringLiteral("Cannot read ") + filename;
        return false;
    }
    sendbuf = QStringLiteral("%1").arg(bytes.size(), 16).toLatin1() + bytes;
    // The bytes go as they are; the document only names the file for the
    // record of what is sent.
    DespatchCommand request(QStringLiteral("zelpsavebinaryfiles"), 25);
    request.via(this).attribute("filename", filename).upload(zelBIN, QString());
    const bool ok = request.send(DCConvention::Sent);
    sendbuf.clear();
    return ok;
}

bool TFZELP::ErrorText(const QString &node, const QString &command, const QString &error)
{
    for (pugi::xml_node n = XMLFindSelfOrSibling(xml.first_child(), node); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (XMLGetNodeRawString(n, u"command") == command && XMLGetNodeRawString(n, u"status") == QLatin1String("FAILURE")) {
            platform::Dialogs::error(error + QLatin1Char('\r') + XMLGetNodeRawString(n, u"error"));
            return true;
        }
    }
    return false;
}
