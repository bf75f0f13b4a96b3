/*
 * Fills a stop of a list job, either from separate values or from a stop element given as a parsed
 * node or as a scan. Both element forms are wrapped in ElementAttributes over one shared name
 * table and end in the same private Read, so they fill the same fields. The constructor and Read
 * both finish the position through the suburb table.
 */
#include "jobs/TListJobStop.h"

#include "jobs/ElementAttributes.h"
#include "jobs/FieldText.h"
#include "jobs/ListRefData.h"

namespace {

// Each value is the index of its name in stopNames, so both lists must keep the same order and
// length: stPcode is 4 and stands for "pcode".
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
    PlaceBySuburb(company);
}

void TListJobStop::PlaceBySuburb(int company)
{
    // One zero coordinate is enough to try the suburb, and a hit overwrites both, so the pair
    // never mixes two sources.
    if (slat != 0 && slong != 0)
        return;
    if (subno > 0 && subno < 25000 && company >= 0 && company < 15) {
        if (const auto pos = listref::SuburbPosition(company, subno)) {
            slat = pos->first;
            slong = pos->second;
        }
    }
}

void TListJobStop::Read(const pugi::xml_node &element, int company, ItemTextBuilder &texts)
{
    Read(ElementAttributes(element, stopNames()), company, texts);
}

void TListJobStop::Read(const ScannedElement &element, int company, ItemTextBuilder &texts)
{
    Read(ElementAttributes(element, stopNames()), company, texts);
}

void TListJobStop::Read(const ElementAttributes &a, int company, ItemTextBuilder &texts)
{
    a.text(texts, sub, stSub, 21, ElementAttributes::Share);
    a.text(texts, name, stName, 31, ElementAttributes::Share);
    a.text(texts, addr, stAddr, 31, ElementAttributes::Share);
    a.text(texts, addr2, stAddr2, 31, ElementAttributes::Share);
    pcode = a.integer(stPcode);
    subno = a.integer(stSubno);
    time_p = a.dateTime(stTimep);
    slat = a.real(stLat);
    slong = a.real(stLong);
    stopid = a.integer(stStopid);
    // Must follow the reads of slat, slong and subno, which decide whether and where to look.
    PlaceBySuburb(company);
    time_ad = a.dateTime(stTimead);
    time_ap = a.dateTime(stTimeap);
    time_ld = a.dateTime(stTimeld);
    handletime = a.integer(stHandletime);
    handletimemod = a.integer(stHandletimemod);
    routed_etd_time = a.sqlDateTime(stRoutedEta);
    geocode_confidence = a.integer(stGeocode);
    closing = a.shortTime(stClosing);
    stopAccuracy = a.integer(stDa);
}
