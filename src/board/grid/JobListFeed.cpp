/*
 * Relays one job cache list to two callbacks at two speeds. The item callback runs inside the
 * cache's own call, while changed keys gather in m_touched until m_turns calls flush. Refresh
 * start and finish only bracket that wait and touch no key.
 */
#include "board/grid/JobListFeed.h"

#include "board/grid/GridFeed.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TJobListHandler.h"
#include "link/TDListComms.h"

JobListFeed::JobListFeed(List list, ItemFn item, FlushFn flush, QObject *parent)
    : QObject(parent), m_list(list), m_item(std::move(item)), m_flush(std::move(flush)),
      m_turns(new GridFeed([this] { this->flush(); }, this))
{
}

JobListFeed::~JobListFeed()
{
    unsubscribe();
}

void JobListFeed::subscribe(bool replay)
{
    // A second call adds no second listener; without jlHandler, m_listener stays 0, so a later
    // call can still register.
    if (m_listener || !jlHandler)
        return;
    auto fn = [this](int action, int book, int bday, TListJob *job) { onItem(action, book, bday, job); };
    m_listener = m_list == List::Active ? jlHandler->AddJobListHandler(fn, replay)
                                        : jlHandler->AddCompletedJobListHandler(fn, replay);
}

void JobListFeed::unsubscribe()
{
    if (!m_listener)
        return;
    // With the handler already gone there is nothing to remove from, and the id is simply
    // forgotten.
    if (jlHandler) {
        if (m_list == List::Active)
            jlHandler->RemoveJobListHandler(m_listener);
        else
            jlHandler->RemoveCompletedJobListHandler(m_listener);
    }
    m_listener = 0;
}

bool JobListFeed::refreshing() const
{
    return m_turns->refreshing();
}

bool JobListFeed::pending() const
{
    return m_turns->pending();
}

void JobListFeed::onItem(int action, int book, int bday, TListJob *job)
{
    // The cache tells before it lets the job go, while it can still be copied.
    if (m_rowsOf && action == lcDelete)
        m_rowsOf->itemLeaving(JobKey{book, bday});
    else if (m_rowsOf && action == lcClear)
        m_rowsOf->allItemsLeaving();
    switch (action) {
    case lcStart: m_turns->beginRefresh(); break;
    case lcFinish: m_turns->endRefresh(); break;
    case lcClear:
        // Keys from before the clear are dropped: insert A, clear, insert B flushes {B} with all
        // true.
        m_all = true;
        m_touched.clear();
        m_turns->changed();
        break;
    default:
        m_touched.insert(JobKey{book, bday});
        m_turns->changed();
        break;
    }
    if (m_item)
        m_item(action, JobKey{book, bday}, job);
}

void JobListFeed::keepLeavingJobsOf(JobGridModel *model)
{
    m_rowsOf = model;
}

void JobListFeed::flushNow()
{
    m_turns->flushNow();
}

void JobListFeed::flush()
{
    // Both marks are reset before the callback runs, so changes it causes count towards the next
    // flush instead of being wiped.
    const QSet<JobKey> touched = std::move(m_touched);
    m_touched.clear();
    const bool all = m_all;
    m_all = false;
    if (m_flush)
        m_flush(touched, all);
}
