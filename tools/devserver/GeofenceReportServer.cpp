#include "devserver/GeofenceReportServer.h"

#include "devserver/DevServer.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

QString reportStamp(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("ddMMyyyyhhmmss")) : QString();
}

}

void GeofenceReportServer::seed(const QDate &day)
{
    const auto at = [&](int h, int m) { return QDateTime(day, QTime(h, m)); };
    visits[day] = {
        {12, QStringLiteral("ACME"), QStringLiteral("Acme Warehouse"), at(7, 5), at(7, 40), 35},
        {7, QStringLiteral("GLOBEX"), QStringLiteral("Globex Head Office"), at(8, 10), at(9, 25), 75},
        {12, QStringLiteral("STARK"), QStringLiteral("Stark Loading Bay"), at(10, 2), at(10, 7), 5},
        {21, QStringLiteral("WAYNE"), QStringLiteral("Wayne Freight"), at(11, 30), QDateTime(), 0},
    };
}

void GeofenceReportServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("geofence"), [this](const Request &r) {
        const QDate day = QDate::fromString(r.attribute(QStringLiteral("date")), QStringLiteral("yyyyMMdd"));
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("zel").append_child("geofence");
        if (!day.isValid()) {
            XMLSetAttribute(e, "STATUS", QStringLiteral("FAILED"));
            XMLSetAttribute(e, "ERROR", QStringLiteral("Bad date"));
            return Reply::xml(doc);
        }
        XMLSetAttribute(e, "STATUS", QStringLiteral("SUCCESS"));
        for (const Visit &v : visits.value(day)) {
            pugi::xml_node c = e.append_child("visit");
            XMLSetAttribute(c, "drno", QString::number(v.drno));
            XMLSetAttribute(c, "clno", v.clno);
            XMLSetAttribute(c, "location", v.location);
            XMLSetAttribute(c, "arrive", reportStamp(v.arrive));
            XMLSetAttribute(c, "leave", reportStamp(v.leave));
            XMLSetAttribute(c, "minutes", QString::number(v.minutes));
        }
        return Reply::xml(doc);
    });
}

}
