/*
 * Builds a pickup or delivery stop from its booking element, together with the service lines,
 * reported times and extra information nested in it, and copies a stop as the base of a further
 * drop. Arrival and leaving times can come from several places, and the order of reading decides
 * which one stands: the general attributes, then the drop's own, then the nested stop times. A
 * service line is known by its position in the vector.
 */
#include "jobs/TStop.h"

#include "jobs/FieldText.h"
#include "jobs/TCustomer.h"
#include "link/XMLValues.h"

TStop TStop::fromXML(const pugi::xml_node &xml, bool pickup, bool withpay)
{
    TStop s;
    s.StopDone = XMLGetZELNodeDateTime(xml, pickup ? "ptime" : "stoptime");
    s.SPostcode = XMLGetNodeInteger(xml, "postcode");
    s.SCode = XMLGetNodeInteger(xml, "subno");
    s.SSuburb = XMLGetNodeString(xml, "suburb");
    s.SArrive = XMLGetZELNodeDateTime(xml, "arrive");
    s.SLeave = XMLGetZELNodeDateTime(xml, "leave");
    if (!pickup) {
        // All zeros or absent reads as not set, which keeps arrive/leave.
        const QDateTime arrived = XMLGetZELNodeDateTime(xml, "arrivedrp");
        const QDateTime left = XMLGetZELNodeDateTime(xml, "leavedrp");
        if (arrived.isValid())
            s.SArrive = arrived;
        if (left.isValid())
            s.SLeave = left;
    }
    s.SPODName = XMLGetNodeString(xml, "signaturename");
    s.SSigId = XMLGetNodeInteger(xml, "signatureid");
    s.pieces = XMLGetNodeInteger(xml, "pieces");
    s.weight = XMLGetNodeInteger(xml, "weight");
    s.ref1 = FieldText(XMLGetNodeString(xml, "ref1"), 20);
    s.ref2 = FieldText(XMLGetNodeString(xml, "ref2"), 20);
    s.ownno = FieldText(XMLGetNodeString(xml, "ownno"), 20);
    s.stopid = XMLGetNodeInteger(xml, "stopid");
    // A pickup keeps the default here; TZELJob::fromXML sets the first stop's flag from the
    // booking once all stops are read.
    if (!pickup)
        s.isPickup = XMLGetNodeString(xml, "dropispickup").compare(u"true", Qt::CaseInsensitive) == 0;

    for (pugi::xml_node child = xml.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // Each text child replaces the address, so with several the last one stands.
            s.SAddress = XMLToQString(child.value());
        } else if (XMLNameIs(child, "service")) {
            // Lines stay in document order; the element's servno goes into rateno and does not
            // move the line.
            s.SServices.push_back(TService::fromXML(child, withpay));
        } else if (XMLNameIs(child, "stoptime")) {
            TStopTime t = TStopTime::fromXML(child);
            if (t.sttype.compare(u"arrivestop", Qt::CaseInsensitive) == 0)
                s.SArrive = t.timestamp;
            else if (t.sttype.compare(u"leavestop", Qt::CaseInsensitive) == 0)
                s.SLeave = t.timestamp;
            // The type and time must be used before this, as t is moved from.
            s.SStopTimes.push_back(std::move(t));
        } else if (XMLNameIs(child, "stopaddinfo")) {
            s.sStopAddInfo.push_back(TStopAddInfo::fromXML(child));
        }
    }
    return s;
}

TService *TStop::GetServNumber(int servno, bool add)
{
    if (servno < 0)
        return nullptr;
    if (servno >= int(SServices.size())) {
        if (!add)
            return nullptr;
        SServices.resize(std::size_t(servno) + 1);
    }
    return &SServices[std::size_t(servno)];
}

void TStop::AssignPrimaryServiceOnly(const TStop &stop, const TCustomer *customer)
{
    SAddress = stop.SAddress;
    SSuburb = stop.SSuburb;
    SCode = stop.SCode;
    SPostcode = stop.SPostcode;
    SPODName = stop.SPODName;
    SPODTime = stop.SPODTime;
    SSigId = stop.SSigId;
    SArrive = stop.SArrive;
    SLeave = stop.SLeave;
    StopDone = stop.StopDone;
    pieces = stop.pieces;
    weight = stop.weight;
    ref1 = stop.ref1;
    ref2 = stop.ref2;
    ownno = stop.ownno;
    isPickup = stop.isPickup;
    // stop must be another object than this one, because the lists are cleared before its first
    // line is read.
    SServices.clear();
    SStopTimes.clear();
    sStopAddInfo.clear();
    if (stop.SServices.empty())
        return;

    // The new drop takes the line's rate and price, not its times, driver or split.
    const TService &from = stop.SServices.front();
    TService line;
    line.rateno = from.rateno;
    line.Code = from.Code;
    line.desc = from.desc;
    line.scharge = from.scharge;
    line.charge = from.charge;
    line.gst = from.gst;
    line.dpay = from.dpay;
    line.qty = from.qty;
    line.basis = from.basis;
    line.f10 = from.f10;
    line.perc = from.perc;
    if (line.basis == QLatin1Char('T'))
        line.qty = Currency();
    if (const TRate *rate = customer ? customer->GetRate(line.Code) : nullptr) {
        if (!rate->addrop.trimmed().isEmpty()) {
            line.Code = rate->addrop;
            // The added-drop code stays even when the customer has no rate under it; the
            // description and rate number are then still those of the copied line. The charges are
            // the copied ones in either case.
            if (const TRate *added = customer->GetRate(rate->addrop)) {
                // A rate's description may have 30 characters, a service line's only 20.
                line.desc = FieldText(added->desc, 20);
                line.rateno = added->rateno;
            }
        }
    }
    SServices.push_back(std::move(line));
}
