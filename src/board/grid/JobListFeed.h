#pragma once

#include "board/grid/SJob.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class GridFeed;
class JobGridModel;
class TListJob;

// The grid layer's adapter on one of the job cache's lists. Each pushed
// event reaches the panel at once (item; the job is valid only during the
// call); flush runs once per event-loop turn (GridFeed) with every key
// touched since the last one.
class JobListFeed : public QObject {
    Q_OBJECT
public:
    using List = JobListKind;
    // action: the cache's codes (insert 0, delete 1, clear 2, refresh start 3
    // and finish 4, modify 5); key empty and job null for 2, 3 and 4.
    using ItemFn = std::function<void(int action, const JobKey &key, const TListJob *job)>;
    // all: the list was cleared, so every row may have changed.
    using FlushFn = std::function<void(const QSet<JobKey> &touched, bool all)>;

    JobListFeed(List list, ItemFn item, FlushFn flush, QObject *parent = nullptr);
    ~JobListFeed() override;

    // Listens to the cache; with replay the cache's jobs arrive at once as
    // one refresh (their flush follows on the next turn, or call flushNow).
    void subscribe(bool replay);
    void unsubscribe();
    bool subscribed() const { return m_listener != 0; }
    List list() const { return m_list; }

    // A grid of the list's jobs: as the cache lets a job go (or all of them),
    // the grid keeps a copy of what its rows show, so that a row held in
    // place after its job left still draws that job.
    void keepLeavingJobsOf(JobGridModel *model);

    // Runs a waiting flush now.
    void flushNow();
    bool refreshing() const;
    bool pending() const;

private:
    void onItem(int action, int book, int bday, TListJob *job);
    void flush();

    List m_list;
    ItemFn m_item;
    FlushFn m_flush;
    GridFeed *m_turns;
    QPointer<JobGridModel> m_rowsOf;
    quint64 m_listener = 0;
    bool m_all = false;
    QSet<JobKey> m_touched;
};
