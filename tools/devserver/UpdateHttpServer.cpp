/*
 * Answers one HTTP request per connection from in-memory maps of files and redirects. Bytes are
 * gathered until the header is complete, then the credentials are checked before any name is
 * looked up, and the connection is closed after the reply.
 */
#include "devserver/UpdateHttpServer.h"

#include "devserver/UpdateSigning.h"

#include <QTcpSocket>
#include <QUrl>

namespace devserver {

UpdateHttpServer::UpdateHttpServer(QObject *parent) : LoopbackHttpServer(parent)
{
    setCredentials(QStringLiteral("zel"), QStringLiteral("upd20481"));
}

UpdateHttpServer::~UpdateHttpServer() = default;

void UpdateHttpServer::setCredentials(const QString &user, const QString &password)
{
    // Holds the complete header value, so serve only has to compare bytes.
    m_expectedAuth = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void UpdateHttpServer::serve(QTcpSocket *socket)
{
    // A header may arrive in pieces; what has come so far waits in a property of the socket until
    // the blank line is seen.
    QByteArray request = socket->property("pending").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("pending", request);
        return;
    }
    ++m_requests;
    const QList<QByteArray> lines = request.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    QByteArray auth;
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("authorization:"))
            auth = line.mid(14).trimmed();
    }
    // Drops the query and the leading slash: "/a/b.xml?x=1" looks up "a/b.xml".
    const QString name = QUrl(QString::fromLatin1(first.value(1))).path().mid(1);

    const QString signedName = name.endsWith(QLatin1String(".sig")) ? name.chopped(4) : QString();
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray extra;
    if (auth != m_expectedAuth) {
        status = "401 Unauthorized";
        extra = "WWW-Authenticate: Basic realm=\"update\"\r\n";
    } else if (m_redirects.contains(name)) {
        // Checked before the files, so a redirect hides a published file of the same name.
        status = "302 Found";
        extra = "Location: " + m_redirects.value(name) + "\r\n";
    } else if (m_files.contains(name)) {
        body = m_files.value(name);
    } else if (!m_signingKey.isEmpty() && m_files.contains(signedName)) {
        body = SignDetached(m_signingKey, m_files.value(signedName));
    } else {
        status = "404 Not Found";
    }
    // The length is that of the whole body even when truncation sends less, which is how the
    // client can notice the broken transfer.
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n" + extra;
    socket->write(head + "\r\n");
    socket->write(m_truncateAt >= 0 ? body.left(m_truncateAt) : body);
    socket->disconnectFromHost();
}

}
