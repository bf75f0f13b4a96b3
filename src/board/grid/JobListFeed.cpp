#include "board/grid/JobListFeed.h"

#include "jobs/TJobListHandler.h"
#include "link/TDListComms.h"

#include <QMetaObject>

JobListFeed::JobListFeed(List list, ItemFn item, FlushFn flush, QObject *parent)
    : QObject(parent), m_list(list), m_item(std::move(item)), m_flush(std::move(flush))
{
}

JobListFeed::~JobListFeed()
{
    unsubscribe();
}

void JobListFeed::subscribe(bool replay)
{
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
    if (jlHandler) {
        if (m_list == List::Active)
            jlHandler->RemoveJobListHandler(m_listener);
        else
            jlHandler->RemoveCompletedJobListHandler(m_listener);
    }
    m_listener = 0;
}

void JobListFeed::onItem(int action, int book, int bday, TListJob *job)
{
    switch (action) {
    case lcStart: m_refreshing = true; break;
    case lcFinish: m_refreshing = false; break;
    case lcClear:
        m_all = true;
        m_touched.clear();
        break;
    default: m_touched.insert(JobKey{book, bday}); break;
    }
    m_dirty = true;
    if (m_item)
        m_item(action, JobKey{book, bday}, job);
    schedule();
}

void JobListFeed::schedule()
{
    if (m_scheduled || m_refreshing || !m_dirty)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &JobListFeed::flushNow, Qt::QueuedConnection);
}

void JobListFeed::flushNow()
{
    m_scheduled = false;
    if (!m_dirty)
        return;
    m_dirty = false;
    const QSet<JobKey> touched = std::move(m_touched);
    m_touched.clear();
    const bool all = m_all;
    m_all = false;
    if (m_flush)
        m_flush(touched, all);
}
