#include "jobs/TListJobStop.h"

#include "jobs/ElementAttributes.h"
#include "jobs/FieldText.h"
#include "jobs/ListRefData.h"

namespace {

enum Slot {
    aSub, aName, aAddr, aAddr2, aPcode, aSubno, aTimep, aLat, aLong, aStopid, aTimead, aTimeap, aTimeld,
    aHandletime, aHandletimemod, aRoutedEta, aGeocode, aClosing, aDa,
};

const AttributeNames &stopNames()
{
    static const AttributeNames names{
        "sub", "name", "addr", "addr2", "pcode", "subno", "timep", "lat", "long", "stopid", "timead", "timeap", "timeld",
        "handletime", "handletimemod", "routed_eta_time", "geocode_confidence", "closingtime", "da",
    };
    return names;
}

}

TListJobStop::TListJobStop(int company, const QString &sub_, const QString &name_, const QString &addr_, int pcode_,
                           int subno_, const QDateTime &ptime, double lat, double lng, int stopid_)
    : sub(FieldText(sub_, 21)), name(FieldText(name_, 31)), addr(FieldText(addr_, 31)), time_p(ptime), subno(subno_),
      pcode(pcode_), stopid(stopid_), slat(lat), slong(lng)
{
    if (lat == 0 || lng == 0) {
        if (subno > 0 && subno < 25000 && company >= 0 && company < 15) {
            if (const auto pos = listref::SuburbPosition(company, subno)) {
                slat = pos->first;
                slong = pos->second;
            }
        }
    }
}

TListJobStop TListJobStop::FromElement(const pugi::xml_node &element, int company)
{
    const ElementAttributes a(element, stopNames());
    TListJobStop s(company, a.string(aSub, ElementAttributes::Share), a.string(aName, ElementAttributes::Share),
                   a.string(aAddr, ElementAttributes::Share), a.integer(aPcode), a.integer(aSubno),
                   a.dateTime(aTimep), a.real(aLat), a.real(aLong), a.integer(aStopid));
    s.addr2 = a.cut(aAddr2, 31, ElementAttributes::Share);
    s.time_ad = a.dateTime(aTimead);
    s.time_ap = a.dateTime(aTimeap);
    s.time_ld = a.dateTime(aTimeld);
    s.handletime = a.integer(aHandletime);
    s.handletimemod = a.integer(aHandletimemod);
    s.routed_etd_time = a.sqlDateTime(aRoutedEta);
    s.geocode_confidence = a.integer(aGeocode);
    s.closing = a.shortTime(aClosing);
    s.stopAccuracy = a.integer(aDa);
    return s;
}
