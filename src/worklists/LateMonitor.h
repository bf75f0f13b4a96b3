#pragma once

#include "jobs/JobKey.h"
#include "worklists/LateJobRules.h"

#include <QHash>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TListJob;

// The late jobs window's engine: a job listener that keeps snapshots of the
// active jobs, and one worker thread that applies the late rules to them
// every few seconds (sooner after a change) and hands the late pickups and
// late deliveries, as job keys, to the user-interface thread.
//
// The worker never sees a cached job: the listener (user-interface thread)
// takes a snapshot of each job it is told about, and the worker reads only
// the snapshots and the options, all under the one lock. The hand-over
// runs on the user-interface thread while the worker waits for it, outside
// the lock.
class TLateJobThread : public QObject {
    Q_OBJECT
public:
    // handOver runs on the user-interface thread after each run (the
    // window's UpdateScreen).
    explicit TLateJobThread(std::function<void()> handOver, QObject *parent = nullptr);
    // Stops the worker and waits for it.
    ~TLateJobThread() override;

    // Listens to the job cache with a replay and starts the worker; its
    // first run is due after the first delay, sooner after a change.
    void start();
    // Stops listening, asks the worker to stop and waits until it has.
    void stop();
    bool running() const { return m_thread.joinable(); }

    // The job listener (user-interface thread).
    void LateJobHandler(int action, int book, int bday, const TListJob *job);
    // Told when a job leaves the lists (before the cache frees it), and when
    // the lists are emptied.
    std::function<void(const JobKey &key)> jobRemoved;
    std::function<void()> cleared;

    // The options snapshot: a new percentage takes new snapshots of every
    // job. Each change makes a run due at once.
    void setOptions(const LateJobOptions &options);
    LateJobOptions options() const;
    // Takes every job's snapshot again (the minutes taken off advanced jobs changed).
    void resnapshot();

    // The results of the last run, as adjusted since (user-interface thread).
    std::vector<JobKey> latePickups() const;
    std::vector<JobKey> lateDeliveries() const;
    // The late pickups or deliveries sorted now in a new order, which the
    // following runs keep.
    void sortPickups(int order, bool reverse);
    void sortDeliveries(int order, bool reverse);
    // The driver's allocated jobs by ready time, and keys sorted in the
    // driver's jobs grid's order.
    std::vector<JobKey> driverJobs(int drno) const;
    void sortDriverJobs(std::vector<JobKey> &keys, int order, bool reverse) const;
    int jobCount() const;
    // Runs made so far.
    int runs() const;

    // The worker's delays: the first run, and between runs (10 s and 3 s;
    // tests shorten them).
    static void setDelays(int firstMs, int nextMs);
    static void resetDelays();

private:
    void Execute();
    // One run, with the lock held.
    void FigureLateJobs();
    // The hand-over on the user-interface thread.
    void UpdateScreen();
    void changed();

    std::function<void()> m_handOver;
    mutable std::mutex m_lock; // FCriticalSection
    std::condition_variable m_wake;
    QHash<JobKey, LateJobSnap> m_jobs; // lateJobs
    std::vector<JobKey> m_lp;
    std::vector<JobKey> m_lj;
    LateJobOptions m_options;
    int m_percentage = 80; // the user-interface thread's copy, for its snapshots
    bool m_modified = false;
    bool m_stop = false;
    bool m_handedOver = false;
    bool m_replaying = false;
    int m_runs = 0;
    quint64 m_listener = 0;
    std::thread m_thread;
};
