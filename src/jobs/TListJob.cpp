/*
 * Turns one pushed job element into a TListJob and passes its values between job objects. Both
 * element constructors lead to one ReadElement template, which reads attributes by slot number,
 * gathers most texts in a builder, reads the child stops and assets, and only then settles the
 * texts. The steps after that depend on it: ReService looks up highlights from finished texts, and
 * the due minute is worked out from times already read. Assign copies and Update moves the values
 * through one shared field list. The date helpers at the end keep a single cached today for
 * callers that compare job times.
 */
#include "jobs/TListJob.h"

#include "jobs/ElementAttributes.h"
#include "link/Clock.h"
#include "link/TAsset.h"
#include "jobs/ListRefData.h"
#include "jobs/TurnValue.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// Each value is the index of its name in jobNames, so the two lists must change together and in
// the same place; a slot added to one alone shifts every later field onto a wrong attribute. The
// runs aMdrno1 to aMdrno5 and aServ0 to aServ4 must also stay unbroken, because ReadElement
// reaches them by adding a loop offset to the first.
enum Slot {
    aBook, aBday, aSa, aDriver, aDriver2, aDespno, aDespno2, aBoxno, aBox, aMdrno1, aMdrno2, aMdrno3, aMdrno4,
    aMdrno5, aReady, aTimeap, aTimep, aTimeb, aTimea, aTimec, aMobileComplete, aPodt, aPodname, aCompany, aClient,
    aCname, aConnote, aFroms, aTos, aPu, aDp, aFromp, aTop, aFromstate, aTostate, aServ, aBasis, aMandws, aMandwf,
    aServ0, aServ1, aServ2, aServ3, aServ4, aPickupbat, aDeliverbat, aTimesup, aDelay, aFname, aFaddr, aFinstr,
    aTname, aTaddr, aTinstr, aBflags, aLineinfo, aRemotebook, aQty, aChg, aPay, aPcs, aWgt, aDwgt, aVol, aSd1, aSd2,
    aSd3, aSms, aDg, aWtpu, aWtdel, aDlevy, aBaseCharge, aBrand, aLevy, aAdv, aMstat, aPri, aHlght, aColour,
    aRemoteId, aRemoteSite, aUserno, aCref1, aCref2, aCaller, aDespnote, aVehicle, aTolvan, aTolvanlsc, aToDepot,
    aManid, aManseq,
};

// Built on the first call and then shared by every job read, so a reload of many jobs does not set
// the table up again.
const AttributeNames &jobNames()
{
    // Lower case, in slot order.
    static const AttributeNames names{
        "book", "bday", "sa", "driver", "driver2", "despno", "despno2", "boxno", "box", "mdrno1", "mdrno2", "mdrno3",
        "mdrno4", "mdrno5", "ready", "timeap", "timep", "timeb", "timea", "timec", "mobilecompletetime", "podt",
        "podname", "company", "client", "cname", "connote", "froms", "tos", "pu", "dp", "fromp", "top", "fromstate",
        "tostate", "serv", "basis", "mandws", "mandwf", "serv0", "serv1", "serv2", "serv3", "serv4", "pickupbat",
        "deliverbat", "timesup", "delay", "fname", "faddr", "finstr", "tname", "taddr", "tinstr", "bflags", "lineinfo",
        "remotebook", "qty", "chg", "pay", "pcs", "wgt", "dwgt", "vol", "sd1", "sd2", "sd3", "sms", "dg", "wtpu",
        "wtdel", "dlevy", "basecharge", "brand", "levy", "adv", "mstat", "pri", "hlght", "colour", "remoteid",
        "remotesite", "userno", "cref1", "cref2", "caller", "despnote", "vehicle", "tolvan", "tolvanlsc", "todepot",
        "manid", "manseq",
    };
    return names;
}

// The match is on exactly one capital letter: "R" gives red, while "r", "RB" and an empty code all
// fall back to white.
int rowColour(const QString &code)
{
    if (code.size() != 1)
        return ListJobColour::White;
    switch (code.at(0).unicode()) {
    case 'B': return ListJobColour::Blue;
    case 'C': return ListJobColour::Aqua;
    case 'G': return ListJobColour::Lime;
    case 'M': return ListJobColour::Purple;
    case 'O': return ListJobColour::Olive;
    case 'R': return ListJobColour::Red;
    default: return ListJobColour::White;
    }
}

// A real number from the server rounded down into a 32-bit field; a value
// the field cannot hold is refused (0), as XMLGetNodeInteger refuses one.
int floorToInt(double value)
{
    const double f = std::floor(value);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. The test must come before the cast, since converting an out-of-range double to int is
    // undefined. Rounding goes downward, not toward zero: 2.9 gives 2 and -2.5 gives -3.
    if (!(f >= double(std::numeric_limits<int>::min()) && f <= double(std::numeric_limits<int>::max())))
        return 0;
    return int(f);
}

// The decimal text of a driver number, shared by every job of that driver.
// GUI thread only, like the list channel.
QString numberText(int n)
{
    static std::unordered_map<int, QString> texts;
    if (const auto it = texts.find(n); it != texts.end())
        return it->second;
    // Bounds the cache when the server sends many different numbers. Emptying it does not disturb
    // jobs that already hold a text, because the text is returned by value.
    if (texts.size() >= 65536)
        texts.clear();
    // Keeps at most five characters, the same limit ReadElement puts on despno: 123456 becomes
    // "12345".
    return texts.emplace(n, QString::number(n).left(5)).first->second;
}

// Minute of the day at which the job is due; 0 when it has no usable allowance.
int dueMinute(const TListJob &j)
{
    if (!j.time.isValid() || j.timesup <= 0 || j.timesup >= 32001)
        return 0;
    // ReadElement has already capped timesup at 1000, so for a job it has read this test matters
    // for delay, which has no upper cap there.
    if (j.timesup > 10000 || j.delay > 10000)
        return 0;
    const QTime t = j.time.time();
    // A job ready at 14:30 with timesup 45 and delay 10 gives 870 + 55 = 925. The result is not
    // wrapped at midnight: 23:30 with 60 minutes gives 1470, so callers must accept values above
    // 1439.
    return t.hour() * 60 + t.minute() + j.timesup + j.delay;
}

// The element children of a job element (its stops and assets), whichever
// way the element was read.
template <class F>
void forEachChildElement(const pugi::xml_node &element, F f)
{
    for (const pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element)
            f(child);
}

// Overloads on the element type, here and in the helpers below, let ReadElement stay one template
// for both sources.
template <class F>
void forEachChildElement(const ScannedElement &element, F f)
{
    for (ScannedElement child = element.firstChild(); child; child = child.nextSibling())
        f(child);
}

// Decides how ReadElement treats a child: an asset is looked up by id, and any other element is
// read as a stop.
bool isAsset(const pugi::xml_node &child)
{
    return XMLNameIs(child, "asset");
}

bool isAsset(const ScannedElement &child)
{
    return child.nameIs("asset");
}

int assetId(const pugi::xml_node &child)
{
    return XMLGetNodeInteger(child, "id");
}

// The one-name table makes "id" slot 0, which is the index asked for below.
int assetId(const ScannedElement &child)
{
    static const AttributeNames names{"id"};
    return ElementAttributes(child, names).integer(0);
}

}

// A job made without an element starts visible and black, whereas one read from an element takes
// its colour from rowColour, whose fallback is white.
TListJob::TListJob()
{
    visible = true;
    colour = ListJobColour::Black;
}

// With an empty element nothing is read and the fields keep their initial values; the assignments
// of the default constructor are not run either.
TListJob::TListJob(const pugi::xml_node &element, int fromsystem_) : fromsystem(fromsystem_)
{
    if (element)
        ReadElement(element);
}

TListJob::TListJob(const ScannedElement &element, int fromsystem_) : fromsystem(fromsystem_)
{
    if (element)
        ReadElement(element);
}

// The defaulted copy and move take every member, unlike Assign, which covers only the fields
// listed in carryValues.
TListJob::TListJob(const TListJob &other) = default;
TListJob &TListJob::operator=(const TListJob &other) = default;
// Being noexcept lets a std::vector of jobs move them when it grows instead of copying each one.
TListJob::TListJob(TListJob &&other) noexcept = default;
TListJob &TListJob::operator=(TListJob &&other) noexcept = default;
TListJob::~TListJob() = default;

// Order matters here. Fields filled through a.text are not to be relied on until texts.finish has
// run, so anything that needs such a value earlier asks the attributes directly, and anything that
// reads the field itself comes after finish.
template <class Element>
void TListJob::ReadElement(const Element &element)
{
    const ElementAttributes a(element, jobNames());
    ItemTextBuilder texts;

    book = a.integer(aBook);
    bday = a.integer(aBday);

    // servarea keeps the number as sent, while sa is the one adjusted: 0 becomes 1, and a positive
    // redirect then replaces it. An sa of 0 with no redirect therefore leaves servarea 0 and sa 1.
    servarea = a.integer(aSa);
    sa = servarea == 0 ? 1 : servarea;
    if (const int mapped = listref::ServiceAreaRedirect(sa); mapped > 0)
        sa = mapped;

    drno = a.integer(aDriver);
    drno2 = a.integer(aDriver2);
    // Read with cut, not through the builder, because the emptiness tests below need the value at
    // once.
    despno = a.cut(aDespno, 5, ElementAttributes::Share);
    despno2 = a.cut(aDespno2, 5, ElementAttributes::Share);
    const int box = a.integer(aBoxno);
    // Box numbers become zero-based, so 1 is stored as 0 and 0 as -1. The smallest int is handled
    // apart because subtracting 1 from it would overflow.
    boxno = box == std::numeric_limits<int>::min() ? -1 : box - 1;
    a.text(texts, boxstat, aBox, 1, ElementAttributes::Share);
    // mdrno is filled from index 1 to 5, as extra is further down; index 0 is not set here.
    for (int i = 1; i <= 5; ++i)
        mdrno[i] = a.integer(aMdrno1 + i - 1);
    // A job without a despno shows its driver number instead: driver 123 gives "123".
    if (despno.isEmpty())
        despno = numberText(drno);
    if (despno2.isEmpty())
        despno2 = numberText(drno2);
    a.text(texts, remoteId, aRemoteId, 20);
    a.text(texts, remoteSite, aRemoteSite, 20, ElementAttributes::Share);
    a.text(texts, userno, aUserno, 20);
    a.text(texts, cref1, aCref1, 20);
    a.text(texts, cref2, aCref2, 20);
    a.text(texts, caller, aCaller, 20, ElementAttributes::Share);
    a.text(texts, despnote, aDespnote, 60);
    a.text(texts, vehicle, aVehicle, 10, ElementAttributes::Share);
    a.text(texts, tolvanCode, aTolvan, 10, ElementAttributes::Share);
    a.text(texts, tolvanLSC, aTolvanlsc, 10, ElementAttributes::Share);
    a.text(texts, todepot, aToDepot, 10, ElementAttributes::Share);
    a.text(texts, connote, aConnote, 30);
    a.text(texts, podname, aPodname, 50);
    manid = a.integer(aManid);
    manseq = a.integer(aManseq);

    time = a.dateTime(aReady);
    time_ap = a.dateTime(aTimeap);
    time_p = a.dateTime(aTimep);
    time_b = a.dateTime(aTimeb);
    time_a = a.dateTime(aTimea);
    time_c = a.dateTime(aTimec);
    time_mc = a.dateTime(aMobileComplete);
    time_pod = a.dateTime(aPodt);
    company = a.integer(aCompany);
    a.text(texts, client, aClient, 20, ElementAttributes::Share);
    a.text(texts, CustName, aCname, 20, ElementAttributes::Share);
    a.text(texts, fromsub, aFroms, 30, ElementAttributes::Share);
    a.text(texts, tosub, aTos, 30, ElementAttributes::Share);
    frs = a.integer(aPu);
    tos = a.integer(aDp);
    frp = a.integer(aFromp);
    top = a.integer(aTop);
    // fromp and top are each read twice, as numbers into frp and top and as texts of up to five
    // characters into fpcode and tpcode.
    a.text(texts, fpcode, aFromp, 5, ElementAttributes::Share);
    a.text(texts, tpcode, aTop, 5, ElementAttributes::Share);
    a.text(texts, fstate, aFromstate, 5, ElementAttributes::Share);
    a.text(texts, tstate, aTostate, 5, ElementAttributes::Share);
    a.text(texts, rate, aServ, 10, ElementAttributes::Share);
    a.text(texts, basis, aBasis, 3, ElementAttributes::Share);
    mandws = a.integer(aMandws);
    mandwf = a.integer(aMandwf);
    for (int i = 1; i <= 5; ++i)
        a.text(texts, extra[i], aServ0 + i - 1, 10, ElementAttributes::Share);
    a.text(texts, pickupbat, aPickupbat, 1, ElementAttributes::Share);
    a.text(texts, deliverbat, aDeliverbat, 1, ElementAttributes::Share);

    // Only the upper side of timesup is limited, so 1500 becomes 1000 while a negative value stays
    // and makes dueMinute return 0. A negative delay becomes 0 and cannot bring the due time
    // forward.
    timesup = std::min(a.integer(aTimesup), 1000);
    delay = std::max(a.integer(aDelay), 0);
    a.text(texts, fname, aFname, 31, ElementAttributes::Share);
    a.text(texts, faddr, aFaddr, 31, ElementAttributes::Share);
    a.text(texts, finstr, aFinstr, 91);
    a.text(texts, tname, aTname, 31, ElementAttributes::Share);
    a.text(texts, taddr, aTaddr, 31, ElementAttributes::Share);
    a.text(texts, tinstr, aTinstr, 91);
    a.text(texts, bflags, aBflags, 20, ElementAttributes::Share);
    // Tested on the attribute because bflags itself is still waiting for texts.finish. The limit
    // of 20 matches the text kept, and case counts: 'o' and 'J' are the flags looked for.
    isCosted = a.holds(aBflags, 20, 'o');
    isProjectJob = a.holds(aBflags, 20, 'J');
    a.text(texts, lineinfo, aLineinfo, 40, ElementAttributes::Share);
    remotebook = a.integer(aRemotebook);
    qty = a.integer(aQty);

    chg = a.cents(aChg);
    pay = a.cents(aPay);
    pcs = a.integer(aPcs);
    wgt = a.integer(aWgt);
    dwgt = floorToInt(a.real(aDwgt));
    vol = a.real(aVol);
    sd[1] = a.integer(aSd1);
    sd[2] = a.integer(aSd2);
    sd[3] = a.integer(aSd3);
    a.text(texts, sms, aSms, 20);
    a.text(texts, dg, aDg, 20);
    wtpu = a.integer(aWtpu);
    wtdel = a.integer(aWtdel);
    // The base cost is the pay alone and the levy goes only into the nett figure: pay 1200 with
    // dlevy 150 gives baseCost 1200 and nettCost 1350. On the charge side baseCharge has its own
    // attribute, and nettCharge is chg plus levy.
    baseCost = pay;
    nettCost = baseCost + a.cents(aDlevy);
    baseCharge = a.cents(aBaseCharge);
    a.text(texts, brand, aBrand, 0, ElementAttributes::Share);
    nettCharge = chg + a.cents(aLevy);

    // Counted first: a job's stops are allocated once, not grown one by one,
    // and each is read where it stays (its texts wait for texts.finish).
    std::size_t children = 0;
    forEachChildElement(element, [&](const Element &) { ++children; });
    // The count includes assets, so it may reserve too much but never too little. Growing the
    // vector during the second walk would move stops whose texts the builder has yet to fill.
    stops.reserve(children);
    forEachChildElement(element, [&](const Element &child) {
        if (isAsset(child)) {
            // An id that GetAsset does not know is skipped, so assets can hold fewer entries than
            // the element has.
            if (const auto asset = listref::GetAsset(assetId(child)))
                assets.push_back(*asset);
        } else {
            // company is passed on to each stop, so it must have been read before this walk.
            stops.emplace_back().Read(child, company, texts);
        }
    });
    // Must follow the last stop, since the stops put their texts in the same builder, and precede
    // ReService, which reads rate, extra and vehicle.
    texts.finish();

    advanced = a.integer(aAdv) == 1;
    mobstat = a.character(aMstat);

    ReService();
    pri = a.boolean(aPri);
    highlight = a.boolean(aHlght);
    colour = rowColour(a.string(aColour));

    // Needs time, timesup and delay in their final, limited form.
    mins = dueMinute(*this);
    pmins = 0;
}

// Sets both lookups afresh from texts the job already holds, so it can be run again when the
// highlight rules change, without reading the element again.
void TListJob::ReService()
{
    // Looked up by the item's own bytes where they can be: most held jobs
    // never show these texts.
    svc = listref::HighlightService(rate.view());
    // The first match wins: rate is tried before the extras, and the extras in order from 1 to 5.
    // When none matches, svc is left empty.
    for (int i = 1; !svc && i <= 5; ++i)
        svc = listref::HighlightService(extra[i].view());
    veh = listref::HighlightVehicle(vehicle.view());
}

namespace {

// The values a list job carries from one holder to another; moved out of a
// job that is about to go.
template <class J, class T>
decltype(auto) take(T &member)
{
    // J is deduced from the argument given to carryValues: a const lvalue makes it a reference
    // type, so the member is copied, while an rvalue makes it a plain type, so the member is
    // moved.
    if constexpr (std::is_rvalue_reference_v<J &&>)
        return std::move(member);
    else
        return std::as_const(member);
}

// The single field list behind Assign and Update. A member added to TListJob must be added here,
// or in Update, or the target silently keeps its old value. Each member of from is taken once, so
// nothing is read after it has been moved.
template <class J>
void carryValues(TListJob &to, J &&from)
{
    to.fromsystem = take<J>(from.fromsystem);
    to.drno = take<J>(from.drno);
    to.drno2 = take<J>(from.drno2);
    to.despno = take<J>(from.despno);
    to.despno2 = take<J>(from.despno2);
    to.mdrno = take<J>(from.mdrno);
    to.time = take<J>(from.time);
    to.time_ap = take<J>(from.time_ap);
    to.time_p = take<J>(from.time_p);
    to.time_b = take<J>(from.time_b);
    to.time_a = take<J>(from.time_a);
    to.time_c = take<J>(from.time_c);
    to.time_mc = take<J>(from.time_mc);
    to.time_pod = take<J>(from.time_pod);
    to.mins = take<J>(from.mins);
    to.book = take<J>(from.book);
    to.bday = take<J>(from.bday);
    to.qty = take<J>(from.qty);
    to.pcs = take<J>(from.pcs);
    to.wgt = take<J>(from.wgt);
    to.dwgt = take<J>(from.dwgt);
    to.vol = take<J>(from.vol);
    to.timesup = take<J>(from.timesup);
    to.delay = take<J>(from.delay);
    to.fromsub = take<J>(from.fromsub);
    to.tosub = take<J>(from.tosub);
    to.frp = take<J>(from.frp);
    to.top = take<J>(from.top);
    to.frs = take<J>(from.frs);
    to.tos = take<J>(from.tos);
    to.client = take<J>(from.client);
    to.CustName = take<J>(from.CustName);
    to.rate = take<J>(from.rate);
    to.basis = take<J>(from.basis);
    to.extra = take<J>(from.extra);
    to.bflags = take<J>(from.bflags);
    to.isCosted = take<J>(from.isCosted);
    to.pri = take<J>(from.pri);
    to.highlight = take<J>(from.highlight);
    to.sa = take<J>(from.sa);
    to.servarea = take<J>(from.servarea);
    to.colour = take<J>(from.colour);
    to.company = take<J>(from.company);
    to.fname = take<J>(from.fname);
    to.faddr = take<J>(from.faddr);
    to.finstr = take<J>(from.finstr);
    to.tname = take<J>(from.tname);
    to.taddr = take<J>(from.taddr);
    to.tinstr = take<J>(from.tinstr);
    // ReadElement does not set visible or handled, so an Update from a freshly read job replaces
    // them with the values that job was constructed with.
    to.visible = take<J>(from.visible);
    to.handled = take<J>(from.handled);
    to.vehicle = take<J>(from.vehicle);
    to.tolvanCode = take<J>(from.tolvanCode);
    to.tolvanLSC = take<J>(from.tolvanLSC);
    to.todepot = take<J>(from.todepot);
    to.despnote = take<J>(from.despnote);
    to.remoteId = take<J>(from.remoteId);
    to.connote = take<J>(from.connote);
    to.remoteSite = take<J>(from.remoteSite);
    to.svc = take<J>(from.svc);
    to.veh = take<J>(from.veh);
    to.mobstat = take<J>(from.mobstat);
    to.advanced = take<J>(from.advanced);
    to.invoiced = take<J>(from.invoiced);
    to.paid = take<J>(from.paid);
    to.hasExtendedNote = take<J>(from.hasExtendedNote);
    to.boxno = take<J>(from.boxno);
    to.boxstat = take<J>(from.boxstat);
    to.cref1 = take<J>(from.cref1);
    to.cref2 = take<J>(from.cref2);
    to.caller = take<J>(from.caller);
    to.userno = take<J>(from.userno);
    to.mandws = take<J>(from.mandws);
    to.mandwf = take<J>(from.mandwf);
    to.sms = take<J>(from.sms);
    to.dg = take<J>(from.dg);
    to.chg = take<J>(from.chg);
    to.pay = take<J>(from.pay);
    to.brand = take<J>(from.brand);
    to.pickupbat = take<J>(from.pickupbat);
    to.deliverbat = take<J>(from.deliverbat);
    to.sd = take<J>(from.sd);
    to.podname = take<J>(from.podname);
    to.manid = take<J>(from.manid);
    to.manseq = take<J>(from.manseq);
    to.mandist = take<J>(from.mandist);
    to.mantime = take<J>(from.mantime);
    to.stopName = take<J>(from.stopName);
    to.stopadd1 = take<J>(from.stopadd1);
    to.stopadd2 = take<J>(from.stopadd2);
    to.isStop = take<J>(from.isStop);
    to.wtpu = take<J>(from.wtpu);
    to.wtdel = take<J>(from.wtdel);
    to.baseCost = take<J>(from.baseCost);
    to.nettCost = take<J>(from.nettCost);
    to.baseCharge = take<J>(from.baseCharge);
    to.nettCharge = take<J>(from.nettCharge);
    to.stops = take<J>(from.stops);
    to.assets = take<J>(from.assets);
}

}

// The target keeps its own isProjectJob, fpcode, fstate, tpcode, tstate, lineinfo, remotebook and
// pmins, which carryValues does not touch; a full copy needs operator=.
void TListJob::Assign(const TListJob &d)
{
    carryValues(*this, d);
}

// Takes the fields carryValues leaves out and then the shared list. The two sets do not overlap,
// so no value is lost between the steps, but n's texts, stops and assets should not be used
// afterwards.
void TListJob::Update(TListJob &&n)
{
    isProjectJob = n.isProjectJob;
    fpcode = std::move(n.fpcode);
    fstate = std::move(n.fstate);
    tpcode = std::move(n.tpcode);
    tstate = std::move(n.tstate);
    lineinfo = std::move(n.lineinfo);
    remotebook = n.remotebook;
    pmins = n.pmins;
    carryValues(*this, std::move(n));
}

// Either mark alone is enough to leave the job out: mobstat 'F' or boxstat "B", both compared with
// case.
bool JobCountsForDriver(const TListJob &job)
{
    return job.mobstat != QLatin1Char('F') && job.boxstat != QLatin1String("B");
}

namespace {
// A function-local static, so it is made on first use and does not depend on the order in which
// globals are initialised.
TurnValue<QDate> &listJobToday()
{
    static TurnValue<QDate> today(LocalToday);
    return today;
}
}

// Drops the held date, so the next ListJobToday asks LocalToday again, for instance after the
// clock has been changed.
void ResetListJobToday()
{
    listJobToday().reset();
}

// Callers within one event-loop turn get the same day, so a pass over many jobs does not change
// its idea of today halfway when midnight falls.
QDate ListJobToday()
{
    return listJobToday().get();
}
