#include "devserver/AddressLookupHttpServer.h"

#include "link/XMLValues.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QUrl>

#include <pugixml.hpp>

#include <cmath>
#include <sstream>

namespace devserver {

namespace {

const char *const LookupStreets[] = {"High Street", "George Street", "Church Street", "Railway Parade", "Victoria Road",
                                     "King Street", "Park Avenue", "Station Street", "Pacific Highway", "Bridge Road"};

}

AddressLookupHttpServer::AddressLookupHttpServer(QObject *parent) : LoopbackHttpServer(parent) {}

AddressLookupHttpServer::~AddressLookupHttpServer() = default;

bool AddressLookupHttpServer::loadSuburbs(const QString &dataDir, QString *error)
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
        addSuburb(XMLGetNodeString(s, "name"), XMLGetNodeDouble(s, "lat"), XMLGetNodeDouble(s, "long"));
    return true;
}

void AddressLookupHttpServer::addSuburb(const QString &name, double lat, double lon)
{
    if (!name.isEmpty() && lat != 0 && lon != 0)
        m_places.append({name, lat, lon});
}

QString AddressLookupHttpServer::addressOf(double lat, double lon) const
{
    const Place *nearest = nullptr;
    double best = 0;
    for (const Place &p : m_places) {
        const double d = (p.lat - lat) * (p.lat - lat) + (p.lon - lon) * (p.lon - lon);
        if (!nearest || d < best) {
            nearest = &p;
            best = d;
        }
    }
    const long long cell = std::llround(std::fabs(lat) * 2000) * 31 + std::llround(std::fabs(lon) * 2000);
    const QString street = QString::fromLatin1(LookupStreets[cell % std::size(LookupStreets)]);
    return QStringLiteral("%1 %2, %3").arg(cell % 180 + 1).arg(street, nearest ? nearest->name : QStringLiteral("Unknown"));
}

void AddressLookupHttpServer::serve(QTcpSocket *socket)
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
    if (first.value(0) != "POST" || path != QLatin1String("/bulk")) {
        status = "404 Not Found";
    } else {
        QHash<QString, QString> form;
        for (const QByteArray &pair : request.mid(end + 4, length).split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            auto decode = [](QByteArray b) { return QUrl::fromPercentEncoding(b.replace('+', ' ')); };
            form.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
        }
        pugi::xml_document doc;
        pugi::xml_node addresses = doc.append_child("addresses");
        for (int n = 1; form.contains(QStringLiteral("lat%1").arg(n)); ++n) {
            bool okLat = false, okLon = false;
            const double lat = form.value(QStringLiteral("lat%1").arg(n)).toDouble(&okLat);
            const double lon = form.value(QStringLiteral("lon%1").arg(n)).toDouble(&okLon);
            pugi::xml_node a = addresses.append_child("address");
            XMLSetAttribute(a, "id", QString::number(n));
            const QString text = okLat && okLon && lat != 0 && lon != 0 ? addressOf(lat, lon) : QString();
            a.append_child("result").text().set(text.toUtf8().constData());
        }
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        body = QByteArray::fromStdString(out.str());
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

}
