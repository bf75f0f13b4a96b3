/*
 * Finds a home position either in comment text or by asking a web service. LookupAddress builds
 * the request, waits for the reply and hands its body to ParseAddressReply. Both routes put
 * latitude through a limit of 90 and longitude through 180.
 */
#include "board/map/DriverHomes.h"

#include "board/map/MapScript.h"
#include "link/Globals.h"
#include "link/XMLValues.h"
#include "platform/HttpPost.h"

#include <QUrl>

#include <pugixml.hpp>

namespace {

constexpr int LookupTimeoutMs = 20000;

// A coordinate as text; 0 when it is not a finite number within ±limit.
double Coordinate(const QString &text, double limit)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? mapscript::InRange(v, limit) : 0;
}

}

bool HomeFromComment(const QString &comment, double &lat, double &lon)
{
    const qsizetype a = comment.indexOf(QLatin1String("LAT:"));
    const qsizetype o = comment.indexOf(QLatin1String("LONG:"));
    // Returning here leaves lat and lon as the caller had them.
    if (a < 0 || o < 0)
        return false;
    // Skips the four characters of the marker: "LAT:51.5 LONG:-0.1" gives "51.5 LONG:-0.1", which
    // the cut at the first space reduces to "51.5".
    QString latText = comment.mid(a + 4, 99);
    qsizetype cut = latText.indexOf(u' ');
    if (cut < 0)
        cut = latText.indexOf(u'\n');
    if (cut >= 0)
        latText.truncate(cut);
    lat = Coordinate(latText.trimmed(), 90);
    lon = Coordinate(comment.mid(o + 5, 99).trimmed(), 180);
    return true;
}

std::optional<QPointF> ParseAddressReply(const QByteArray &xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
        return std::nullopt;
    const pugi::xml_node first = doc.document_element().first_child();
    if (!first)
        return QPointF(0, 0);
    return QPointF(mapscript::InRange(XMLGetNodeDouble(first, "lat"), 90),
                   mapscript::InRange(XMLGetNodeDouble(first, "lon"), 180));
}

std::optional<QPointF> LookupAddress(const QString &address)
{
    const QString service = BrelvinKey().readString(QStringLiteral("AddressLookupURL")).trimmed();
    if (service.isEmpty())
        return std::nullopt;
    QUrl url(service + QStringLiteral("/search.php"));
    // Encoding the address keeps an & or = in it from splitting the query: "A & B" is sent as
    // A%20%26%20B.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(address, "+")) +
                 QStringLiteral("&format=xml"));
    if (!url.isValid())
        return std::nullopt;
    const platform::HttpReply reply = platform::HttpPost(url.toString(QUrl::FullyEncoded)).timeout(LookupTimeoutMs).get();
    if (!reply.ok)
        return std::nullopt;
    return ParseAddressReply(reply.body);
}
