/*
 * Keeps lists of site visits by day and answers the `geofence` report from them. One seed writes a
 * fixed set, the other derives visits from the day's drivers and customers; either replaces what
 * that day held. The handler reads the lists at each request, so later changes show in the next
 * report.
 */
#include "devserver/GeofenceReportServer.h"

#include "devserver/DaySeeder.h"
#include "devserver/DevServer.h"
#include "link/XMLValues.h"

#include <algorithm>

namespace devserver {

namespace {

// 7:05 on 2 March gives "0203", the year, then "070500". A time that is not valid gives an empty
// string, which is how a visit still open shows its leave time.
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

void GeofenceReportServer::seed(DaySeeder &day)
{
    QList<int> drivers;
    for (const auto &[number, driver] : day.drivers())
        drivers.append(number);
    const QList<DaySeeder::Customer> &customers = day.customers();
    QList<Visit> &list = visits[day.day()];
    // Cleared before the check, so a day without drivers or customers reports no visits instead of
    // old ones.
    list.clear();
    if (drivers.isEmpty() || customers.isEmpty())
        return;
    const int count = 8;
    // Arrivals are 35 minutes apart: the first is 4 hours 40 before the day's clock, the last 35
    // minutes before it. Shortly after midnight the lower bound, one minute later per visit, keeps
    // them in order.
    for (int i = 0; i < count; ++i) {
        // Steps of 3 and 7 spread the visits: ten customers are taken as 0, 3, 6, 9, 2, 5, 8, 1,
        // and five drivers as 0, 2, 4, 1, 3, 0, 2, 4. The remainder keeps the index in range for
        // short lists.
        const DaySeeder::Customer &c = customers.at(i * 3 % customers.size());
        Visit v;
        v.drno = drivers.at(i * 7 % drivers.size());
        v.clno = c.clno;
        v.location = c.name;
        // Visits of the hours before the day's clock, never before its midnight.
        v.arrive = std::max(QDateTime(day.day(), QTime(0, 5 + i)), day.now().addSecs(-qint64(count - i) * 35 * 60));
        // The stays run 5, 14, 23, 32, 41, 50 and 9 minutes; the last visit has 0 and no leave
        // time.
        v.minutes = i == count - 1 ? 0 : 5 + i * 9 % 50;
        if (i < count - 1)
            v.leave = v.arrive.addSecs(qint64(v.minutes) * 60);
        list.append(v);
    }
}

void GeofenceReportServer::install(DevServer &server)
{
    // The handler holds a pointer to this object, which must live as long as the server can call
    // it.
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
        // value() gives an empty list for a day never seeded, so the answer is SUCCESS without
        // visits and no entry is added.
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
