#pragma once

#include "jobs/ItemText.h"

#include <QDateTime>
#include <QString>
#include <QTime>

namespace pugi {
class xml_node;
}
class ElementAttributes;
class ScannedElement;

// One stop of a list job, read from a child element of the pushed job.
class ItemTextBuilder;

class TListJobStop {
public:
    TListJobStop() = default;
    // The position falls back to the suburb's when lat or long is 0 and the
    // company's suburb table knows subno.
    TListJobStop(int company, const QString &sub, const QString &name, const QString &addr, int pcode, int subno,
                 const QDateTime &ptime, double lat, double lng, int stopid);
    // Reads a stop element of a pushed job of that company into this stop,
    // whose texts come with the rest of the job's (texts.finish).
    void Read(const pugi::xml_node &element, int company, ItemTextBuilder &texts);
    void Read(const ScannedElement &element, int company, ItemTextBuilder &texts);

    void Assign(const TListJobStop &d) { *this = d; }

    ItemText sub;   // suburb name, at most 21
    ItemText name;  // at most 31
    ItemText addr;  // at most 31
    ItemText addr2; // at most 31
    QDateTime time_ad; // arrived at the drop
    QDateTime time_ld; // left the drop
    QDateTime time_ap; // arrived at the pickup
    QDateTime time_p;  // picked up
    int subno = 0;
    int pcode = 0;
    int stopid = 0;
    int stopAccuracy = 0;
    double slat = 0;
    double slong = 0;
    int handletime = 0;
    int handletimemod = 0;
    QDateTime routed_etd_time;
    int geocode_confidence = 0; // 1..100, 0 unknown
    QTime closing;              // midnight when not given

private:
    void Read(const ElementAttributes &a, int company, ItemTextBuilder &texts);
    // The suburb's position when lat or long is 0 and the company's suburb
    // table knows subno.
    void PlaceBySuburb(int company);
};
