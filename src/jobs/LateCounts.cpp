/*
 * Keeps a running tally of late jobs per driver by adding and subtracting single jobs instead of
 * recounting. JobChanged queues a key and wakes Refigure, which looks up the queued jobs, re-marks
 * the entries whose turn has come, earliest first, and copies the touched drivers' tallies to
 * their records. One State without a lock is shared by all of it, so calls belong on one thread.
 * Entries, turns and tallies must change together: an entry's held marks are exactly what it has
 * added to its driver's tally.
 */
#include "jobs/LateCounts.h"

#include "jobs/ListCacheHooks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace latecounts {

namespace {

using laterules::LateMarks;
using laterules::LateTimes;
using laterules::Never;

// The timer never sleeps longer than this, so a change of the server clock's
// skew (or of the workstation's clock) is caught up within a minute.
constexpr qint64 LongestSleep = 60 * 1000;

// Book goes in the upper 32 bits and bday in the lower: (2, 3) gives 8589934595. Casting through
// quint32 stops a negative bday from spilling its sign into the book half.
quint64 keyOf(int book, int bday)
{
    return (quint64(quint32(book)) << 32) | quint32(bday);
}

// The marks are those already counted, and turn mirrors the entry's place in State::turns; Never
// means it has none there.
struct Entry {
    int drno = 0;
    LateTimes times;
    LateMarks marks;
    qint64 turn = Never;
};

struct Tally {
    int latep = 0;
    int latedrop = 0;
    int lateishp = 0;
};

struct State {
    std::unordered_map<quint64, Entry> entries;
    std::set<std::pair<qint64, quint64>> turns; // (next turn, key) of the entries that still turn
    std::vector<quint64> pending;
    std::vector<Tally> tallies = std::vector<Tally>(size_t(MaxDriverNumber) + 1);
    std::vector<int> touched;
    qint64 lastNow = 0;
    QPointer<QTimer> timer;
};

State &state()
{
    static State s;
    return s;
}

void touch(State &s, int drno)
{
    s.touched.push_back(drno);
}

// The index is not checked here, so only entries that passed counts() may arrive. Changing an
// entry's marks takes a call with -1 before and one with +1 after.
void count(State &s, const Entry &e, int sign)
{
    Tally &t = s.tallies[size_t(e.drno)];
    t.latep += sign * int(e.marks.latePickup);
    t.latedrop += sign * int(e.marks.lateDrop);
    t.lateishp += sign * int(e.marks.lateish);
    touch(s, e.drno);
}

void unschedule(State &s, quint64 key, const Entry &e)
{
    if (e.turn != Never)
        s.turns.erase({e.turn, key});
}

// Overwrites e.turn, so an entry already in the set must be unscheduled first or its old pair
// could no longer be found.
void schedule(State &s, quint64 key, Entry &e, qint64 now)
{
    e.turn = laterules::NextTurn(e.times, now);
    if (e.turn != Never)
        s.turns.insert({e.turn, key});
}

void remove(State &s, quint64 key)
{
    const auto it = s.entries.find(key);
    if (it == s.entries.end())
        return;
    unschedule(s, key, it->second);
    count(s, it->second, -1);
    s.entries.erase(it);
}

// Allocated jobs of a real driver number count; the driver record is looked
// up only when the counts are written.
bool counts(const TListJob &job)
{
    return job.time_a.isValid() && IsDriverNumber(job.drno);
}

// Removing first makes one path serve added, changed and deleted jobs: a job that is gone or no
// longer counts simply stays out.
void refigureJob(State &s, quint64 key, qint64 now)
{
    remove(s, key);
    const TListJob *job = jlHandler ? jlHandler->FindActiveJob(int(qint32(key >> 32)), int(qint32(key))) : nullptr;
    if (!job || !counts(*job))
        return;
    Entry e;
    e.drno = job->drno;
    e.times = laterules::LateTimesOf(*job);
    e.marks = laterules::MarksAt(e.times, now);
    schedule(s, key, e, now);
    count(s, e, +1);
    s.entries.emplace(key, e);
}

// The key is taken by value because unschedule erases the set element it was read from.
void turn(State &s, quint64 key, qint64 now)
{
    Entry &e = s.entries.at(key);
    unschedule(s, key, e);
    const LateMarks marks = laterules::MarksAt(e.times, now);
    if (!(marks == e.marks)) {
        count(s, e, -1);
        e.marks = marks;
        count(s, e, +1);
    }
    schedule(s, key, e, now);
}

// The touched drivers' records take their tallies; true when one changed.
bool writeCounts(State &s)
{
    std::sort(s.touched.begin(), s.touched.end());
    s.touched.erase(std::unique(s.touched.begin(), s.touched.end()), s.touched.end());
    bool changed = false;
    for (int drno : s.touched) {
        TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr;
        if (!d)
            continue;
        const Tally &t = s.tallies[size_t(drno)];
        changed = changed || d->drlatep != t.latep || d->drlatedrop != t.latedrop || d->drlateishp != t.lateishp ||
                  d->drlateishdrop != 0;
        d->drlatep = t.latep;
        d->drlatedrop = t.latedrop;
        d->drlateishp = t.lateishp;
        d->drlateishdrop = 0;
    }
    s.touched.clear();
    return changed;
}

void arm(State &s, qint64 ms)
{
    if (!QCoreApplication::instance())
        return;
    if (!s.timer) {
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setSingleShot(true);
        s.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(s.timer, &QTimer::timeout, s.timer, [] { Refigure(); });
    }
    // A turn five minutes off still sleeps only 60000 ms; Refigure then finds nothing due and arms
    // again.
    const int interval = int(std::clamp<qint64>(ms, 0, LongestSleep));
    // A running timer is only ever brought forward: with 20 seconds left, a request for 40 changes
    // nothing, while a request for 0 restarts it.
    if (!s.timer->isActive() || s.timer->remainingTime() > interval)
        s.timer->start(interval);
}

}

void JobChanged(int book, int bday)
{
    State &s = state();
    s.pending.push_back(keyOf(book, bday));
    // Without an application object there is no event loop to fire a timer, so the pass runs at
    // once.
    if (!QCoreApplication::instance())
        Refigure();
    else
        arm(s, 0);
}

void JobsCleared()
{
    State &s = state();
    // Subtracting each entry, rather than zeroing the tallies, also marks its driver as touched,
    // so the next pass writes the zeros to his record.
    for (const auto &[key, e] : s.entries)
        count(s, e, -1);
    s.entries.clear();
    s.turns.clear();
    s.pending.clear();
    arm(s, 0);
}

void Refigure()
{
    State &s = state();
    const qint64 now = GetTimeNowMSecs();
    if (now < s.lastNow) {
        // The clock went back: every held mark may have turned back.
        s.turns.clear();
        // NextTurn only looks forward, so every entry is made due at once. The field and the set
        // get the same value, or unschedule would miss the pair.
        for (auto &[key, e] : s.entries) {
            e.turn = laterules::Always;
            s.turns.insert({e.turn, key});
        }
    }
    s.lastNow = now;
    std::vector<quint64> pending;
    // Emptying the shared list first leaves any job reported during this pass queued for the next.
    pending.swap(s.pending);
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (quint64 key : pending)
        refigureJob(s, key, now);
    // Ends because NextTurn gives a moment strictly after now, so no entry is due twice in one
    // pass.
    while (!s.turns.empty() && s.turns.begin()->first <= now)
        turn(s, s.turns.begin()->second, now);
    if (writeCounts(s))
        listhooks::refreshDriverStatus();
    if (!s.turns.empty())
        arm(s, s.turns.begin()->first - now);
    else if (s.timer)
        s.timer->stop();
}

std::optional<laterules::LateMarks> MarksOf(int book, int bday, qint64 now)
{
    const State &s = state();
    const auto it = s.entries.find(keyOf(book, bday));
    if (it == s.entries.end())
        return std::nullopt;
    // Worked out from the held times for the caller's now, so it is right between passes too; a
    // change still queued does not show yet.
    return laterules::MarksAt(it->second.times, now);
}

qint64 NextTurn()
{
    const State &s = state();
    return s.turns.empty() ? Never : s.turns.begin()->first;
}

void Reset()
{
    State &s = state();
    // Unlike JobsCleared, this leaves the counts already written to the driver records as they
    // are.
    s.entries.clear();
    s.turns.clear();
    s.pending.clear();
    s.touched.clear();
    std::fill(s.tallies.begin(), s.tallies.end(), Tally{});
    s.lastNow = 0;
    if (s.timer)
        s.timer->stop();
}

}
