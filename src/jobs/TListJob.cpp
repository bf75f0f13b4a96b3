#include "jobs/TListJob.h"

#include "jobs/ElementAttributes.h"
#include "link/TAsset.h"
#include "jobs/ListRefData.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <cmath>

namespace {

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

// Money attributes travel as whole cents.
Currency cents(const ElementAttributes &a, int slot)
{
    return a.currency(slot).dividedBy(100);
}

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

// Minute of the day at which the job is due; 0 when it has no usable allowance.
int dueMinute(const TListJob &j)
{
    if (!j.time.isValid() || j.timesup <= 0 || j.timesup >= 32001)
        return 0;
    if (j.timesup > 10000 || j.delay > 10000)
        return 0;
    const QTime t = j.time.time();
    return t.hour() * 60 + t.minute() + j.timesup + j.delay;
}

}

TListJob::TListJob()
{
    visible = true;
    colour = ListJobColour::Black;
}

TListJob::TListJob(const pugi::xml_node &element, int fromsystem_) : fromsystem(fromsystem_)
{
    if (element)
        ReadElement(element);
}

TListJob::TListJob(const TListJob &other) = default;
TListJob &TListJob::operator=(const TListJob &other) = default;
TListJob::TListJob(TListJob &&other) noexcept = default;
TListJob &TListJob::operator=(TListJob &&other) noexcept = default;
TListJob::~TListJob() = default;

void TListJob::ReadElement(const pugi::xml_node &element)
{
    const ElementAttributes a(element, jobNames());

    book = a.integer(aBook);
    bday = a.integer(aBday);

    servarea = a.integer(aSa);
    sa = servarea == 0 ? 1 : servarea;
    if (const int mapped = listref::ServiceAreaRedirect(sa); mapped > 0)
        sa = mapped;

    drno = a.integer(aDriver);
    drno2 = a.integer(aDriver2);
    despno = a.cut(aDespno, 5);
    despno2 = a.cut(aDespno2, 5);
    boxno = a.integer(aBoxno) - 1;
    boxstat = a.cut(aBox, 1);
    for (int i = 1; i <= 5; ++i)
        mdrno[i] = a.integer(aMdrno1 + i - 1);
    if (despno.isEmpty())
        despno = QString::number(drno).left(5);
    if (despno2.isEmpty())
        despno2 = QString::number(drno2).left(5);
    remoteId = a.cut(aRemoteId, 20);
    remoteSite = a.cut(aRemoteSite, 20);
    userno = a.cut(aUserno, 20);
    cref1 = a.cut(aCref1, 20);
    cref2 = a.cut(aCref2, 20);
    caller = a.cut(aCaller, 20);
    despnote = a.cut(aDespnote, 60);
    vehicle = a.cut(aVehicle, 10);
    tolvanCode = a.cut(aTolvan, 10);
    tolvanLSC = a.cut(aTolvanlsc, 10);
    todepot = a.cut(aToDepot, 10);
    connote = a.cut(aConnote, 30);
    podname = a.cut(aPodname, 50);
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
    client = a.trimmed(aClient, 20);
    CustName = a.trimmed(aCname, 20);
    fromsub = a.trimmed(aFroms, 30);
    tosub = a.trimmed(aTos, 30);
    frs = a.integer(aPu);
    tos = a.integer(aDp);
    frp = a.integer(aFromp);
    top = a.integer(aTop);
    fpcode = a.cut(aFromp, 5);
    tpcode = a.cut(aTop, 5);
    fstate = a.cut(aFromstate, 5);
    tstate = a.cut(aTostate, 5);
    rate = a.trimmed(aServ, 10);
    basis = a.trimmed(aBasis, 3);
    mandws = a.integer(aMandws);
    mandwf = a.integer(aMandwf);
    for (int i = 1; i <= 5; ++i)
        extra[i] = a.trimmed(aServ0 + i - 1, 10);
    pickupbat = a.trimmed(aPickupbat, 1);
    deliverbat = a.trimmed(aDeliverbat, 1);

    timesup = std::min(a.integer(aTimesup), 1000);
    delay = std::max(a.integer(aDelay), 0);
    fname = a.cut(aFname, 31);
    faddr = a.cut(aFaddr, 31);
    finstr = a.cut(aFinstr, 91);
    tname = a.cut(aTname, 31);
    taddr = a.cut(aTaddr, 31);
    tinstr = a.cut(aTinstr, 91);
    bflags = a.trimmed(aBflags, 20);
    isCosted = bflags.contains(QLatin1Char('o'));
    isProjectJob = bflags.contains(QLatin1Char('J'));
    lineinfo = a.trimmed(aLineinfo, 40);
    remotebook = a.integer(aRemotebook);
    qty = a.integer(aQty);

    chg = cents(a, aChg);
    pay = cents(a, aPay);
    pcs = a.integer(aPcs);
    wgt = a.integer(aWgt);
    dwgt = int(std::floor(a.real(aDwgt)));
    vol = a.real(aVol);
    sd[1] = a.integer(aSd1);
    sd[2] = a.integer(aSd2);
    sd[3] = a.integer(aSd3);
    sms = a.cut(aSms, 20);
    dg = a.cut(aDg, 20);
    wtpu = a.integer(aWtpu);
    wtdel = a.integer(aWtdel);
    baseCost = pay;
    nettCost = baseCost + cents(a, aDlevy);
    baseCharge = cents(a, aBaseCharge);
    brand = a.string(aBrand);
    nettCharge = chg + cents(a, aLevy);

    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (XMLNameIs(child, "asset")) {
            if (const auto asset = listref::GetAsset(XMLGetNodeInteger(child, "id")))
                assets.push_back(*asset);
        } else {
            stops.push_back(TListJobStop::FromElement(child, company));
        }
    }

    advanced = a.integer(aAdv) == 1;
    mobstat = a.character(aMstat);

    ReService();
    pri = a.boolean(aPri);
    highlight = a.boolean(aHlght);
    colour = rowColour(a.string(aColour));

    mins = dueMinute(*this);
    pmins = 0;
}

void TListJob::ReService()
{
    svc = listref::HighlightService(rate);
    for (int i = 1; !svc && i <= 5; ++i)
        svc = listref::HighlightService(extra[i]);
    veh = listref::HighlightVehicle(vehicle);
}

void TListJob::Assign(const TListJob &d)
{
    fromsystem = d.fromsystem;
    drno = d.drno;
    drno2 = d.drno2;
    despno = d.despno;
    despno2 = d.despno2;
    mdrno = d.mdrno;
    time = d.time;
    time_ap = d.time_ap;
    time_p = d.time_p;
    time_b = d.time_b;
    time_a = d.time_a;
    time_c = d.time_c;
    time_mc = d.time_mc;
    time_pod = d.time_pod;
    mins = d.mins;
    book = d.book;
    bday = d.bday;
    qty = d.qty;
    pcs = d.pcs;
    wgt = d.wgt;
    dwgt = d.dwgt;
    vol = d.vol;
    timesup = d.timesup;
    delay = d.delay;
    fromsub = d.fromsub;
    tosub = d.tosub;
    frp = d.frp;
    top = d.top;
    frs = d.frs;
    tos = d.tos;
    client = d.client;
    CustName = d.CustName;
    rate = d.rate;
    basis = d.basis;
    extra = d.extra;
    bflags = d.bflags;
    isCosted = d.isCosted;
    pri = d.pri;
    highlight = d.highlight;
    sa = d.sa;
    servarea = d.servarea;
    colour = d.colour;
    company = d.company;
    fname = d.fname;
    faddr = d.faddr;
    finstr = d.finstr;
    tname = d.tname;
    taddr = d.taddr;
    tinstr = d.tinstr;
    visible = d.visible;
    handled = d.handled;
    vehicle = d.vehicle;
    tolvanCode = d.tolvanCode;
    tolvanLSC = d.tolvanLSC;
    todepot = d.todepot;
    despnote = d.despnote;
    remoteId = d.remoteId;
    connote = d.connote;
    remoteSite = d.remoteSite;
    svc = d.svc;
    veh = d.veh;
    mobstat = d.mobstat;
    advanced = d.advanced;
    invoiced = d.invoiced;
    paid = d.paid;
    hasExtendedNote = d.hasExtendedNote;
    boxno = d.boxno;
    boxstat = d.boxstat;
    cref1 = d.cref1;
    cref2 = d.cref2;
    caller = d.caller;
    userno = d.userno;
    mandws = d.mandws;
    mandwf = d.mandwf;
    sms = d.sms;
    dg = d.dg;
    chg = d.chg;
    pay = d.pay;
    brand = d.brand;
    pickupbat = d.pickupbat;
    deliverbat = d.deliverbat;
    sd = d.sd;
    podname = d.podname;
    manid = d.manid;
    manseq = d.manseq;
    mandist = d.mandist;
    mantime = d.mantime;
    stopName = d.stopName;
    stopadd1 = d.stopadd1;
    stopadd2 = d.stopadd2;
    isStop = d.isStop;
    wtpu = d.wtpu;
    wtdel = d.wtdel;
    baseCost = d.baseCost;
    nettCost = d.nettCost;
    baseCharge = d.baseCharge;
    nettCharge = d.nettCharge;
    stops = d.stops;
    assets = d.assets;
}

void TListJob::Update(const TListJob &n)
{
    Assign(n);
    isProjectJob = n.isProjectJob;
    fpcode = n.fpcode;
    fstate = n.fstate;
    tpcode = n.tpcode;
    tstate = n.tstate;
    lineinfo = n.lineinfo;
    remotebook = n.remotebook;
    pmins = n.pmins;
}

bool JobCountsForDriver(const TListJob &job)
{
    return job.mobstat != QLatin1Char('F') && job.boxstat != QLatin1String("B");
}
