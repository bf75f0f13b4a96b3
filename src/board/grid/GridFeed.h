#pragma once

#include <QObject>

#include <functional>

// The grid layer's coalescing of pushed changes: a list's listener reports
// each change at once (the panel keeps its own lists current in constant
// time per item), and the expensive work, sorting, grouping and the model
// update, waits for the flush, which runs once per event-loop turn after
// any number of changes, and not at all while the server is sending a whole
// refresh (then once at its end). A list's adapter (JobListFeed) keeps the
// keys touched and hands them to its flush.
class GridFeed : public QObject {
    Q_OBJECT
public:
    explicit GridFeed(std::function<void()> flush, QObject *parent = nullptr);

    // A change: the flush runs on the next turn (or at the refresh's end).
    void changed();
    void beginRefresh();
    void endRefresh();

    // Runs a waiting flush now.
    void flushNow();
    bool refreshing() const { return m_refreshing; }
    bool pending() const { return m_scheduled; }

private:
    void schedule();

    std::function<void()> m_flush;
    bool m_refreshing = false;
    bool m_scheduled = false;
    bool m_dirty = false;
};
