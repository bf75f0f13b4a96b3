/*
 * Collects an HTTP request from the socket until its headers and body are complete, decodes the
 * form and sends back what the subclass's answer() returns. Bytes of an unfinished request wait in
 * a property of the socket itself, so connections do not mix. Two helpers for subclasses read the
 * suburbs file and write XML out.
 */
#include "devserver/FormPostHttpServer.h"
#include "devserver/XmlText.h"

#include "link/XMLValues.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QUrl>

#include <pugixml.hpp>

namespace devserver {

FormPostHttpServer::FormPostHttpServer(QByteArray path, QByteArray contentType, QObject *parent)
    : LoopbackHttpServer(parent), m_path(std::move(path)), m_contentType(std::move(contentType))
{
}

FormPostHttpServer::~FormPostHttpServer() = default;

// Returns false before calling each even once if the file cannot be read or parsed; error may be
// null.
bool FormPostHttpServer::ForEachSuburb(const QString &dataDir, QString *error,
                                       const std::function<void(const pugi::xml_node &suburb)> &each)
{
    QFile f(QDir(dataDir).filePath(QStringLiteral("suburbs.xml")));
    pugi::xml_document doc;
    // A file that does not open gives empty bytes, so a missing file and an empty one fail the
    // same way.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (bytes.isEmpty() || !doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
        if (error)
            *error = QStringLiteral("cannot read the suburbs of %1").arg(dataDir);
        return false;
    }
    for (const pugi::xml_node &s : XMLChildElements(doc.document_element()))
        each(s);
    return true;
}

QByteArray FormPostHttpServer::RawXml(const pugi::xml_document &doc)
{
    return "<?xml version=\"1.0\"?>" + XmlOf(doc).toUtf8();
}

void FormPostHttpServer::serve(QTcpSocket *socket)
{
    QByteArray request = socket->property("pending").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    qsizetype length = 0;
    if (end >= 0)
        for (const QByteArray &line : request.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
    // With the blank line found at byte 100 and a Content-Length of 20, the request is whole at
    // 124 bytes: 4 are the line breaks themselves. Without the header the length stays 0 and the
    // headers alone suffice.
    if (end < 0 || request.size() < end + 4 + length) {
        socket->setProperty("pending", request);
        return;
    }
    // Counted once a request is whole, those answered with 404 included.
    ++m_requests;
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    // value() gives an empty string for a malformed first line instead of reading out of range,
    // and path() drops any query.
    const QString path = QUrl(QString::fromLatin1(first.value(1))).path();
    QByteArray status = "200 OK";
    QByteArray body;
    if (first.value(0) != "POST" || path != QLatin1String(m_path)) {
        status = "404 Not Found";
    } else {
        QHash<QString, QString> form;
        for (const QByteArray &pair : request.mid(end + 4, length).split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            // The plus signs must become spaces before the percent codes are decoded, or an
            // encoded plus would be lost: "a%2Bb+c" gives "a+b c".
            auto decode = [](QByteArray b) { return QUrl::fromPercentEncoding(b.replace('+', ' ')); };
            // When a name comes twice, the last value wins.
            form.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
        }
        body = answer(form);
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + m_contentType + "\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the bytes just written have been sent.
    socket->disconnectFromHost();
}

}
