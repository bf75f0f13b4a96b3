/*
 * Keeps the late lists up to date from a worker thread while the job cache stays with the
 * user-interface thread. LateJobHandler stores snapshots and marks a change, Execute wakes on that
 * mark or when its delay runs out, figures the lists, posts UpdateScreen and waits for it to
 * finish. One lock guards the snapshots, options, results and flags, and one condition variable
 * carries the wakes in both directions. Callbacks are called with the lock released.
 */
#include "worklists/LateMonitor.h"

#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>

// ThreadSanitizer cannot see the ordering Qt's own (uninstrumented) event
// queue gives a posted call, so the hand-over says it itself.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#define LATE_TSAN_RELEASE(p) __tsan_release(p)
#define LATE_TSAN_ACQUIRE(p) __tsan_acquire(p)
#else
#define LATE_TSAN_RELEASE(p) (void)(p)
#define LATE_TSAN_ACQUIRE(p) (void)(p)
#endif

namespace latemonitor {

constexpr int FirstRunMs = 10000;
constexpr int NextRunMs = 3000;
// Atomic because the worker reads the delays while another thread may set them. A new value counts
// from the next time Execute works out when a run is due.
std::atomic<int> firstDelay{FirstRunMs};
std::atomic<int> nextDelay{NextRunMs};

}

void TLateJobThread::setDelays(int firstMs, int nextMs)
{
    latemonitor::firstDelay = firstMs;
    latemonitor::nextDelay = nextMs;
}

void TLateJobThread::resetDelays()
{
    setDelays(latemonitor::FirstRunMs, latemonitor::NextRunMs);
}

TLateJobThread::TLateJobThread(std::function<void()> handOver, QObject *parent)
    : QObject(parent), m_handOver(std::move(handOver))
{
    // Gives a run made before the first setOptions the site's values; setOptions later replaces
    // the whole set.
    m_options.readSitePreferences();
}

TLateJobThread::~TLateJobThread()
{
    // The worker uses this object's members, and destroying a std::thread that is still joinable
    // ends the program.
    stop();
}

void TLateJobThread::start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lk(m_lock);
        // Cleared so that a start after an earlier stop does not end at once.
        m_stop = false;
    }
    // The replay fills the list before the worker first looks at it.
    if (jlHandler && !m_listener)
        m_listener = jlHandler->AddJobListHandler(
            [this](int action, int book, int bday, TListJob *job) { LateJobHandler(action, book, bday, job); }, true);
    m_thread = std::thread([this] { Execute(); });
}

void TLateJobThread::stop()
{
    if (m_listener && jlHandler)
        jlHandler->RemoveJobListHandler(m_listener);
    m_listener = 0;
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lk(m_lock);
        // Set under the lock, so that the worker cannot miss the wake between testing the flag and
        // going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    // The lock must be free here: the worker has to take it again to leave its wait.
    m_thread.join();
}

void TLateJobThread::changed()
{
    // Call with m_lock held, since the worker reads and clears the flag under it.
    m_modified = true;
}

void TLateJobThread::LateJobHandler(int action, int book, int bday, const TListJob *job)
{
    const JobKey key{book, bday};
    switch (action) {
    case lcInsert:
    case lcModify: {
        if (!job)
            return;
        // The snapshot is taken before the lock: it reads only the cache.
        LateJobSnap snap = LateJobSnapshot(*job, m_percentage);
        {
            std::lock_guard lk(m_lock);
            // insert replaces the snapshot of a key already held, so a modified job needs no step
            // of its own.
            m_jobs.insert(key, std::move(snap));
            changed();
        }
        // During a replay the worker is not woken for each job; m_modified stays set and lcFinish
        // wakes it once.
        if (!m_replaying)
            m_wake.notify_all();
        return;
    }
    case lcDelete: {
        bool found = false;
        {
            std::lock_guard lk(m_lock);
            found = m_jobs.remove(key) > 0;
            if (found) {
                // Taken out of the results too, or they would name a removed job until the next
                // run.
                std::erase(m_lp, key);
                std::erase(m_lj, key);
                changed();
            }
        }
        if (found) {
            m_wake.notify_all();
            // Called outside the lock, as std::mutex is not recursive: a callback that asked for
            // latePickups() would otherwise deadlock.
            if (jobRemoved)
                jobRemoved(key);
        }
        return;
    }
    case lcClear: {
        {
            std::lock_guard lk(m_lock);
            m_jobs.clear();
            m_lp.clear();
            m_lj.clear();
        }
        if (cleared)
            cleared();
        return;
    }
    case lcStart: m_replaying = true; return;
    case lcFinish:
        m_replaying = false;
        m_wake.notify_all();
        return;
    default: return;
    }
}

void TLateJobThread::setOptions(const LateJobOptions &options)
{
    const bool newPercentage = options.percentage != m_percentage;
    m_percentage = options.percentage;
    {
        std::lock_guard lk(m_lock);
        m_options = options;
        changed();
    }
    // Comes after the lock is let go, because resnapshot takes it itself.
    if (newPercentage)
        resnapshot();
    m_wake.notify_all();
}

LateJobOptions TLateJobThread::options() const
{
    std::lock_guard lk(m_lock);
    return m_options;
}

void TLateJobThread::resnapshot()
{
    if (!jlHandler)
        return;
    std::vector<JobKey> keys;
    {
        std::lock_guard lk(m_lock);
        keys.reserve(size_t(m_jobs.size()));
        for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
            keys.push_back(it.key());
    }
    // Built apart and then swapped in whole, so the worker sees either the old set or the new one.
    // A job the cache no longer finds as active drops out.
    QHash<JobKey, LateJobSnap> fresh;
    fresh.reserve(qsizetype(keys.size()));
    const auto *cache = static_cast<const TJobListHandler *>(jlHandler);
    for (const JobKey &k : keys)
        if (const TListJob *j = cache->FindActiveJob(k.book, k.bday))
            fresh.insert(k, LateJobSnapshot(*j, m_percentage));
    {
        std::lock_guard lk(m_lock);
        m_jobs = std::move(fresh);
        changed();
    }
    m_wake.notify_all();
}

std::vector<JobKey> TLateJobThread::latePickups() const
{
    std::lock_guard lk(m_lock);
    return m_lp;
}

std::vector<JobKey> TLateJobThread::lateDeliveries() const
{
    std::lock_guard lk(m_lock);
    return m_lj;
}

void TLateJobThread::sortPickups(int order, bool reverse)
{
    std::lock_guard lk(m_lock);
    // Kept in the options, or the next run would put the old order back.
    m_options.puSortOrder = order;
    m_options.puReverse = reverse;
    SortLateKeys(m_lp, [this](const JobKey &k) { return m_jobs.contains(k) ? &*m_jobs.constFind(k) : nullptr; },
                 LateGrid::Pickup, order, reverse);
}

void TLateJobThread::sortDeliveries(int order, bool reverse)
{
    std::lock_guard lk(m_lock);
    m_options.delSortOrder = order;
    m_options.delReverse = reverse;
    SortLateKeys(m_lj, [this](const JobKey &k) { return m_jobs.contains(k) ? &*m_jobs.constFind(k) : nullptr; },
                 LateGrid::Delivery, order, reverse);
}

std::vector<JobKey> TLateJobThread::driverJobs(int drno) const
{
    std::lock_guard lk(m_lock);
    std::vector<const LateJobSnap *> all;
    all.reserve(size_t(m_jobs.size()));
    for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
        all.push_back(&it.value());
    return DriverLateJobs(all, drno);
}

void TLateJobThread::sortDriverJobs(std::vector<JobKey> &keys, int order, bool reverse) const
{
    std::lock_guard lk(m_lock);
    // Sorts the caller's keys and remembers no order, unlike sortPickups and sortDeliveries. The
    // snapshot pointers are good only while the lock is held.
    SortLateKeys(keys, [this](const JobKey &k) { return m_jobs.contains(k) ? &*m_jobs.constFind(k) : nullptr; },
                 LateGrid::DriverJobs, order, reverse);
}

int TLateJobThread::jobCount() const
{
    std::lock_guard lk(m_lock);
    return int(m_jobs.size());
}

int TLateJobThread::runs() const
{
    std::lock_guard lk(m_lock);
    return m_runs;
}

void TLateJobThread::Execute()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lk(m_lock);
    auto due = Clock::now() + std::chrono::milliseconds(latemonitor::firstDelay.load());
    while (!m_stop) {
        // Returns early for a stop or a change; a change made during the last hand-over makes it
        // return at once.
        m_wake.wait_until(lk, due, [this] { return m_stop || m_modified; });
        if (m_stop)
            break;
        // Taken off before the run, so that a change made after the run has
        // read the list brings the next run at once rather than being lost.
        m_modified = false;
        FigureLateJobs();
        ++m_runs;
        // Reset before the call is posted; done afterwards, it could wipe out the answer and leave
        // the worker waiting.
        m_handedOver = false;
        // Let go so that the hand-over can fetch the results through methods that take the lock.
        lk.unlock();
        LATE_TSAN_RELEASE(this);
        QMetaObject::invokeMethod(this, &TLateJobThread::UpdateScreen, Qt::QueuedConnection);
        lk.lock();
        // A stop while the hand-over waits ends the wait: the window may be
        // waiting for this thread instead of turning its event loop.
        m_wake.wait(lk, [this] { return m_stop || m_handedOver; });
        // Counted from the end of the hand-over: with 3000 ms and an update that ends at 12:00:05,
        // the next run is due at 12:00:08.
        due = Clock::now() + std::chrono::milliseconds(latemonitor::nextDelay.load());
    }
}

void TLateJobThread::FigureLateJobs()
{
    std::vector<const LateJobSnap *> jobs;
    jobs.reserve(size_t(m_jobs.size()));
    for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
        jobs.push_back(&it.value());
    // The hash gives its jobs in no fixed order. Sorting first settles the order of jobs that tie
    // in the stable sorts of the rules.
    std::stable_sort(jobs.begin(), jobs.end(), [](const LateJobSnap *a, const LateJobSnap *b) {
        return CompareOverDue(*a, *b);
    });
    // The leading :: picks the free function; without it the name would find this method.
    LateJobLists lists = ::FigureLateJobs(jobs, m_options, GetTimeNowMSecs(), LocalNowMSecs());
    m_lp = std::move(lists.lp);
    m_lj = std::move(lists.lj);
}

void TLateJobThread::UpdateScreen()
{
    LATE_TSAN_ACQUIRE(this);
    if (m_handOver)
        m_handOver();
    {
        std::lock_guard lk(m_lock);
        // Set even when there is no callback, since the worker waits for it after each run.
        m_handedOver = true;
    }
    m_wake.notify_all();
}
