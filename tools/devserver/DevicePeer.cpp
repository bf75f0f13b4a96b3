/*
 * Answers, over loopback HTTP, posts that list a firm's devices, change one device and read back
 * its change log, all held in memory. Bytes arriving on a connection gather in serve() until the
 * request is whole; it is then recorded and either parked under a hold or passed to reply(), which
 * has answer() check the credentials, do the work and build the body. An update changes the device
 * list and appends to the history, so later list and log posts show it. The connection is closed
 * once its answer is written.
 */
#include "devserver/DevicePeer.h"
#include "devserver/XmlText.h"

#include "link/Clock.h"
#include "link/XMLValues.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <pugixml.hpp>

#include <utility>

namespace devserver {

namespace {

// The service writes its XML with a declaration line in front.
QByteArray withDeclaration(const pugi::xml_document &doc)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + XmlOf(doc).toUtf8();
}

// Splits a form body at '&' and the first '=' of each pair. A name without '=' gets an empty
// value, and a name that comes twice keeps its last value, as QMap::insert replaces.
QMap<QString, QString> formFields(const QByteArray &body)
{
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // '+' has to become a space before the percent decoding: "Ava+Jensen" gives "Ava Jensen",
        // while "a%2B1" still gives "a+1". In the other order the decoded plus would be lost as
        // well.
        fields.insert(QUrl::fromPercentEncoding(QByteArray(name).replace('+', ' ')),
                      QUrl::fromPercentEncoding(QByteArray(value).replace('+', ' ')));
    }
    return fields;
}

QString stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

}

DevicePeer::DevicePeer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    setCredentials(QStringLiteral("zel"), QStringLiteral("upd20481"));
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // drained.
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            // The socket deletes itself once the client is gone, which is why a held post keeps it
            // by QPointer.
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

DevicePeer::~DevicePeer() = default;

// Port 0 lets the system pick a free port; port() and url() tell which one, so they are of use
// after this has succeeded.
bool DevicePeer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

// Connections already accepted stay open and can still be answered.
void DevicePeer::close()
{
    m_server->close();
}

quint16 DevicePeer::port() const
{
    return m_server->serverPort();
}

QString DevicePeer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void DevicePeer::setCredentials(const QString &user, const QString &password)
{
    // The whole header value is built once here, and answer() compares it with the received one
    // byte for byte.
    m_expectedAuth = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// Appends to the devices, so a second call would list them twice, while the two histories are set
// afresh. All times count back from one reading of the clock.
void DevicePeer::seed(const std::function<QString(int driverNumber)> &driverName)
{
    const QDateTime now = LocalNow();
    const auto nameOf = [&](int driver, const char *seeded) {
        // Driver 0 means no driver, so the site is not asked for his name and the seeded one is
        // used.
        const QString site = driver > 0 && driverName ? driverName(driver) : QString();
        return site.isEmpty() ? QString::fromUtf8(seeded) : site;
    };
    const auto device = [&](const char *id, const char *type, int driver, const char *name, const char *deviceName,
                            const char *status, int hoursAgo, const char *config, const char *version) {
        Device d;
        d.id = QString::fromLatin1(id);
        d.type = QString::fromLatin1(type);
        d.company = 12;
        d.driverNumber = driver;
        d.driverName = nameOf(driver, name);
        d.deviceName = QString::fromUtf8(deviceName);
        d.unitid = QStringLiteral("U-") + d.id.toUpper();
        d.status = QString::fromLatin1(status);
        d.version = QString::fromLatin1(version);
        // A negative hoursAgo marks a device that was never used, written as a date of zeros.
        // Otherwise 30 gives the stamp of 30 hours before now.
        d.lastUsed = hoursAgo < 0 ? QStringLiteral("00/00/0000 00:00") : stamp(now.addSecs(-3600 * hoursAgo));
        d.configfile = QString::fromLatin1(config);
        m_devices.append(d);
    };
    device("a101", "BrelvinDriver iOS", 101, "Ava Jensen", "iPhone 15", "confirmed", 1, "iphone.cfg", "4.2.1");
    device("a102", "BrelvinDriver Android", 102, "Ben Okafor", "Galaxy A54", "confirmed", 3, "android.cfg", "4.2.0");
    device("a103", "BrelvinDriver Android", 103, "Chloe Tran", "Pixel 7", "pending", -1, "", "4.2.1");
    device("a104", "BrelvinDriver iOS", 104, "Dev Patel", "iPhone 12", "confirmed", 30, "iphone.cfg", "4.1.9");
    device("a105", "BrelvinDriver Android", 105, "Eli Moreau", "Moto G", "deleted", 400, "android.cfg", "3.9.0");
    device("a106", "BrelvinDriver iOS", 0, "", "iPhone SE", "pending", -1, "", "4.2.1");
    device("a107", "BrelvinDriver Android", 107, "Finn O'Neil", "Galaxy S21", "confirmed", 0, "android.cfg", "4.2.1");
    device("a108", "BrelvinDriver iOS", 108, "Grace Liu", "iPhone 14", "confirmed", 6, "iphone.cfg", "4.2.1");
    device("s201", "BrelvinSales", 0, "Hugo Sales", "Sales iPad", "confirmed", 12, "sales.cfg", "2.0.3");
    device("s202", "BrelvinSales", 0, "Ivy Reps", "Sales Tab", "pending", -1, "", "2.0.3");
    device("d301", "BrelvinDespatch iOS", 0, "Front desk", "Despatch iPad", "confirmed", 2, "despatch.cfg", "1.4.0");
    device("d302", "BrelvinDespatch Android", 0, "Depot", "Depot tablet", "confirmed", 50, "despatch.cfg", "1.4.0");
    // A device of another company, which a list post for company 12 must leave out.
    Device other;
    other.id = QStringLiteral("x900");
    other.type = QStringLiteral("BrelvinDriver iOS");
    other.company = 7;
    other.unitid = QStringLiteral("U-X900");
    other.status = QStringLiteral("confirmed");
    m_devices.append(other);

    const QString day = now.date().toString(QStringLiteral("dd/MM/yyyy"));
    m_history[QStringLiteral("a101")] = {
        {day + QStringLiteral(" 07:02"), QStringLiteral("despatch"), QStringLiteral("0"), QString(), QString()},
        {day + QStringLiteral(" 07:05"), QStringLiteral("despatch"), QStringLiteral("101"), nameOf(101, "Ava Jensen"),
         QStringLiteral("iphone.cfg")}};
    m_history[QStringLiteral("a102")] = {
        {day + QStringLiteral(" 06:40"), QStringLiteral("anna"), QStringLiteral("102"), nameOf(102, "Ben Okafor"),
         QStringLiteral("android.cfg")}};
}

// Runs each time bytes arrive, as a request may come in several pieces. What has come so far waits
// in the socket's "pending" property and is parsed again from its start with the next piece.
void DevicePeer::serve(QTcpSocket *socket)
{
    QByteArray request = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    qsizetype length = 0;
    Post post;
    if (end >= 0) {
        const QList<QByteArray> lines = request.left(end).split('\n');
        // The second word of the request line is the target; path() drops a query, so
        // "/a/list.php?x=1" is matched as "/a/list.php".
        post.path = QUrl(QString::fromLatin1(lines.value(0).trimmed().split(' ').value(1))).path();
        for (const QByteArray &line : lines) {
            // Header names match in any case, but the values are cut from the untouched line,
            // because base64 credentials depend on case.
            const QByteArray lower = line.toLower();
            if (lower.startsWith("authorization:"))
                post.authorization = line.mid(14).trimmed();
            else if (lower.startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
    }
    // The 4 is the blank line's "\r\n\r\n". With the head ending at 200 and a content length of
    // 50, the request is whole from 254 bytes on. Without a content length the body counts as
    // empty.
    if (end < 0 || request.size() < end + 4 + length) {
        socket->setProperty("pending", request);
        return;
    }
    socket->setProperty("pending", QByteArray());
    post.fields = formFields(request.mid(end + 4, length));
    // Recorded before the credentials are checked, so posts() also shows those answered with 401
    // or 404.
    m_posts.append(post);
    for (const QString &held : std::as_const(m_holds))
        if (post.path.endsWith(held)) {
            // Nothing is carried out yet: a held update changes no device until releaseHeld().
            m_held.append({post, socket});
            emit postHeld(post.path);
            return;
        }
    reply(post, socket);
}

void DevicePeer::holdPosts(const QString &pathEnd)
{
    m_holds << pathEnd;
}

void DevicePeer::releaseHeld()
{
    // The holds go first, so posts that come from now on are answered at once. The held list is
    // emptied before the replies start, so the loop walks a list nothing else can change.
    m_holds.clear();
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held)
        reply(h.post, h.socket);
}

void DevicePeer::reply(const Post &post, QTcpSocket *socket)
{
    QByteArray status = "200 OK";
    // The work is done before the socket is looked at: an update takes effect even when the client
    // has gone and nobody hears the answer.
    const QByteArray body = answer(post, status);
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    if (status.startsWith("401"))
        head += "WWW-Authenticate: Basic realm=\"devices\"\r\n";
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(head + "\r\n" + body);
    // Qt sends what is still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
}

// Carries out one post and returns the body. The status comes in as 200 and is changed for wrong
// credentials or an unknown path; a failed update keeps 200 and tells of it in the body.
QByteArray DevicePeer::answer(const Post &post, QByteArray &status)
{
    if (post.authorization != m_expectedAuth) {
        status = "401 Unauthorized";
        return QByteArray();
    }
    const int company = post.fields.value(QStringLiteral("company")).toInt();
    const QString id = post.fields.value(QStringLiteral("id"));
    if (post.path.endsWith(QLatin1String("/ios/maintain/list.php"))) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("devices");
        for (const Device &d : m_devices) {
            if (d.company != company)
                continue;
            pugi::xml_node e = root.append_child("device");
            XMLSetAttribute(e, "id", d.id);
            XMLSetAttribute(e, "type", d.type);
            XMLSetAttribute(e, "driverNumber", QString::number(d.driverNumber));
            XMLSetAttribute(e, "driverName", d.driverName);
            XMLSetAttribute(e, "deviceName", d.deviceName);
            XMLSetAttribute(e, "unitid", d.unitid);
            XMLSetAttribute(e, "status", d.status);
            XMLSetAttribute(e, "version", d.version);
            XMLSetAttribute(e, "lastUsed", d.lastUsed);
            XMLSetAttribute(e, "configfile", d.configfile);
        }
        return withDeclaration(doc);
    }
    if (post.path.endsWith(QLatin1String("/ios/maintain/update.php"))) {
        for (Device &d : m_devices) {
            if (d.company != company || d.id != id)
                continue;
            // All four values are overwritten, so a field missing from the post clears its value;
            // a missing or unreadable driver becomes 0.
            d.driverNumber = post.fields.value(QStringLiteral("driver")).trimmed().toInt();
            d.driverName = post.fields.value(QStringLiteral("name"));
            d.status = post.fields.value(QStringLiteral("status"));
            d.configfile = post.fields.value(QStringLiteral("configfile"));
            // The history takes the values as just stored, with the operator from the post. The
            // new status is not part of it.
            m_history[id].append({stamp(LocalNow()), post.fields.value(QStringLiteral("optr")),
                                  QString::number(d.driverNumber), d.driverName, d.configfile});
            return "<result>success</result>";
        }
        return "<result>failed: no such device</result>";
    }
    if (post.path.endsWith(QLatin1String("/ios/maintain/listOperatorLog.php"))) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("result");
        XMLSetAttribute(root, "status", QStringLiteral("success"));
        pugi::xml_node list = root.append_child("list");
        // value() gives an empty list for an id without history, where operator[] would add an
        // entry for it.
        for (const Event &e : m_history.value(id)) {
            pugi::xml_node n = list.append_child("event");
            XMLSetAttribute(n, "timestamp", e.timestamp);
            XMLSetAttribute(n, "operator", e.op);
            XMLSetAttribute(n, "driverNumber", e.driverNumber);
            XMLSetAttribute(n, "driverName", e.driverName);
            XMLSetAttribute(n, "configfile", e.configfile);
        }
        return withDeclaration(doc);
    }
    status = "404 Not Found";
    return QByteArray();
}

}
