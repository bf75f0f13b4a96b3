#include "devserver/LocateHttpServer.h"

#include "link/XMLValues.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QUrl>

#include <pugixml.hpp>

#include <sstream>

namespace devserver {

LocateHttpServer::LocateHttpServer(QObject *parent) : LoopbackHttpServer(parent) {}

LocateHttpServer::~LocateHttpServer() = default;

QString LocateHttpServer::key(const QString &suburb, const QString &postcode)
{
    return suburb.trimmed().toUpper() + u'|' + postcode.trimmed();
}

void LocateHttpServer::setPlace(const QString &suburb, const QString &postcode, const QString &lat, const QString &lon)
{
    m_places.insert(key(suburb, postcode), {lat, lon});
}

bool LocateHttpServer::loadSuburbs(const QString &dataDir, QString *error)
{
    QFile f(QDir(dataDir).filePath(QStringLiteral("suburbs.xml")));
    pugi::xml_document doc;
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (bytes.isEmpty() || !doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
        if (error)
            *error = QStringLiteral("cannot read the suburbs of %1").arg(dataDir);
        return false;
    }
    for (const pugi::xml_node &s : XMLChildElements(doc.document_element()))
        setPlace(XMLGetNodeString(s, "name"), XMLGetNodeString(s, "postcode"), XMLGetNodeString(s, "lat"),
                 XMLGetNodeString(s, "long"));
    return true;
}

void LocateHttpServer::serve(QTcpSocket *socket)
{
    QByteArray request = socket->property("pending").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    qsizetype length = 0;
    if (end >= 0)
        for (const QByteArray &line : request.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
    if (end < 0 || request.size() < end + 4 + length) {
        socket->setProperty("pending", request);
        return;
    }
    ++m_requests;
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = QUrl(QString::fromLatin1(first.value(1))).path();
    QByteArray status = "200 OK";
    QByteArray body;
    if (first.value(0) != "POST" || path != QLatin1String("/locate-suburb")) {
        status = "404 Not Found";
    } else {
        m_lastForm.clear();
        for (const QByteArray &pair : request.mid(end + 4, length).split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            auto decode = [](QByteArray b) { return QUrl::fromPercentEncoding(b.replace('+', ' ')); };
            m_lastForm.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
        }
        if (!m_fixed.isEmpty()) {
            body = m_fixed;
        } else {
            pugi::xml_document doc;
            pugi::xml_node places = doc.append_child("places");
            const auto place = m_places.constFind(
                key(m_lastForm.value(QStringLiteral("suburb")), m_lastForm.value(QStringLiteral("postcode"))));
            if (place != m_places.constEnd()) {
                pugi::xml_node p = places.append_child("place");
                XMLSetAttribute(p, "lat", place->first);
                XMLSetAttribute(p, "lon", place->second);
            }
            std::ostringstream out;
            doc.save(out, "", pugi::format_raw);
            body = QByteArray::fromStdString(out.str());
        }
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

}
