/*
 * Applies the driver items pushed by the server, and the changes of the job list, to the driver
 * records, then passes the result to the driver listeners, the map and the available-driver
 * displays. A push handler finds the record by the number in the item and ignores an item whose
 * driver has none. The vacant, pay, last-message and despatch lists can be sent again whole: what
 * they held that did not come between lcStart and lcFinish is let go. Job changes come in through
 * DriverListJobHandler, which updates the index of allocated jobs first, then the driver's job
 * count and heading, and tells the drivers concerned last.
 */
#include "jobs/DriverListHandlers.h"

#include "jobs/FieldText.h"
#include "jobs/LateCounts.h"
#include "jobs/LateRules.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/ListRefData.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"


#include <pugixml.hpp>

namespace {

TdriverDetails *driverOf(const pugi::xml_node &e, const char *attribute)
{
    // Null when no record has that number, so the result is tested before use.
    return GetDriverDetails(XMLGetNodeInteger(e, attribute));
}

bool onServerDay(const QDateTime &t)
{
    // Compares dates, not age: at 00:01 an update from 23:59 is already out. An invalid time is
    // never on the day.
    return t.isValid() && t.date() == GetTimeNow().date();
}

// The driver's marker on the map, when the map is open.
void showDriverOnMap(const TdriverDetails &d)
{
    if (!listhooks::mapOpen())
        return;
    // Comes before the position and day tests, so that a driver who logged off loses his marker
    // even when his last update is from an earlier day.
    if (d.drloggedon == dsLoggedOff) {
        listhooks::deleteDriver(d.drNumber);
        return;
    }
    // A latitude of 0 counts as no position. With none, or with one from another day, the marker
    // is left as it stands, neither moved nor removed.
    if (d.drlat == 0 || !onServerDay(d.drUpdated))
        return;
    if (listhooks::showAllDrivers() || IsOnMyChannel(d.drNumber))
        listhooks::setDriverLocation(d.drNumber, d.drlat, d.drlong, d.drname, d.drgpsupdated, d.drJobs == 0);
    else
        listhooks::deleteDriver(d.drNumber);
}

void refreshAvailable()
{
    // Hands the last count on again, for changes that leave the despatch lists as they are; where
    // those lists change, CountVisible counts afresh.
    listhooks::refreshAvailableDrivers(listhooks::lastDriverCount());
}

bool isAllocated(const TListJob &j)
{
    // Both are needed: a job that names a driver but has no valid time_a does not count as
    // allocated to him.
    return j.drno != 0 && j.time_a.isValid();
}

// Sets the field, noting whether that changed it.
template <class T, class V>
void takeValue(T &field, const V &value, bool &changed)
{
    // An equal value leaves the flag alone and nothing sets it back to false, so one flag can
    // gather the outcome of a whole run of calls.
    if (field == value)
        return;
    field = value;
    changed = true;
}

QString mydrvsKey(int drno)
{
    // Pads to four digits, so 57 becomes "0057". Adding, removing and looking up on the despatch
    // lists must all use this form; toInt turns it back into the number.
    return QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
}

// lcStart and lcFinish of a list whose refresh is the whole list: the keys it
// held that a refresh ran to its end without sending (they have left the
// server meanwhile), no longer held; none otherwise.
QList<quint64> unsentAtEnd(TDriverListHandler::WholeList &list, int func, const pugi::xml_node &item)
{
    QList<quint64> gone;
    if (func == lcStart) {
        list.refresh.start();
    } else if (func == lcFinish) {
        // Without an item the connection was lost, and finish is told so. Only a set of sent keys
        // lets anything go: with 12, 15 and 20 held and 12 and 20 sent, 15 is returned.
        if (const auto sent = list.refresh.finish(bool(item)))
            for (quint64 key : std::as_const(list.held))
                if (!sent->contains(key))
                    gone << key;
        // Removed in a loop of its own, because the one above is still walking list.held.
        for (quint64 key : std::as_const(gone))
            list.held.remove(key);
    }
    return gone;
}

void keepDriverItem(TDriverListHandler::WholeList &list, int drno)
{
    // Both entries are needed: held lets a later refresh notice that the driver was not sent, and
    // sent keeps him from being dropped at the end of the running one.
    list.held.insert(quint64(drno));
    list.refresh.sent(quint64(drno));
}

}

// ---- "drloc" ---------------------------------------------------------------------

void driverListHandler(int func, const pugi::xml_node &item, int)
{
    if (func != lcInsert)
        return;
    const pugi::xml_node e = XMLFindChild(item, "drloc");
    TdriverDetails *d = driverOf(e, "drno");
    if (!d)
        return;
    bool changed = false;

    const int status = XMLGetNodeInteger(e, "status");
    // A status outside these states is ignored and the driver keeps the one he has; the rest of
    // the item is still taken.
    const bool knownState = (status >= dsPickup && status <= dsHolding) || status == dsHeadingTo;
    // With the preference off, a driver whose drmobid is blank keeps his state whatever the push
    // says.
    if (status != d->drloggedon && knownState &&
        (PrefLogOffNonMobileDrivers || !d->drmobid.trimmed().isEmpty())) {
        d->drloggedon = status;
        changed = true;
    }

    // Every value the push brings may show somewhere (the vacant cars' free
    // time, a heading's suburbs, the map colour): any of them changing is a change.
    const QString oldFrom = d->drfromsub;
    takeValue(d->drfromsub, XMLGetNodeString(e, "lastsub"), changed);
    takeValue(d->drfromsubno, XMLGetNodeInteger(e, "lastsubno"), changed);
    takeValue(d->drfromsubcomp, XMLGetNodeInteger(e, "company"), changed);
    // Must follow the two lines above, as the abbreviation is looked up from the company and
    // suburb number just taken.
    takeValue(d->drFromSubAbbrev, FieldText(listref::SuburbAbbrev(d->drfromsubcomp, d->drfromsubno), 20), changed);
    takeValue(d->droverridecolour, FieldText(XMLGetNodeString(e, "colour"), 20), changed);
    // A suburb name that differs only in case does not refresh the displays, though it still
    // counts as a change for the listeners.
    if (oldFrom.compare(d->drfromsub, Qt::CaseInsensitive) != 0)
        refreshAvailable();

    takeValue(d->drlocation, XMLGetNodeString(e, "name"), changed);
    takeValue(d->drgpslocation, XMLGetNodeString(e, "gpsname"), changed);
    // The number is checked before it is used as the index. The start time is kept outside the
    // record and does not count as a change.
    if (const QDateTime started = XMLGetNodeDateTime(e, "started"); started.isValid() && IsDriverNumber(d->drNumber))
        driverCounterStart[d->drNumber] = started;
    // An item without a valid time leaves the earlier times standing, and the day tests below then
    // go by those.
    if (const QDateTime updated = XMLGetNodeDateTime(e, "updated"); updated.isValid()) {
        takeValue(d->drUpdated, updated, changed);
        takeValue(d->drgpsupdated, updated, changed);
    }

    takeValue(d->drlong, XMLGetNodeDouble(e, "long"), changed);
    takeValue(d->drlat, XMLGetNodeDouble(e, "lat"), changed);
    takeValue(d->drBreak, XMLGetNodeInteger(e, "totalbreaks"), changed);
    takeValue(d->drBreakStart, XMLGetNodeDateTime(e, "startbreak"), changed);

    showDriverOnMap(*d);
    // Values from another day are stored all the same, but the listeners are not told of them.
    if (changed && onServerDay(d->drUpdated))
        dlHandler->NotifyDriverChanged(d);
}

// ---- "drvac" ---------------------------------------------------------------------

namespace {

// The driver no longer stands clear.
void vacantLeft(TdriverDetails *d)
{
    dlHandler->vacantList.held.remove(quint64(d->drNumber));
    // Only a driver still shown as clear falls back to dsLocation; a state he was given in the
    // meantime stays.
    if (d->drloggedon == dsClear) {
        d->drloggedon = dsLocation;
        dlHandler->NotifyDriverChanged(d);
    }
}

}

void driverListVacHandler(int func, const pugi::xml_node &item, int)
{
    if (!dlHandler)
        return;
    // Runs before the test of func, since it needs to see lcStart and lcFinish, which that test
    // turns away.
    for (quint64 drno : unsentAtEnd(dlHandler->vacantList, func, item))
        if (TdriverDetails *d = GetDriverDetails(int(drno)))
            vacantLeft(d);
    if (func != lcInsert && func != lcDelete)
        return;
    const pugi::xml_node e = XMLFindChild(item, "drvac");
    TdriverDetails *d = driverOf(e, "drno");
    if (!d)
        return;
    if (func == lcInsert) {
        keepDriverItem(dlHandler->vacantList, d->drNumber);
        d->drlocation = XMLGetNodeString(e, "suburb");
        d->drClearSub = XMLGetNodeInteger(e, "subno");
        d->drClearComp = XMLGetNodeInteger(e, "comp");
        d->drClearTime = XMLGetNodeDateTime(e, "updated");
        // A logged-off driver stays logged off: his clear suburb and time are stored, but being on
        // the vacant list does not log him on.
        if (d->drloggedon != dsLoggedOff)
            d->drloggedon = dsClear;
        dlHandler->NotifyDriverChanged(d);
    } else {
        vacantLeft(d);
    }
}

// ---- "counter" ---------------------------------------------------------------------

namespace {

// The driver details show his pay, the driver list's earnings view too.
void setPay(TdriverDetails *d, Currency pay, int documents)
{
    bool changed = false;
    takeValue(d->drPay, pay, changed);
    takeValue(d->drDocCount, documents, changed);
    if (changed)
        dlHandler->NotifyDriverChanged(d);
}

}

void driverListPayHandler(int func, const pugi::xml_node &item, int)
{
    if (!dlHandler)
        return;
    // A counter the server no longer has counts nothing, as on a console
    // that never had it.
    for (quint64 drno : unsentAtEnd(dlHandler->payList, func, item))
        if (TdriverDetails *d = GetDriverDetails(int(drno)))
            setPay(d, Currency(), 0);
    if (func != lcInsert)
        return;
    for (pugi::xml_node c = XMLFindChild(item, "counter"); c; c = XMLNextSibling(c, "counter")) {
        // Only the first counter of kind 6 is taken. The return below ends the loop there, even
        // when its driver has no record.
        if (XMLGetNodeInteger(c, "kind") != 6)
            continue;
        if (TdriverDetails *d = driverOf(c, "id")) {
            keepDriverItem(dlHandler->payList, d->drNumber);
            setPay(d, XMLGetNodeCurrency(c, "count2"), XMLGetNodeInteger(c, "count1"));
        }
        return;
    }
}

// ---- "mydrvs" ------------------------------------------------------------------------

namespace {

quint64 despatchListKey(int list, int drno)
{
    // The list goes in the upper 32 bits and the driver in the lower, so the same driver on two
    // lists has two keys: list 2 and driver 57 give 8589934649. The casts to quint32 keep a
    // negative number from spilling into the other half.
    return (quint64(quint32(list)) << 32) | quint32(drno);
}

// Takes the driver off despatch list n; false when the list did not hold him.
bool leaveDespatchList(int n, int drno)
{
    const QString key = mydrvsKey(drno);
    // False tells the caller that nothing changed, so it need not refresh the displays.
    if (!dlHandler->ChannelRemove(n, key))
        return false;
    // Still on another of the despatcher's lists: still his driver.
    if (TdriverDetails *d = GetDriverDetails(drno))
        d->visible = dlHandler->AnyChannelHolds(key);
    return true;
}

}

void driverMyDrvsHandler(int func, const pugi::xml_node &item, int)
{
    if (!dlHandler)
        return;
    switch (func) {
    case lcInsert: {
        TdriverDetails *d = driverOf(item, "id");
        const int n = XMLGetNodeInteger(item, "subid");
        if (!d)
            return;
        // A list number outside 0 to ChannelCount - 1 puts the driver on no list and hides him,
        // even if another list still holds him.
        if (n < 0 || n >= TDriverListHandler::ChannelCount) {
            d->visible = false;
            return;
        }
        dlHandler->ChannelAdd(n, mydrvsKey(d->drNumber));
        dlHandler->despatchListRefresh.sent(despatchListKey(n, d->drNumber));
        d->visible = true;
        // During a refresh the count waits for lcFinish, which refreshes the displays once for all
        // the inserts. The flag is shared with the other handlers here, so their refreshes hold it
        // back too.
        if (!refreshing)
            listhooks::refreshAvailableDrivers(dlHandler->CountVisible());
        break;
    }
    case lcDelete:
        if (leaveDespatchList(XMLGetNodeInteger(item, "subid"), XMLGetNodeInteger(item, "id")))
            listhooks::refreshAvailableDrivers(dlHandler->CountVisible());
        break;
    case lcClear:
        dlHandler->ClearChannels();
        listhooks::refreshAvailableDrivers(0);
        break;
    case lcStart:
        dlHandler->despatchListRefresh.start();
        refreshing = true;
        break;
    case lcFinish: {
        // Called before the item is tested, so that the refresh is also closed when the connection
        // was lost.
        const auto sent = dlHandler->despatchListRefresh.finish(bool(item));
        if (!item)
            return; // the connection was lost, not a refresh ended
        // Drivers the server took off a list meanwhile leave it (the
        // available drivers are refreshed just below).
        for (int n = 0; sent && n < TDriverListHandler::ChannelCount; ++n)
            for (const QString &key : dlHandler->Channel(n))
                if (!sent->contains(despatchListKey(n, key.toInt())))
                    leaveDespatchList(n, key.toInt());
        refreshing = false;
        listhooks::refreshAvailableDrivers(dlHandler->CountVisible());
        listhooks::afterDriversHaveLoaded();
        break;
    }
    default:
        break;
    }
}

// ---- "lastmess" ----------------------------------------------------------------------

void driverMyDrvsLastMessHandler(int func, const pugi::xml_node &item, int)
{
    if (!dlHandler)
        return;
    for (quint64 drno : unsentAtEnd(dlHandler->messageList, func, item)) {
        if (TdriverDetails *d = GetDriverDetails(int(drno))) {
            d->drLastMessage.clear();
            d->drLastMessageTime = QDateTime();
        }
    }
    if (func == lcStart) {
        refreshing = true;
        return;
    }
    if (func != lcInsert)
        return;
    if (TdriverDetails *d = driverOf(item, "id")) {
        keepDriverItem(dlHandler->messageList, d->drNumber);
        // The driver's number stands on the item itself, the message and its time on the first
        // element inside it.
        const pugi::xml_node m = XMLFirstElement(item);
        d->drLastMessage = XMLGetNodeString(m, "msg");
        d->drLastMessageTime = XMLGetNodeDateTime(m, "timestamp");
    }
}

// ---- "driver" ----------------------------------------------------------------------

void driverMobileHandler(int func, const pugi::xml_node &item, int)
{
    if (func == lcStart || func == lcFinish) {
        refreshing = func == lcStart;
        return;
    }
    if (func != lcInsert)
        return;
    const pugi::xml_node e = XMLFirstElement(item);
    TdriverDetails *d = driverOf(e, "number");
    if (!d)
        return;
    const int lon = XMLGetNodeInteger(e, "lon");
    bool changed = false;
    // Only the step between logged off and logged on is taken from here: a driver who is, say,
    // dsClear keeps that state when lon is 1. Values other than 0 and 1 change nothing.
    if (lon == 0 && d->drloggedon != dsLoggedOff) {
        d->drloggedon = dsLoggedOff;
        changed = true;
    } else if (lon == 1 && d->drloggedon == dsLoggedOff) {
        d->drloggedon = dsLoggedon;
        changed = true;
    }
    if (changed) {
        showDriverOnMap(*d);
        refreshAvailable();
        // The panels showing his state (his vacant car first) hear of it as of any other state.
        dlHandler->NotifyDriverChanged(d);
    }
}

// ---- "drrego" ----------------------------------------------------------------------

void driverRegoHandler(int func, const pugi::xml_node &item, int)
{
    if (func == lcStart || func == lcFinish) {
        refreshing = func == lcStart;
        return;
    }
    if (func != lcInsert)
        return;
    const pugi::xml_node e = XMLFirstElement(item);
    if (TdriverDetails *d = driverOf(e, "number")) {
        bool changed = false;
        takeValue(d->drtrego, FieldText(XMLGetNodeString(e, "trego"), 10), changed);
        takeValue(d->drrego, FieldText(XMLGetNodeString(e, "rego"), 10), changed);
        if (changed)
            dlHandler->NotifyDriverChanged(d);
    }
}

// ---- the driver file read again ----------------------------------------------------------

void DriversReloaded(const std::vector<TdriverDetails *> &gone)
{
    if (!dlHandler)
        return;
    // A driver whose number is found among the records now keeps his marker. The records in gone
    // are read here, so they must still exist during this call.
    for (const TdriverDetails *d : gone)
        if (!GetDriverDetails(d->drNumber) && listhooks::mapOpen())
            listhooks::deleteDriver(d->drNumber);
    for (const auto &d : dlHandler->driverList()) {
        showDriverOnMap(*d);
        dlHandler->NotifyDriverChanged(d.get());
    }
    listhooks::refreshAvailableDrivers(dlHandler->CountVisible());
}

// ---- the job listener ------------------------------------------------------------------

namespace {

// Sets r to the driver whose heading is to be worked out again; r stays as it was when the job is
// not allocated or its driver has no record.
void addAllocated(TListJob &job, TdriverDetails *&r)
{
    if (!isAllocated(job))
        return;
    // The job is indexed even when its driver has no record, so a later change or delete still
    // finds it.
    dlHandler->AddDriverJob(job.drno, job.book, job.bday);
    if (TdriverDetails *d = GetDriverDetails(job.drno)) {
        if (JobCountsForDriver(job))
            ++d->drJobs;
        // At 1 he may just have taken his first job and so be no longer free.
        if (d->drJobs == 1)
            refreshAvailable();
        r = d;
    }
}

// Compares the job with its index entry and takes one of four ways: no entry yet, same driver,
// another driver, or no longer allocated.
void modifyAllocated(TListJob &job, TdriverDetails *&r)
{
    TDriverJob *e = dlHandler->FindDriverJob(job.book, job.bday);
    if (!e) {
        addAllocated(job, r);
        return;
    }
    // Taken from the entry, since the job may already name the new driver.
    TdriverDetails *old = GetDriverDetails(e->drno);
    if (isAllocated(job) && job.drno == e->drno) {
        if (old) {
            old->CountCompleteJobs(nullptr);
            if (old->drJobs == 0)
                refreshAvailable();
        }
        r = old;
    } else if (isAllocated(job)) {
        bool refresh = false;
        if (old) {
            // The old driver is recounted with the entry passed in, before it moves; the new one
            // is recounted after it has moved to him. The displays are refreshed at most once,
            // when the old driver is left with 0 jobs or the new one stands at 1.
            old->CountCompleteJobs(e);
            refresh = old->drJobs == 0;
        }
        dlHandler->MoveDriverJob(e, job.drno);
        TdriverDetails *now = GetDriverDetails(job.drno);
        if (now) {
            now->CountCompleteJobs(nullptr);
            refresh = refresh || now->drJobs == 1;
        }
        if (refresh)
            refreshAvailable();
        r = now;
    } else {
        if (old) {
            // The entry is used for the count and so may only be removed afterwards. The driver
            // goes back in r, as losing the job can change where he heads.
            old->CountCompleteJobs(e);
            if (old->drJobs == 0)
                refreshAvailable();
        }
        dlHandler->RemoveDriverJob(job.book, job.bday);
        r = old;
    }
}

// What a job change may alter of a driver, as the panels show it: his job
// count and where he comes from and heads to.
struct JobFigures {
    // Null for a job without a known driver; changed() is then false and nobody is told.
    TdriverDetails *d = nullptr;
    int jobs = 0, fromsubno = 0, tosubno = 0;
    QString fromsub, tosub, tostate, toabbrev;

    explicit JobFigures(TdriverDetails *driver) : d(driver)
    {
        if (!d)
            return;
        jobs = d->drJobs;
        fromsubno = d->drfromsubno;
        tosubno = d->drtosubno;
        fromsub = d->drfromsub;
        tosub = d->drtosub;
        tostate = d->drtostate;
        toabbrev = d->drToSubAbbrev;
    }
    bool changed() const
    {
        return d && (jobs != d->drJobs || fromsubno != d->drfromsubno || tosubno != d->drtosubno || fromsub != d->drfromsub
                     || tosub != d->drtosub || tostate != d->drtostate || toabbrev != d->drToSubAbbrev);
    }
};

}

// Notes the figures of the drivers concerned, applies the change to the index and the counts,
// works out the heading again, and only then compares and tells.
void DriverListJobHandler(int action, int book, int bday, TListJob *item)
{
    if (!dlHandler)
        return;
    if (action != lcDelete && action != lcClear && !item)
        return;
    // Stands before the returns below, so the late counts also hear of a job that the index does
    // not hold.
    if (action == lcClear)
        latecounts::JobsCleared();
    else if (action == lcInsert || action == lcModify || action == lcDelete)
        latecounts::JobChanged(book, bday);
    // The driver the job counted for and the one it names now: whichever of
    // them this change alters is told, as a pushed driver change would be.
    const TDriverJob *held = action == lcClear ? nullptr : dlHandler->FindDriverJob(book, bday);
    // Must be taken before the switch, which alters the records and may remove the entry held
    // points to.
    const JobFigures before(held ? GetDriverDetails(held->drno) : nullptr);
    // Filled only when the job names another driver than the entry, so nobody is told twice. For a
    // job going from driver 12 to 15, before holds 12 and beforeNew 15, and each is told if his
    // figures changed.
    const JobFigures beforeNew(item && (!held || item->drno != held->drno) ? GetDriverDetails(item->drno) : nullptr);
    const auto tell = [&] {
        for (const JobFigures *f : {&before, &beforeNew})
            if (f->changed())
                dlHandler->NotifyDriverChanged(f->d);
    };
    TdriverDetails *r = nullptr;
    TListJob *job = item;
    switch (action) {
    case lcInsert:
        if (dlHandler->FindDriverJob(book, bday))
            modifyAllocated(*item, r); // one entry per key
        else
            addAllocated(*item, r);
        break;
    case lcModify:
        modifyAllocated(*item, r);
        break;
    case lcDelete: {
        const TDriverJob *e = held;
        if (!e)
            return;
        job = e->lj(); // still held while its delete is told
        if (job && job->drno > 0 && job->time_a.isValid()) {
            if (TdriverDetails *d = GetDriverDetails(job->drno)) {
                if (job->time_c.isValid()) {
                    d->drfromsub = job->fromsub;
                    d->drfromsubno = job->frs;
                }
                d->CountCompleteJobs(e);
                if (d->drJobs == 0)
                    refreshAvailable();
                r = d;
            }
        }
        // Comes last, since e is used up to here; the job it led to is still needed for the
        // heading below.
        dlHandler->RemoveDriverJob(book, bday);
        break;
    }
    case lcClear:
        dlHandler->ClearDriverJobs();
        return;
    default:
        return;
    }
    if (r)
        RefigureDriversFromToSuburb(r, job);
    // Comes after the heading is worked out, so that one notice covers both the job count and the
    // suburbs.
    tell();
}

// ---- where drivers head, and lateness ------------------------------------------------------

namespace {

void headTo(TdriverDetails &d, const TListJob &j)
{
    // With stops the last one is the destination, otherwise the job's own suburb. The state and
    // the company are the job's in both cases.
    if (!j.stops.empty()) {
        d.drtosub = j.stops.back().sub;
        d.drtosubno = j.stops.back().subno;
    } else {
        d.drtosub = j.tosub;
        d.drtosubno = j.tos;
    }
    d.drtostate = j.tstate;
    d.drToSubAbbrev = FieldText(listref::SuburbAbbrev(j.company, d.drtosubno), 20);
}

}

void RefigureDriversFromToSuburb(TdriverDetails *driver, const TListJob *job)
{
    if (!driver || !dlHandler)
        return;
    const QString old = driver->drtosub;
    QDateTime latest;
    // The latest time_a wins, and of two equal times the first found: with jobs at 09:10 and 09:40
    // the 09:40 one is used. An entry is passed over if its job is gone, no longer allocated or
    // now another driver's. When no job qualifies, the old heading stays.
    for (const TDriverJob *e : dlHandler->DriverJobsOf(driver->drNumber)) {
        const TListJob *j = e->lj();
        if (j && isAllocated(*j) && j->drno == driver->drNumber && (!latest.isValid() || j->time_a > latest)) {
            latest = j->time_a;
            headTo(*driver, *j);
        }
    }
    // The job is weighed separately because the index may not hold it: on a delete it has just
    // been removed, yet it still sets the heading if it is his and later than the rest.
    const bool jobIsHis = job && isAllocated(*job) && job->drno == driver->drNumber;
    if (jobIsHis && (!latest.isValid() || job->time_a > latest))
        headTo(*driver, *job);
    if (old.compare(driver->drtosub, Qt::CaseInsensitive) != 0)
        listhooks::refreshAvailableDrivers(jobIsHis ? listhooks::lastDriverCount() : dlHandler->CountVisible());
}

void CalcLateJob(const TListJob &job)
{
    TdriverDetails *d = GetDriverDetails(job.drno);
    if (!d)
        return;
    // Adds to the driver's counts without clearing them, so they must be set to zero before a new
    // round; a second call for the same job counts it twice.
    const laterules::LateMarks m = laterules::MarksAt(laterules::LateTimesOf(job), GetTimeNowMSecs());
    d->drlatep += int(m.latePickup);
    d->drlatedrop += int(m.lateDrop);
    d->drlateishp += int(m.lateish);
}

void RefigureLateCounts()
{
    latecounts::Refigure();
}
