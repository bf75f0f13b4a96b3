// The main window's side of the job and driver caches: the pushed lists it
// registers, the job look-ups of its broadcasts and the cache's calls back.

#include "board/TFZELDespatch.h"

#include "board/TPanelRegister.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/TDListComms.h"

#include <pugixml.hpp>

void TFZELDespatch::registerLists()
{
    // The driver cache's job listener with a replay, then the caches' lists,
    // each subscribed with a whole-list refresh when its channel connects.
    m_cacheChannels = std::make_unique<ListCacheChannels>();
    if (DListComms && DListComms2)
        m_cacheChannels->RegisterLists(*DListComms, *DListComms2);
}

void TFZELDespatch::ShowJob(int book, int bday, bool forcerefresh, bool)
{
    if (holdChoices > 0)
        return;
    if (TListJob *job = jlHandler ? jlHandler->GetJob(book, bday) : nullptr) {
        ShowJob(job, forcerefresh, false);
        return;
    }
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pShowJobByNo, book, bday, forcerefresh);
}

void TFZELDespatch::ShowJob(TListJob *ljp, bool forcerefresh, bool fromdocket)
{
    if (holdChoices > 0)
        return;
    // The key and a copy, never the pointer: the cache may free the job
    // while the event loop turns.
    m_selectedBook = ljp ? ljp->book : 0;
    m_selectedDay = ljp ? ljp->bday : 0;
    m_selectedCopy = ljp ? std::make_unique<TListJob>(*ljp) : nullptr;
    m_selectedFromDocket = ljp && fromdocket;
    if (!registerList)
        return;
    const int book = m_selectedBook, bday = m_selectedDay;
    const std::shared_ptr<TListJob> copy = ljp ? std::make_shared<TListJob>(*ljp) : nullptr;
    registerList->forEach([&](TCallbackRegister &e) {
        if (!e.pShowJob)
            return;
        // Looked up afresh for each panel, since an earlier one may have
        // pumped the event loop; the copy stands in for a job no longer held.
        TListJob *held = copy && jlHandler ? jlHandler->GetJob(book, bday) : nullptr;
        e.pShowJob(e.obj, held ? held : copy.get(), forcerefresh, fromdocket);
    });
}

const TListJob *TFZELDespatch::selectedJob() const
{
    if (jlHandler)
        if (const TListJob *held = jlHandler->GetJob(m_selectedBook, m_selectedDay))
            return held;
    return m_selectedCopy.get();
}

void TFZELDespatch::SetAllocatedDate(const QDateTime &d)
{
    if (jlHandler)
        jlHandler->ResetDriverCounters(d.isValid() && d.date() == LocalToday() ? QDate() : d.date());
    currentAllocatedDate = d;
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pAllocateDateChange, d);
}
