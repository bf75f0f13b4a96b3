#pragma once

// The day's geofence visits as the server recorded them.

#include "link/CommandAnswer.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

class TFZELP;
namespace platform {
class Workbook;
}

// One visit of a driver to a geofenced site.
struct TGeo {
    int drno = 0;
    QString clno;
    QString name;
    QDateTime arrive; // not valid when none
    QDateTime leave;
    int minutes = 0;
};

// Asks for the day's visits (120 s), in the server's order; a reply without
// a successful "geofence" element is a refusal.
CommandAnswerWith<QList<TGeo>> RunGeofenceReportRequest(const QDate &day, TFZELP *connection = nullptr);
// The visits of a reply's "geofence" element; false when it is missing or not a success.
bool ReadGeofenceReport(const pugi::xml_node &geofence, QList<TGeo> &items);

// "h:mm" from minutes: 75 is 1:15.
QString GeoTimeOnSite(int minutes);
// The six texts of a row: driver, customer, location, arrived, departed ("hh:nn", empty when none), time on site.
QStringList GeoRowTexts(const TGeo &g);
// "Geofence Report for " and the day as "mmm dd yyyy" (US) or "dd mmm yyyy".
QString GeoReportTitle(const QDate &day, bool usa);
// The report on a sheet: the title merged over A1 to F1, the headings in
// row 2 (both bold), then one row per visit with the grid's texts.
void FillGeofenceWorkbook(platform::Workbook &book, const QList<TGeo> &items, const QDate &day, bool usa);
