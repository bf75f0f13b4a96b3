#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include "platform/HookRecord.h"

#include <pugixml.hpp>

#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

// Content types of a request and of the reply it expects.
enum ZELPContentType {
    zelXML = 1,
    zelGIF = 2,
    zelJPG = 3,
    zelBIN = 4,
    zelPDF = 5,
    zelBMP = 6,
    zelMIXEDGIF = 7,
    zelMIXEDJPG = 8,
    zelMIXEDPDF = 9,
};

// Header text of a content type ("text/xml", "binary/data", ...); empty when out of range.
QString ZELPContentTypeText(int type);
// Extension of a saved binary reply (".gif", ".bin", ...); empty for XML and the mixed types.
QString ZELPContentTypeExtension(int type);

// Completion of an asynchronous request. ok is false on a time-out, a lost
// connection, a malformed or empty reply; on success the reply is in the
// connection's xml. The connection is no longer busy when it runs.
using TPZELPCallBack = std::function<void(bool ok)>;
// Completion of an exchange of its own: the reply (empty unless ok) is the
// callback's alone, and the connection's xml is left as it was.
using TPZELPReplyCallBack = std::function<void(bool ok, const pugi::xml_document &reply)>;

// Hooks filled by later parts of the program; empty ones do nothing.
struct ZELPHooks {
    // True while the main window is closing: a waiting request then gives
    // up after closingLimitMs whatever its own time-out.
    std::function<bool()> mainWindowClosing;
    // Shows the connection-lost window; true when the program is ending.
    // Empty: ConnectionToServerClosed.
    std::function<bool(int errorCode)> connectionLost;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("mainWindowClosing", mainWindowClosing, HookFiller::Board);
        fn("connectionLost", connectionLost, HookFiller::Link);
    }
};
ZELPHooks &zelpHooks();

// One ZELP/1.0 request connection: an XML document posted to a server module
// and answered on the same socket, one request on the wire at a time.
//
// Callers build the request in xml (InitXML, then add elements), call
// MessageZEL, and read the reply from xml. A request started while another is
// on the wire waits its turn, keeping the event loop turning, within its own
// time-out; each waiting caller gets its own reply in xml when its call returns.
class TFZELP : public QObject {
    Q_OBJECT
public:
    // Address and port are taken from the connection settings.
    explicit TFZELP(QObject *parent = nullptr);
    ~TFZELP() override;

    // Where the next connection goes. An address starting with a digit is an IP address.
    void setServer(const QString &address, quint16 port);
    // From __global_server_address and __global_zelp_port (the login does this).
    void applyServerSettings();
    QString serverAddress() const { return m_address; }
    quint16 serverPort() const { return m_port; }
    // The address the last connection to that server reached ("10.1.2.3"),
    // known without asking a name server again; empty until one has.
    QString connectedAddress() const { return m_connectedTo; }

    // The request being built and, after a reply, the reply.
    pugi::xml_document xml;
    // The document as one line of text, without declaration.
    QString xmlText() const;

    // Session id sent as "Session-ID"; empty until a login sets it. Never logged.
    QString authid;
    // File sent after the XML (types 7 to 9); after a binary reply, the path written.
    QString globalFilename;
    // Raw body of types 4 and 5.
    QByteArray sendbuf;
    // Set by the login window while login and loading run: a refused
    // connection then shows a message instead of the connection-lost window.
    bool loginRunning = false;
    // Set when the despatcher chose to stay open after the connection was
    // lost; cleared when the server answers again.
    bool offline = false;

    // A request is waiting for its reply or its turn, or the connection-lost
    // window is up.
    bool busy() const;
    // How many requests every connection has been given so far: a reader
    // tells from it whether anything was asked since its own request.
    static quint64 requestsIssued();
    // Why the last request failed (no secrets in it).
    QString lastError() const { return m_lastError; }
    // Whether the last request given was taken to go at all: one that could
    // not be made (a file to upload that cannot be read, a request the door
    // of what the console sends did not let through) never left.
    bool lastTaken() const { return m_lastTaken; }

    // Empties the document down to one element <rootnode/>.
    bool InitXML(const QString &rootnode = QStringLiteral("zel"));

    // Synchronous: true when a complete reply arrived (an unreadable XML
    // reply leaves an empty document and still counts); false on time-out,
    // an empty reply or any failure, with an empty document. timeout in seconds.
    bool MessageZEL(const QString &module, int inType, int outType, int timeout);
    // Asynchronous: true once under way; callback runs exactly once.
    bool MessageZEL(const QString &module, int inType, int outType, int timeout, TPZELPCallBack callback);
    // Asynchronous XML exchange that never touches xml: the request is sent
    // from its own document and the reply goes to the callback only, so a
    // screen building or reading a request on this connection meanwhile is
    // not disturbed. It waits its turn like any other request.
    bool Exchange(const QString &module, const pugi::xml_document &request, int timeout, TPZELPReplyCallBack callback);

    // From node along its siblings, the first "zel"; in it the first child
    // named name, unless its command is "ERROR". Empty when missing.
    static pugi::xml_node GetFirstNode(const QString &name, const pugi::xml_node &node);
    // GetFirstNode on this connection's reply.
    pugi::xml_node GetFirstNode(const QString &name) const;

    bool Login(const QString &username, const QString &password, QString &reason);
    QString ZELGetConfigString(const QString &major, const QString &minor);

    // A job note; driver >= 1 makes it a driver note.
    struct Note {
        QString code;
        QString optr;
        QDateTime created;
        int driver = 0;
        QString note;
    };
    // answered, when given, tells whether a reply came: a note whose reply
    // did not come may have been stored all the same.
    bool AddZELPNote(int book, int bday, const Note *note, bool *answered = nullptr);

    // Small server-side XML files; always on FZELP when it exists.
    bool SaveFile(const QString &filename, const pugi::xml_node &data);
    bool LoadFile(const QString &filename, pugi::xml_node data);
    bool SendFile(const QString &filename);

    bool ErrorText(const QString &node, const QString &command, const QString &error);

    // Drops the socket; the next request reopens it.
    void closeConnection();
    bool isConnected() const;

    // The wait limit while the main window closes (20 s).
    int closingLimitMs = 20000;
    // One second of a request's time-out, in milliseconds; tests shorten it.
    int timeoutUnitMs = 1000;
    // Every request waiting now, on any connection, times out at the next
    // look at its time-out, as when its time has passed; later ones keep
    // theirs. For tests whose server holds a request back as a stopped one
    // does: the wait ends when the request is held, not after a time a busy
    // machine may not keep.
    static void timeOutWaiting();

private:
    struct Pending;

    bool enqueue(std::shared_ptr<Pending> request);
    bool buildRequest(Pending &request, const QString &module, int inType, int outType, int timeout,
                      const pugi::xml_document *document = nullptr);
    void startNext();
    void sendHead();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError(int error);
    void probe();
    void checkDeadlines();
    bool parseHeaderLine(const QByteArray &line);
    void completeBody();
    void finish(const std::shared_ptr<Pending> &request, bool ok, const QString &error = QString());
    void failInFlight(const QString &error, bool dropConnection);
    void failAll(const QString &error);
    void abandon(const std::shared_ptr<Pending> &request);
    void installReply(Pending &request);
    void showErrorLater(const QString &text);
    void resetReplyState();

    QTcpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr; // watches the time-outs while requests wait
    QTimer *m_probe = nullptr; // tries the server while the connection-lost window is up
    QString m_address;
    quint16 m_port = 0;
    QString m_connectedTo;
    std::deque<std::shared_ptr<Pending>> m_queue; // front is on the wire once sent
    std::shared_ptr<Pending> m_onWire;

    // Reply being read for m_onWire.
    bool m_readingHeader = true;
    QByteArray m_line;
    qint64 m_contentLength = 0;
    QByteArray m_body;

    bool m_lostWindowOpen = false;
    QString m_lastError;
    bool m_lastTaken = false;
};

// The main connection and the remote-file connection, created at start-up.
extern TFZELP *FZELP;
extern TFZELP *FDD2ZELP;
