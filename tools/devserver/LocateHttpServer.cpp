/*
 * Looks up a suburb's coordinates in an in-memory table and writes them as XML. setPlace fills the
 * table, one place at a time or for each entry of the suburbs file, and answer reads it through
 * the same key function, so stored and asked names are normalised alike. A fixed reply, once set,
 * takes the place of the lookup.
 */
#include "devserver/LocateHttpServer.h"

#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace devserver {

LocateHttpServer::LocateHttpServer(QObject *parent) : FormPostHttpServer("/locate-suburb", "text/xml", parent) {}

LocateHttpServer::~LocateHttpServer() = default;

QString LocateHttpServer::key(const QString &suburb, const QString &postcode)
{
    // " Ryde" with "2112 " gives "RYDE|2112", so case and outer spaces do not matter.
    return suburb.trimmed().toUpper() + u'|' + postcode.trimmed();
}

void LocateHttpServer::setPlace(const QString &suburb, const QString &postcode, const QString &lat, const QString &lon)
{
    m_places.insert(key(suburb, postcode), {lat, lon});
}

bool LocateHttpServer::loadSuburbs(const QString &dataDir, QString *error)
{
    return ForEachSuburb(dataDir, error, [this](const pugi::xml_node &s) {
        setPlace(XMLGetNodeString(s, "name"), XMLGetNodeString(s, "postcode"), XMLGetNodeString(s, "lat"),
                 XMLGetNodeString(s, "long"));
    });
}

QByteArray LocateHttpServer::answer(const QHash<QString, QString> &form)
{
    // Stored before the fixed reply is considered, so lastForm also shows requests answered by a
    // scripted body.
    m_lastForm = form;
    if (!m_fixed.isEmpty())
        return m_fixed;
    pugi::xml_document doc;
    pugi::xml_node places = doc.append_child("places");
    const auto place =
        m_places.constFind(key(m_lastForm.value(QStringLiteral("suburb")), m_lastForm.value(QStringLiteral("postcode"))));
    if (place != m_places.constEnd()) {
        pugi::xml_node p = places.append_child("place");
        XMLSetAttribute(p, "lat", place->first);
        XMLSetAttribute(p, "lon", place->second);
    }
    return RawXml(doc);
}

}
