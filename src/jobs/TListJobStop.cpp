#include "jobs/TListJobStop.h"

#include "jobs/ElementAttributes.h"
#include "jobs/FieldText.h"
#include "jobs/ListRefData.h"

namespace {

enum StopSlot {
    stSub, stName, stAddr, stAddr2, stPcode, stSubno, stTimep, stLat, stLong, stStopid, stTimead, stTimeap, stTimeld,
    stHandletime, stHandletimemod, stRoutedEta, stGeocode, stClosing, stDa,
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
    TListJobStop s(company, a.string(stSub, ElementAttributes::Share), a.string(stName, ElementAttributes::Share),
                   a.string(stAddr, ElementAttributes::Share), a.integer(stPcode), a.integer(stSubno),
                   a.dateTime(stTimep), a.real(stLat), a.real(stLong), a.integer(stStopid));
    s.addr2 = a.cut(stAddr2, 31, ElementAttributes::Share);
    s.time_ad = a.dateTime(stTimead);
    s.time_ap = a.dateTime(stTimeap);
    s.time_ld = a.dateTime(stTimeld);
    s.handletime = a.integer(stHandletime);
    s.handletimemod = a.integer(stHandletimemod);
    s.routed_etd_time = a.sqlDateTime(stRoutedEta);
    s.geocode_confidence = a.integer(stGeocode);
    s.closing = a.shortTime(stClosing);
    s.stopAccuracy = a.integer(stDa);
    return s;
}
