#pragma once

#include "board/grid/JobKey.h"

#include <QObject>
#include <QSet>

#include <functional>

class TListJob;

// The grid layer's adapter on the job cache. Each pushed event reaches the
// panel at once (item; the job is valid only during the call), so the panel
// keeps its own lists current in constant time per job; the expensive work,
// sorting, grouping and the model update, waits for flush, which runs once
// per event-loop turn with every key touched since the last one, and not at
// all while the server is sending a whole refresh (then once at its end).
class JobListFeed : public QObject {
    Q_OBJECT
public:
    enum class List { Active, Completed };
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

    // Runs a waiting flush now.
    void flushNow();
    bool refreshing() const { return m_refreshing; }
    bool pending() const { return m_scheduled; }

private:
    void onItem(int action, int book, int bday, TListJob *job);
    void schedule();

    List m_list;
    ItemFn m_item;
    FlushFn m_flush;
    quint64 m_listener = 0;
    bool m_refreshing = false;
    bool m_scheduled = false;
    bool m_dirty = false;
    bool m_all = false;
    QSet<JobKey> m_touched;
};
