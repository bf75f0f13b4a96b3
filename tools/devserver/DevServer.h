#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <deque>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace devserver {

// One request as the console sent it.
struct Request {
    QString module;           // from "POST /module ZELP/1.0"
    QString contentType;      // "text/xml", "binary/data", "mixed/xml+gif", ...
    QString responseType;
    QString sessionId;        // empty when no "Session-ID" line came
    QStringList headerLines;  // as received, in order, without the blank line
    QByteArray body;          // exactly Content-Length bytes
    QString xmlText;          // the XML part of the body, decoded from ANSI
    QByteArray attachment;    // the bytes after the XML (mixed types) or the whole binary body
    std::shared_ptr<pugi::xml_document> xml; // the parsed XML part (empty document when none)
    QString element;          // the command element: first child of a "zel" root, else the root

    pugi::xml_node root() const;
    pugi::xml_node commandElement() const;
    // The command element's "command" attribute (any case).
    QString command() const;
    // An attribute of the command element (any case); empty when absent.
    QString attribute(const QString &name) const;
};

// What the server answers. The factories give the usual shapes; the
// modifiers script the delivery for tests.
struct Reply {
    enum class Kind { Framed, Raw, Silence, HangUp };

    // A "text/xml" reply framed as the server frames it.
    static Reply xml(const QString &text);
    static Reply xml(const pugi::xml_document &doc);
    // "<zel>" + inner + "</zel>".
    static Reply zel(const QString &inner);
    // A binary reply (pictures, files).
    static Reply file(const QByteArray &bytes, const QString &contentType = QStringLiteral("binary/data"));
    // Exactly these bytes on the wire, no framing (malformed replies).
    static Reply raw(const QByteArray &wire);
    // Never answers.
    static Reply silence();
    // Closes the connection without answering.
    static Reply hangUp();

    // The header and body the server writes for a body of that type.
    static QByteArray frame(const QByteArray &body, const QString &contentType = QStringLiteral("text/xml"));

    // Waits before writing.
    Reply &delayed(int ms);
    // Writes the bytes in that many pieces, gapMs apart (separate reads on the other side).
    Reply &splitInto(int pieces, int gapMs = 15);
    // Closes the connection once written.
    Reply &thenHangUp();

    QByteArray wireBytes() const;

    Kind kind = Kind::Framed;
    QByteArray body;
    QString contentType = QStringLiteral("text/xml");
    int delayMs = 0;
    int pieces = 1;
    int gapMs = 0;
    bool hangUpAfter = false;
};

using Handler = std::function<Reply(const Request &)>;

// What the server received, for tests to check order and content.
struct Received {
    QString module;
    QString element;
    QString command;
    QString xmlText;
    QString sessionId;
    QByteArray body;
};

// How long a handler took to answer one request.
struct Handled {
    QString module;
    QString element;
    QString command;
    qint64 micros = 0;
};

// The development despatch server's request side: ZELP/1.0 on loopback,
// dispatching each request by module and command element to a handler.
// Single-threaded: it runs on the thread (and event loop) that owns it, so
// tests run it in-process beside the console's connections.
class DevServer : public QObject {
    Q_OBJECT
public:
    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    void close();
    bool isListening() const;
    quint16 requestPort() const;
    QString errorString() const;

    // Handlers, most specific first: module + element + command, module +
    // element, module alone (element empty), then the fallback. Names match
    // without regard to case; registering again replaces.
    void registerHandler(const QString &module, const QString &element, Handler handler);
    void registerHandler(const QString &module, const QString &element, const QString &command, Handler handler);
    // The handler registered for exactly these names; empty when none is, so
    // that a later handler can hand on what it does not take.
    Handler handler(const QString &module, const QString &element, const QString &command = QString()) const;
    void setFallbackHandler(Handler handler);
    void clearHandlers();

    // Requests of these names (an empty command: every command of the
    // element) are held as a stopped server holds them: neither carried out
    // nor answered, their connection waiting, until released.
    void holdRequests(const QString &module, const QString &element, const QString &command = QString());
    // Stops holding and carries out what was held, in the order it came; an
    // answer goes back only where its connection is still open (a console
    // that gave up waiting has closed its own).
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    // Requests received so far, oldest first.
    const QList<Received> &received() const { return m_received; }
    QStringList receivedModules() const;
    // Each handled request's handler time, oldest first (cleared with the received ones).
    const QList<Handled> &handled() const { return m_handled; }
    void clearReceived();

    // Sessions handed out by a login handler.
    QString openSession(const QString &user);
    QString sessionUser(const QString &sessionId) const;
    void closeSessions();

    int openConnections() const;
    int acceptedConnections() const { return m_accepted; }
    // Drops every client connection.
    void disconnectAll();

    // The answer when no handler takes a request: the element with command "ERROR".
    static Reply unhandled(const Request &request);

signals:
    // A request is about to be carried out.
    void requestReceived(const QString &module, const QString &element);
    // A request is held (holdRequests).
    void requestHeld(const QString &module, const QString &element, const QString &command);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(Connection *c);
    void processNext(Connection *c);
    void deliver(Connection *c, const Reply &reply);
    void writePiece(Connection *c, std::shared_ptr<QByteArray> wire, int piece, const Reply &reply);
    void drop(Connection *c);
    Connection *find(quint64 id) const;
    Handler findHandler(const Request &request) const;
    bool isHeld(const Request &request) const;

    QTcpServer *m_server = nullptr;
    QHash<QString, Handler> m_handlers; // "module\nelement\ncommand", lower case
    Handler m_fallback;
    QList<Received> m_received;
    QList<Handled> m_handled;
    QHash<QString, QString> m_sessions;
    QList<Connection *> m_connections;
    struct Held {
        quint64 connection;
        Request request;
    };
    QStringList m_holds; // keys as for the handlers
    std::deque<Held> m_held;
    int m_accepted = 0;
    quint64 m_connectionSerial = 0;
    quint64 m_sessionCounter = 0;
};

// Splits a request off the front of buf by the ZELP framing. Returns 1 with
// the request filled and its bytes removed, 0 when more bytes are needed, -1
// when the bytes are not a request (error set).
int parseRequest(QByteArray &buf, Request &request, QString *error);

}
