/*
 * Gathers changes into one queued flush: m_dirty says that work waits, m_scheduled that a call is
 * already queued, and m_refreshing holds back new scheduling until endRefresh.
 */
#include "board/grid/GridFeed.h"

#include <QMetaObject>

GridFeed::GridFeed(std::function<void()> flush, QObject *parent) : QObject(parent), m_flush(std::move(flush)) {}

void GridFeed::changed()
{
    m_dirty = true;
    schedule();
}

void GridFeed::beginRefresh()
{
    m_refreshing = true;
    m_dirty = true;
}

void GridFeed::endRefresh()
{
    m_refreshing = false;
    changed();
}

void GridFeed::schedule()
{
    if (m_scheduled || m_refreshing || !m_dirty)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &GridFeed::flushNow, Qt::QueuedConnection);
}

void GridFeed::flushNow()
{
    m_scheduled = false;
    // After a flush run by hand, the call still queued finds nothing dirty and ends here.
    if (!m_dirty)
        return;
    // Cleared before the call, so a change made inside the flush schedules another.
    m_dirty = false;
    if (m_flush)
        m_flush();
}
