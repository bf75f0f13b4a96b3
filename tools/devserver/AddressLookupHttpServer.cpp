/*
 * Answers a form POST of numbered positions with an XML list of made-up addresses. The places are
 * loaded first through loadSuburbs or addSuburb; answer then takes the positions in turn and asks
 * addressOf for each. That picks the nearest held place by a linear scan and works out street and
 * house number from the coordinates alone, so a position gets the same address while the places
 * stay the same.
 */
#include "devserver/AddressLookupHttpServer.h"

#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <cmath>

namespace devserver {

namespace {

const char *const LookupStreets[] = {"High Street", "George Street", "Church Street", "Railway Parade", "Victoria Road",
                                     "King Street", "Park Avenue", "Station Street", "Pacific Highway", "Bridge Road"};

}

AddressLookupHttpServer::AddressLookupHttpServer(QObject *parent)
    : FormPostHttpServer("/bulk", "text/xml; charset=utf-8", parent)
{
}

AddressLookupHttpServer::~AddressLookupHttpServer() = default;

bool AddressLookupHttpServer::loadSuburbs(const QString &dataDir, QString *error)
{
    return ForEachSuburb(dataDir, error, [this](const pugi::xml_node &s) {
        addSuburb(XMLGetNodeString(s, "name"), XMLGetNodeDouble(s, "lat"), XMLGetNodeDouble(s, "long"));
    });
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
        // Squared degrees are enough for a comparison, so there is no root. On a tie the place
        // added first stays.
        const double d = (p.lat - lat) * (p.lat - lat) + (p.lon - lon) * (p.lon - lon);
        if (!nearest || d < best) {
            nearest = &p;
            best = d;
        }
    }
    // Taking absolute values keeps cell non-negative, so the remainders below are valid. For
    // -33.8, 151.2 it is 67600 * 31 + 302400 = 2398000, which gives street 0 and number 41: "41
    // High Street".
    const long long cell = std::llround(std::fabs(lat) * 2000) * 31 + std::llround(std::fabs(lon) * 2000);
    const QString street = QString::fromLatin1(LookupStreets[cell % std::size(LookupStreets)]);
    return QStringLiteral("%1 %2, %3").arg(cell % 180 + 1).arg(street, nearest ? nearest->name : QStringLiteral("Unknown"));
}

QByteArray AddressLookupHttpServer::answer(const QHash<QString, QString> &form)
{
    pugi::xml_document doc;
    pugi::xml_node addresses = doc.append_child("addresses");
    // Numbering must run from 1 without a gap: with lat1, lat2 and lat4 only the first two are
    // answered.
    for (int n = 1; form.contains(QStringLiteral("lat%1").arg(n)); ++n) {
        bool okLat = false, okLon = false;
        const double lat = form.value(QStringLiteral("lat%1").arg(n)).toDouble(&okLat);
        const double lon = form.value(QStringLiteral("lon%1").arg(n)).toDouble(&okLon);
        pugi::xml_node a = addresses.append_child("address");
        XMLSetAttribute(a, "id", QString::number(n));
        // A coordinate that is missing, unreadable or zero gives an empty result, but its id is
        // still answered.
        const QString text = okLat && okLon && lat != 0 && lon != 0 ? addressOf(lat, lon) : QString();
        a.append_child("result").text().set(text.toUtf8().constData());
    }
    return RawXml(doc);
}

}
