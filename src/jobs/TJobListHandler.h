#pragma once

#include "jobs/ListenerList.h"
#include "jobs/RecyclingAllocator.h"
#include "jobs/TListJob.h"
#include "link/ListRefresh.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <array>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
class ScannedElement;

// Driver numbers run 1..9999; every per-driver table is indexed by the number.
constexpr int MaxDriverNumber = 9999;
inline bool IsDriverNumber(int drno) { return drno >= 1 && drno <= MaxDriverNumber; }

// Start of each driver's day: the earliest arrival at a pickup, pickup or
// completion of today among his jobs (and the "started" of his location item).
extern std::array<QDateTime, MaxDriverNumber + 1> driverCounterStart;
// The earliest pickup or completion of today per driver; set means he has started work.
extern std::array<QDateTime, MaxDriverNumber + 1> dlFirstAction;

// The live picture of the day's work: the active jobs ("joblist") and the
// completed jobs ("complete") as pushed by the list channel, each keyed by
// (job number, job day), with the job listeners of each list and the
// per-driver job counters.
//
// Listeners are told, in registration order:
//   lcInsert (0)  a job entered the list (item: the held job)
//   lcDelete (1)  a job is about to leave (item null; the job is still held)
//   lcClear  (2)  the list is about to be emptied
//   lcStart  (3), lcFinish (4)  around the replay a new active-list listener
//                asks for, and around every refresh the server sends (both
//                lists; lcFinish also when the list stops being fed)
//   lcModify (5)  a held job took new values (item: the held job)
// A refresh the server ran to its end leaves the list holding exactly what
// it sent: a held job it did not send is deleted (lcDelete) before lcFinish.
// A listener may remove itself (or another) during a call. The item pointer
// is valid only during the call: keep the key and look the job up again
// (GetJob), or keep a copy, across anything that can pump the event loop.
//
// Items arriving while a listener is being told (a listener that pumps the
// event loop) are applied after it returns, in order, never nested.
class TJobListHandler {
public:
    using pHandler = std::function<void(int action, int book, int bday, TListJob *item)>;
    using ListenerId = quint64;

    TJobListHandler();
    ~TJobListHandler();
    TJobListHandler(const TJobListHandler &) = delete;
    TJobListHandler &operator=(const TJobListHandler &) = delete;

    // The held job of that key, active list first; null when the number or the day is 0 or none is held.
    TListJob *GetJob(int book, int bday) const;
    TListJob *GetActiveJob(int book, int bday) const;
    TListJob *GetCompletedJob(int book, int bday) const;
    // A copy of the held job, for work that outlives a wait.
    std::optional<TListJob> CopyJob(int book, int bday) const;

    int ActiveCount() const { return int(m_active.jobs.size()); }
    int CompletedCount() const { return int(m_completed.jobs.size()); }
    // Every held job in arrival order; fn must not pump the event loop.
    void ForEachActiveJob(const std::function<void(TListJob &)> &fn);
    void ForEachCompletedJob(const std::function<void(TListJob &)> &fn);
    // Read-only access for the panels, which never change a cached job.
    const TListJob *FindActiveJob(int book, int bday) const;
    const TListJob *FindCompletedJob(int book, int bday) const;
    void ForEachActiveJob(const std::function<void(const TListJob &)> &fn) const;
    void ForEachCompletedJob(const std::function<void(const TListJob &)> &fn) const;

    // Appends a listener. With refreshme it alone is replayed the list at once:
    // active list 2, 3, 0 per job, 4; completed list 2, 0 per job.
    ListenerId AddJobListHandler(pHandler handler, bool refreshme);
    ListenerId AddCompletedJobListHandler(pHandler handler, bool refreshme);
    void RemoveJobListHandler(ListenerId id);
    void RemoveCompletedJobListHandler(ListenerId id);

    // The list handlers of "joblist" and "complete" (list commands 0..4;
    // item is the pushed element whose first child is the job).
    void JobListHandler(int func, const pugi::xml_node &item, int id);
    void CompletedJobListHandler(int func, const pugi::xml_node &item, int id);
    // The same for an item of the list channel's scan.
    void JobListHandler(int func, const ScannedElement &item, int id);
    void CompletedJobListHandler(int func, const ScannedElement &item, int id);

    // ReService on every held job (after the site preferences changed).
    void ReserviceJobs();

    // The day the counters count; invalid means today and every earlier day.
    QDate driverCounterDate() const { return m_counterDate; }
    // Per driver: [0] jobs preallocated (no allocation time), [1] allocated;
    // [2] and [3] stay 0. 0 for numbers outside 1..9999.
    int DriverCounter(int drno, int slot) const;
    // Sets the day and recounts every counter.
    void ResetDriverCounters(const QDate &date);
    // Keeps driverCounterStart at the earliest of today's times of the job.
    void FixDriverTimes(const TListJob &job) const;
    // Keeps dlFirstAction at the earliest of today's pickup and completion.
    void UpdateFirstAction(const TListJob &job) const;
    // Gives the job nodes kept for the next reload back to the heap.
    static void ReleaseSpareNodes();

private:
    struct Held {
        Held() = default;
        explicit Held(const pugi::xml_node &element) : job(element, 0) {}
        explicit Held(const ScannedElement &element) : job(element, 0) {}
        TListJob job;
        qint8 countedSlot = -1; // counter slot the job was counted in, -1 none
    };
    // Reloads free and build thousands of jobs at once: see RecyclingAllocator.
    using HeldList = std::list<Held, RecyclingAllocator<Held>>;

    using Listeners = ListenerList<int, int, int, TListJob *>;

    struct JobList {
        HeldList jobs;
        QHash<quint64, HeldList::iterator> index;
        Listeners listeners;
        ListRefresh<quint64> refresh;
    };

    // One pushed item, read once. An inserted job is built in a list node of
    // its own, which is then linked into the list as it is.
    struct Pending {
        bool completed = false;
        int func = 0;
        int book = 0, bday = 0;
        bool refreshed = false; // lcFinish: the server's "refreshed", not a lost connection
        HeldList job;
    };

    static quint64 Key(int book, int bday);
    static bool Indexable(int book, int bday) { return book != 0 && bday != 0; }
    static Held *Find(const JobList &list, int book, int bday);
    // Links the job's node in at the end, indexed when its key allows;
    // erases a held job by key.
    static Held &Append(JobList &list, HeldList &node);
    static void Erase(JobList &list, int book, int bday);

    // Replays the list to one listener; the active list's replay is
    // bracketed by lcStart and lcFinish.
    void Replay(JobList &list, ListenerId id, bool bracketed);
    // Insert, delete and clear: the items both lists take.
    static bool IsItem(int func);
    static bool IsRefreshBracket(int func);
    template <class Item>
    static Pending ReadItem(bool completed, int func, const Item &item);
    void Enqueue(Pending p);
    void Drain();
    void Apply(Pending &p);
    void ApplyActive(Pending &p);
    void ApplyCompleted(Pending &p);
    void InsertActive(HeldList &node);
    void DeleteActive(int book, int bday);
    void ClearActive();
    void FinishActive();
    // The held jobs a refresh that ran to its end did not send.
    static std::vector<std::pair<int, int>> Unsent(const JobList &list, const QSet<quint64> &sent);
    void InsertCompleted(HeldList &node);
    void DeleteCompleted(int book, int bday);
    void ClearCompleted();

    bool Countable(const TListJob &job) const;
    // The local date, read once per event-loop turn (ListJobToday).
    static QDate Today();
    void Count(Held &h, int delta);
    void CheckCounterDay();

    JobList m_active;
    JobList m_completed;
    std::deque<Pending> m_pending;
    bool m_applying = false;

    QDate m_counterDate;
    QDate m_countedOn; // local day of the last full count: "after today" moves at midnight
    std::vector<std::array<int, 4>> m_counters;
};

// The cache, made before the login and kept for the run.
extern TJobListHandler *jlHandler;
// Makes a fresh jlHandler (freeing the old one) and clears driverCounterStart
// and dlFirstAction; start-up and tests call it.
void InitJobListHandler();
// Has the job cache re-apply the highlight rules to every job it holds.
void ReserviceHeldJobs();
