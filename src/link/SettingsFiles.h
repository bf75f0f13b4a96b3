#pragma once

// The server files and registry values the settings editors keep: the
// automatic queries, driver reminders, area redirects, colour zones and
// ranks, and the despatcher's channel selection. The editor windows call
// these; the login's loaders read the same files.

#include "link/Records.h"
#include "link/XMLValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// "autoquery.xml": services whose pickup or delivery raises a query.
struct TAutoQuery {
    QString pickupMsg;
    QStringList pickupServices;
    QString dropMsg;
    QStringList dropServices;
};
bool LoadAutoQueryFile(TAutoQuery &query);
// A write the server did not confirm is said (SaveServerFileSaying).
bool SaveAutoQueryFile(const TAutoQuery &query);

// "driverReminders.xml". A missing file leaves the list empty.
bool LoadReminderFile(QList<TReminderService> &rules);
// A write the server did not confirm is said.
bool SaveReminderFile(const QList<TReminderService> &rules);

// "servarearedirect.xml": target area by area number 1..100 (index 0 unused).
using TAreaRedirects = std::array<int, 101>;
// Every area to itself, then the file's redirects (areas outside 1..100 skipped).
bool LoadAreaRedirectFile(TAreaRedirects &map);
// One entry per area 1..areaCount whose target is above 0.
bool SaveAreaRedirectFile(const TAreaRedirects &map, int areaCount);

// "zonecolours.xml" and "ranks.xml": named groups of suburb numbers.
inline const QString ZoneColourFile = QStringLiteral("zonecolours.xml");
inline const QString RankFile = QStringLiteral("ranks.xml");
struct TSuburbGroup {
    QString name;
    int colour = ColourNone; // suburb font colour (zones only)
    int bcolour = 0;         // background colour (zones only)
    QList<int> suburbs;      // written in this order
};
bool LoadSuburbGroupFile(const QString &file, QList<TSuburbGroup> &groups);
// Colours are written for the zone file only.
bool SaveSuburbGroupFile(const QString &file, const QList<TSuburbGroup> &groups);

// What the channel selection window hands back on OK.
struct TChannelSelection {
    QList<bool> ticked;         // by position in PrefChannels
    QList<TAreaOrder> areas;    // in display order; num is the service area - 1
    QList<int> vehicles;        // vehicle type numbers in display order (0 = unknown type)
};
// Sets the channels, the selection tables, the display orders and the
// per-area flags, and writes them to the registry for the next start.
void StoreChannelSelection(const TChannelSelection &selection);
