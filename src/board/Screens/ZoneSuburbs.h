#pragma once

// The zone definitions as the Zone Definitions window edits them: each
// zone's suburbs and the suburbs in no zone, taken from company 0's suburb
// names, without widgets.

#include "jobs/ServAreaFiles.h"
#include "jobs/Suburbs.h"

#include <QList>
#include <QString>

struct TZoneEntry {
    QString name;
    int advNotice = 0;
    QList<TSuburbName> suburbs; // in key order
};

class ZoneSuburbs {
public:
    // available starts as names (in their key order); every suburb a zone
    // names moves into that zone, a later zone taking it from an earlier one.
    // Numbers company 0 does not have are dropped.
    void Load(const QList<TSuburbName> &names, const QList<TZoneDefinition> &definitions);
    // The zones as saved: suburb numbers, advance notice, names in list order.
    QList<TZoneDefinition> Definitions() const;

    // The available list by postcode (ties by key, case ignored) or by key.
    void SetPostcodeOrder(bool on);
    bool postcodeOrder() const { return m_byPostcode; }

    // Moves one suburb; the row it now has in its new list, -1 when there was none to move.
    int MoveToZone(int zone, int availableRow);
    int MoveToAvailable(int zone, int zoneRow);

    // Appends an empty zone; its index.
    int AddZone(const QString &name);
    // Its suburbs go back to the available list.
    void DeleteZone(int zone);

    QList<TSuburbName> available;
    QList<TZoneEntry> zones;

private:
    bool availableBefore(const TSuburbName &a, const TSuburbName &b) const;
    int insertAvailable(const TSuburbName &s);

    bool m_byPostcode = false;
};
