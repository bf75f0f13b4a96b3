/*
 * Keeps the active and completed job lists in step with the items the server pushes and tells
 * listeners about inserts, changes and deletions. A pushed item is read into a Pending, queued,
 * and applied by Drain one at a time, so that an item arriving while listeners run waits its turn.
 * Applying it changes the list and its key index together with the driver counters or the
 * completed charges. Keys sent between a start and a finish let the finish delete what a refresh
 * left out. Pointers to held jobs last until the job is deleted or its list cleared.
 */
#include "jobs/TJobListHandler.h"

#include "jobs/ElementAttributes.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/ListRefData.h"
#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <tuple>
#include <utility>

std::array<QDateTime, MaxDriverNumber + 1> driverCounterStart;
std::array<QDateTime, MaxDriverNumber + 1> dlFirstAction;
TJobListHandler *jlHandler = nullptr;

void ReserviceHeldJobs()
{
    if (jlHandler)
        jlHandler->ReserviceJobs();
}

void InitJobListHandler()
{
    delete jlHandler;
    jlHandler = new TJobListHandler;
    // Reloaded preferences bring new highlight rules for every held job.
    preferenceHooks().reserviceJobs = ReserviceHeldJobs;
    // KeepEarliest only moves a time back, so times from an earlier load must be emptied here or
    // they would win over later ones.
    driverCounterStart.fill(QDateTime());
    dlFirstAction.fill(QDateTime());
}

namespace {

void KeepEarliest(QDateTime &slot, const QDateTime &t)
{
    // t must be valid; the callers test that first. With 08:40 held, 07:55 replaces it and 09:10
    // changes nothing.
    if (!slot.isValid() || slot > t)
        slot = t;
}

// The job element of a pushed item.
pugi::xml_node JobElement(const pugi::xml_node &item)
{
    return XMLFirstElement(item);
}

ScannedElement JobElement(const ScannedElement &item)
{
    return item.firstChild();
}

// The key of a deleted job.
std::pair<int, int> BookAndDayOf(const pugi::xml_node &job)
{
    return {XMLGetNodeInteger(job, "book"), XMLGetNodeInteger(job, "bday")};
}

std::pair<int, int> BookAndDayOf(const ScannedElement &job)
{
    if (!job)
        return {0, 0};
    // Static, so the names are set up once and not for each deleted job.
    static const AttributeNames names{"book", "bday"};
    const ElementAttributes a(job, names);
    return {a.integer(0), a.integer(1)};
}

}

// Indexed directly by driver number, hence one row more than the highest number.
TJobListHandler::TJobListHandler() : m_counters(MaxDriverNumber + 1, std::array<int, 4>{}) {}

TJobListHandler::~TJobListHandler() = default;

quint64 TJobListHandler::Key(int book, int bday)
{
    // The job number fills the upper 32 bits and the day the lower: book 1, bday 2 gives
    // 4294967298. Going through quint32 keeps a negative day's sign bits out of the upper half.
    return (quint64(quint32(book)) << 32) | quint32(bday);
}

TJobListHandler::Held *TJobListHandler::Find(const JobList &list, int book, int bday)
{
    // Append leaves such keys out of the index, so these jobs are in the list but cannot be found
    // by key.
    if (!Indexable(book, bday))
        return nullptr;
    const auto it = list.index.constFind(Key(book, bday));
    // The index stores list iterators, and a list node does not move when others come or go, so
    // the pointer holds until this entry is erased.
    return it == list.index.cend() ? nullptr : &*it.value();
}

TListJob *TJobListHandler::GetActiveJob(int book, int bday) const
{
    Held *h = Find(m_active, book, bday);
    return h ? &h->job : nullptr;
}

TListJob *TJobListHandler::GetCompletedJob(int book, int bday) const
{
    Held *h = Find(m_completed, book, bday);
    return h ? &h->job : nullptr;
}

TListJob *TJobListHandler::GetJob(int book, int bday) const
{
    // A job held in both lists is answered from the active one.
    if (TListJob *j = GetActiveJob(book, bday))
        return j;
    return GetCompletedJob(book, bday);
}

std::optional<TListJob> TJobListHandler::CopyJob(int book, int bday) const
{
    // The copy outlives a deletion or clear of the held job, unlike the pointers the other
    // look-ups give.
    if (const TListJob *j = GetJob(book, bday))
        return *j;
    return std::nullopt;
}

void TJobListHandler::ForEachActiveJob(const std::function<void(TListJob &)> &fn)
{
    // fn must not cause a pushed item to be applied: a deletion could free the node the loop
    // stands on.
    for (Held &h : m_active.jobs)
        fn(h.job);
}

void TJobListHandler::ForEachCompletedJob(const std::function<void(TListJob &)> &fn)
{
    for (Held &h : m_completed.jobs)
        fn(h.job);
}

const TListJob *TJobListHandler::FindActiveJob(int book, int bday) const
{
    return GetActiveJob(book, bday);
}

const TListJob *TJobListHandler::FindCompletedJob(int book, int bday) const
{
    return GetCompletedJob(book, bday);
}

void TJobListHandler::ForEachActiveJob(const std::function<void(const TListJob &)> &fn) const
{
    for (const Held &h : m_active.jobs)
        fn(h.job);
}

void TJobListHandler::ForEachCompletedJob(const std::function<void(const TListJob &)> &fn) const
{
    for (const Held &h : m_completed.jobs)
        fn(h.job);
}

// ---- listeners -------------------------------------------------------------------

TJobListHandler::ListenerId TJobListHandler::AddJobListHandler(pHandler handler, bool refreshme)
{
    const ListenerId id = m_active.listeners.add(std::move(handler));
    if (refreshme)
        Replay(m_active, id, true);
    return id;
}

TJobListHandler::ListenerId TJobListHandler::AddCompletedJobListHandler(pHandler handler, bool refreshme)
{
    const ListenerId id = m_completed.listeners.add(std::move(handler));
    // This replay goes without the start and finish calls that the active list's listeners get.
    if (refreshme)
        Replay(m_completed, id, false);
    return id;
}

void TJobListHandler::Replay(JobList &list, ListenerId id, bool bracketed)
{
    // The replay walks the list while no item is applied (items arriving
    // meanwhile wait), and stops when the listener leaves.
    const bool wasApplying = m_applying;
    m_applying = true;
    auto &ls = list.listeners;
    // The new listener sees the present list as if it had just been sent: a clear, then one insert
    // for each held job. The other listeners hear nothing.
    ls.callOne(id, lcClear, 0, 0, nullptr);
    if (bracketed)
        ls.callOne(id, lcStart, 0, 0, nullptr);
    for (auto it = list.jobs.begin(); it != list.jobs.end() && ls.contains(id); ++it)
        ls.callOne(id, lcInsert, it->job.book, it->job.bday, &it->job);
    if (bracketed)
        ls.callOne(id, lcFinish, 0, 0, nullptr);
    // Put back instead of set to false: a listener may be added from inside a callback while an
    // item is being applied. Drain then returns at once and the outer loop takes the waiting
    // items; otherwise Drain applies what arrived during the replay.
    m_applying = wasApplying;
    Drain();
}

void TJobListHandler::RemoveJobListHandler(ListenerId id)
{
    m_active.listeners.remove(id);
}

void TJobListHandler::RemoveCompletedJobListHandler(ListenerId id)
{
    m_completed.listeners.remove(id);
}

// ---- pushed items -------------------------------------------------------------------

void TJobListHandler::JobListHandler(int func, const pugi::xml_node &item, int)
{
    // Other function codes are dropped. The item is read now and not when it is applied, which may
    // be later if another item is in progress.
    if (IsItem(func) || IsRefreshBracket(func))
        Enqueue(ReadItem(false, func, item));
}

void TJobListHandler::CompletedJobListHandler(int func, const pugi::xml_node &item, int)
{
    if (IsItem(func) || IsRefreshBracket(func))
        Enqueue(ReadItem(true, func, item));
}

void TJobListHandler::JobListHandler(int func, const ScannedElement &item, int)
{
    if (IsItem(func) || IsRefreshBracket(func))
        Enqueue(ReadItem(false, func, item));
}

void TJobListHandler::CompletedJobListHandler(int func, const ScannedElement &item, int)
{
    if (IsItem(func) || IsRefreshBracket(func))
        Enqueue(ReadItem(true, func, item));
}

bool TJobListHandler::IsRefreshBracket(int func)
{
    return func == lcStart || func == lcFinish;
}

bool TJobListHandler::IsItem(int func)
{
    return func == lcInsert || func == lcDelete || func == lcClear;
}

template <class Item>
TJobListHandler::Pending TJobListHandler::ReadItem(bool completed, int func, const Item &item)
{
    Pending p;
    p.completed = completed;
    p.func = func;
    if (func == lcInsert) {
        // The job is built in a list node of its own, so that Append can link that node into the
        // held list without copying the job.
        p.job.emplace_back(JobElement(item));
    } else if (func == lcDelete) {
        std::tie(p.book, p.bday) = BookAndDayOf(JobElement(item));
    } else if (func == lcFinish) {
        // Notes whether the finish came with an element; the refresh is told this when it ends.
        p.refreshed = bool(item);
    }
    return p;
}

void TJobListHandler::Enqueue(Pending p)
{
    // Even an item that can be applied at once goes through the queue, which keeps the order of
    // arrival.
    m_pending.push_back(std::move(p));
    Drain();
}

void TJobListHandler::Drain()
{
    // A nested call leaves its item to the loop already running. If a listener told of job A lets
    // a deletion of job B arrive, B is deleted after A is fully applied.
    if (m_applying)
        return;
    m_applying = true;
    while (!m_pending.empty()) {
        Pending next = std::move(m_pending.front());
        // Off the queue before Apply, whose listeners may add further items to it.
        m_pending.pop_front();
        Apply(next);
    }
    m_applying = false;
}

void TJobListHandler::Apply(Pending &p)
{
    if (p.completed)
        ApplyCompleted(p);
    else
        ApplyActive(p);
}

void TJobListHandler::ApplyActive(Pending &p)
{
    switch (p.func) {
    case lcInsert:
        // The key is read first, because InsertActive moves the job out of p.job.
        m_active.refresh.sent(Key(p.job.front().job.book, p.job.front().job.bday));
        InsertActive(p.job);
        break;
    case lcDelete: DeleteActive(p.book, p.bday); break;
    case lcClear: ClearActive(); break;
    case lcStart:
        m_active.refresh.start();
        m_active.listeners.callAll(lcStart, 0, 0, nullptr);
        break;
    case lcFinish:
        // Jobs the refresh did not send are deleted before listeners hear the finish, so the
        // deletions fall inside the bracket. With 101, 102 and 103 held and only 101 and 103 sent,
        // 102 goes. When finish returns nothing, no job is deleted.
        if (const auto sent = m_active.refresh.finish(p.refreshed))
            for (const auto &[book, bday] : Unsent(m_active, *sent))
                DeleteActive(book, bday);
        // Listeners batch around a bulk refresh; the check list follows its end.
        m_active.listeners.callAll(lcFinish, 0, 0, nullptr);
        FinishActive();
        break;
    default: break;
    }
}

void TJobListHandler::ApplyCompleted(Pending &p)
{
    switch (p.func) {
    case lcInsert:
        m_completed.refresh.sent(Key(p.job.front().job.book, p.job.front().job.bday));
        InsertCompleted(p.job);
        break;
    case lcDelete: DeleteCompleted(p.book, p.bday); break;
    case lcClear: ClearCompleted(); break;
    case lcStart:
        m_completed.refresh.start();
        m_completed.listeners.callAll(lcStart, 0, 0, nullptr);
        break;
    case lcFinish:
        // As for the active list, but each deletion also takes the job's charge off its driver's
        // total.
        if (const auto sent = m_completed.refresh.finish(p.refreshed))
            for (const auto &[book, bday] : Unsent(m_completed, *sent))
                DeleteCompleted(book, bday);
        m_completed.listeners.callAll(lcFinish, 0, 0, nullptr);
        break;
    default: break;
    }
}

std::vector<std::pair<int, int>> TJobListHandler::Unsent(const JobList &list, const QSet<quint64> &sent)
{
    // Keys first: deleting tells listeners, which may change the list.
    std::vector<std::pair<int, int>> keys;
    // Jobs without an indexable key are passed over, since a deletion by key could not find them;
    // they stay until the list is cleared.
    for (const Held &h : list.jobs)
        if (Indexable(h.job.book, h.job.bday) && !sent.contains(Key(h.job.book, h.job.bday)))
            keys.emplace_back(h.job.book, h.job.bday);
    return keys;
}

void TJobListHandler::ReleaseSpareNodes()
{
    recycling::release();
}

TJobListHandler::Held &TJobListHandler::Append(JobList &list, HeldList &node)
{
    // Relinks the node without copying the job and leaves the caller's list empty, so the job must
    // be reached through the returned reference or the list.
    list.jobs.splice(list.jobs.end(), node);
    Held &added = list.jobs.back();
    // The iterator names the node just linked in, and Erase later uses it to remove the job
    // without a search.
    if (Indexable(added.job.book, added.job.bday))
        list.index.insert(Key(added.job.book, added.job.bday), std::prev(list.jobs.end()));
    return added;
}

void TJobListHandler::Erase(JobList &list, int book, int bday)
{
    // The key must be in the index, as take would otherwise return an iterator to nothing. The
    // callers make sure with Find.
    list.jobs.erase(list.index.take(Key(book, bday)));
}

void TJobListHandler::InsertActive(HeldList &node)
{
    // Good only until the job is moved into the held one or its node is linked in; after that the
    // held entry is used.
    TListJob *n = &node.front().job;
    FixDriverTimes(*n);
    UpdateFirstAction(*n);
    // A change of day recounts everything first, so the single steps below start from the right
    // day's counters.
    CheckCounterDay();
    if (Held *h = Find(m_active, n->book, n->bday)) {
        // Taken back before Update, because Count reads the driver numbers from the job. When a
        // job moves from driver 12 to 40, 12 goes down by one and 40 up by one; after Update the
        // old driver would no longer be known.
        Count(*h, -1);
        h->job.Update(std::move(*n));
        Count(*h, +1);
        listhooks::plotJob(h->job);
        m_active.listeners.callAll(lcModify, h->job.book, h->job.bday, &h->job);
    } else {
        Held &added = Append(m_active, node);
        Count(added, +1);
        listhooks::plotJob(added.job);
        m_active.listeners.callAll(lcInsert, added.job.book, added.job.bday, &added.job);
    }
    // Last, when the list and the counters both show the change.
    listhooks::refreshDriverStatus();
}

void TJobListHandler::DeleteActive(int book, int bday)
{
    Held *h = Find(m_active, book, bday);
    if (!h)
        return;
    // The job is still held here, so a listener, which gets a null pointer, can look it up by its
    // key.
    listhooks::unPlotJob(h->job, false);
    m_active.listeners.callAll(lcDelete, book, bday, nullptr);
    // A listener may have pumped the event loop, but items wait in the
    // queue, so the entry is still the one found.
    CheckCounterDay();
    // Needs the entry's drivers and counted slot, so it must come before Erase frees them.
    Count(*h, -1);
    Erase(m_active, book, bday);
    listhooks::refreshDriverStatus();
}

void TJobListHandler::ClearActive()
{
    m_active.listeners.callAll(lcClear, 0, 0, nullptr);
    // The index holds iterators into the jobs, so it is emptied before they are freed.
    m_active.index.clear();
    m_active.jobs.clear();
    // With no jobs left the recount only zeroes the counters; the counter date is kept.
    ResetDriverCounters(m_counterDate);
}

void TJobListHandler::FinishActive()
{
    if (!PrefDespatcherCheckList)
        return;
    for (const Held &h : m_active.jobs) {
        const TListJob &j = h.job;
        // The first job that fits is enough, so the check list is shown at most once for each
        // finished refresh.
        if (j.bflags.contains(QLatin1Char('D')) && j.drno > 0 && j.time_a.isValid()) {
            listhooks::showDespatchCheckList();
            return;
        }
    }
}

void TJobListHandler::InsertCompleted(HeldList &node)
{
    TListJob *n = &node.front().job;
    FixDriverTimes(*n);
    UpdateFirstAction(*n);
    if (Held *h = Find(m_completed, n->book, n->bday)) {
        // The drivers' totals follow the held jobs, so a re-priced or
        // re-assigned completed job moves its charge.
        AddCompleted(h->job.drno, -h->job.chg);
        // Update may change both driver and charge, so the old pair had to be taken off first. A
        // job of 50 for driver 12 sent again as 60 for driver 40 takes 50 from 12 and adds 60 to
        // 40.
        h->job.Update(std::move(*n));
        AddCompleted(h->job.drno, h->job.chg);
        m_completed.listeners.callAll(lcModify, h->job.book, h->job.bday, &h->job);
    } else {
        Held &added = Append(m_completed, node);
        AddCompleted(added.job.drno, added.job.chg);
        m_completed.listeners.callAll(lcInsert, added.job.book, added.job.bday, &added.job);
    }
}

void TJobListHandler::DeleteCompleted(int book, int bday)
{
    Held *h = Find(m_completed, book, bday);
    if (!h)
        return;
    m_completed.listeners.callAll(lcDelete, book, bday, nullptr);
    // h is still valid after the listeners, because items that arrive meanwhile wait in the queue.
    // The charge is read before Erase frees the job.
    AddCompleted(h->job.drno, -h->job.chg);
    Erase(m_completed, book, bday);
}

void TJobListHandler::ClearCompleted()
{
    m_completed.listeners.callAll(lcClear, 0, 0, nullptr);
    m_completed.index.clear();
    m_completed.jobs.clear();
    // The server sends the whole list again after a clear; totals start afresh.
    ResetCompletedCharges();
}

void TJobListHandler::ReserviceJobs()
{
    // The held jobs are changed in place, and no listener is called from here.
    for (Held &h : m_active.jobs)
        h.job.ReService();
    for (Held &h : m_completed.jobs)
        h.job.ReService();
}

// ---- counters -------------------------------------------------------------------

int TJobListHandler::DriverCounter(int drno, int slot) const
{
    // A driver or slot out of range reads as 0, so callers need not check first.
    if (!IsDriverNumber(drno) || slot < 0 || slot > 3)
        return 0;
    return m_counters[drno][slot];
}

bool TJobListHandler::Countable(const TListJob &job) const
{
    // A job without a ready time is on day 0, before every day.
    const QDate ready = job.time.isValid() ? job.time.date() : QDate(1899, 12, 30);
    // With a counter date only that day's jobs count; without one, today's and earlier. If today
    // is 10 June and no date is set, jobs of 9 June and jobs without a time pass, while one of 11
    // June does not.
    if (m_counterDate.isValid()) {
        if (ready != m_counterDate)
            return false;
    } else if (ready > Today()) {
        return false;
    }
    return JobCountsForDriver(job);
}

// Adds (delta +1) or takes back (-1) the job's count, so that an item
// changes the counters in constant time; taking back uses the slot the job
// was counted in.
void TJobListHandler::Count(Held &h, int delta)
{
    // Below 0 means the job is not counted at present. This makes a second count or a second
    // taking back harmless.
    int slot = h.countedSlot;
    if (delta > 0) {
        if (slot >= 0 || !Countable(h.job))
            return;
        // Slot 1 is for jobs with a valid time_a, slot 0 for the others. The choice is stored
        // because time_a or the day may give another answer by the time the count is taken back.
        slot = h.job.time_a.isValid() ? 1 : 0;
        h.countedSlot = qint8(slot);
    } else {
        if (slot < 0)
            return;
        h.countedSlot = -1;
    }
    if (IsDriverNumber(h.job.drno))
        m_counters[h.job.drno][slot] += delta;
    // The drivers in mdrno[1] to mdrno[5] are counted in the same slot as the main driver; numbers
    // out of range are skipped.
    for (int i = 1; i <= 5; ++i)
        if (IsDriverNumber(h.job.mdrno[i]))
            m_counters[h.job.mdrno[i]][slot] += delta;
}

void TJobListHandler::ResetDriverCounters(const QDate &date)
{
    // Slots 2 and 3 are left as they are.
    for (auto &c : m_counters) {
        c[0] = 0;
        c[1] = 0;
    }
    // Set before the loop, because Countable compares each job with this date.
    m_counterDate = date;
    m_countedOn = Today();
    for (Held &h : m_active.jobs) {
        // The old mark belongs to counters that are now zero, so it is dropped without
        // subtracting. Left in place, it would stop Count from adding the job.
        h.countedSlot = -1;
        Count(h, +1);
    }
}

// Without a counter date the counters hold "today and before": a new local
// day changes which jobs count, so count afresh.
void TJobListHandler::CheckCounterDay()
{
    if (m_countedOn != Today())
        ResetDriverCounters(m_counterDate);
}

QDate TJobListHandler::Today()
{
    return ListJobToday();
}

void TJobListHandler::FixDriverTimes(const TListJob &job) const
{
    if (job.drno < 1 || job.drno > MaxDriverNumber)
        return;
    const QDate today = Today();
    const auto IsToday = [&](const QDateTime &t) { return t.isValid() && t.date() == today; };
    // Times of other days are ignored, so only today's can set the start of a driver's day.
    for (const QDateTime &t : {job.time_ap, job.time_p}) {
        if (!IsToday(t))
            continue;
        KeepEarliest(driverCounterStart[job.drno], t);
        // The second driver shares the pickup: his day starts there too.
        if (IsDriverNumber(job.drno2))
            KeepEarliest(driverCounterStart[job.drno2], t);
    }
    // Unlike the two times above, time_c is entered for the first driver alone.
    if (IsToday(job.time_c))
        KeepEarliest(driverCounterStart[job.drno], job.time_c);
}

void TJobListHandler::UpdateFirstAction(const TListJob &job) const
{
    if (!IsDriverNumber(job.drno))
        return;
    const QDate today = Today();
    const auto IsToday = [&](const QDateTime &t) { return t.isValid() && t.date() == today; };
    // time_ap and the second driver play no part here. With time_ap 07:30 and time_p 08:00 today,
    // and nothing earlier held, driverCounterStart becomes 07:30 but dlFirstAction 08:00.
    if (IsToday(job.time_p))
        KeepEarliest(dlFirstAction[job.drno], job.time_p);
    if (IsToday(job.time_c))
        KeepEarliest(dlFirstAction[job.drno], job.time_c);
}
