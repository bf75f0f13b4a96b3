#pragma once

// The development server's geofence visits: the day's report of drivers'
// arrivals at and departures from the geofenced customer sites.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace devserver {

class DaySeeder;
class DevServer;

class GeofenceReportServer {
public:
    struct Visit {
        int drno = 0;
        QString clno;
        QString location;
        QDateTime arrive;
        QDateTime leave; // not valid while the driver is still on site
        int minutes = 0;
    };

    // Seeds a few visits for the given day.
    void seed(const QDate &day);
    // The day's own drivers at its customers' sites, arriving and leaving
    // through the morning; the last one still on site.
    void seed(DaySeeder &day);
    void install(DevServer &server);

    QHash<QDate, QList<Visit>> visits;
};

}
