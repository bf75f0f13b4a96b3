/*
 * Keeps one entry for each job, with the list price it was asked at and what the server answered.
 * A call at the same price returns the kept reading, while a new price overwrites the entry and
 * posts another request. While an answer is awaited, a repeated call gets Asking and its arrived
 * is not kept.
 */
#include "timeprice/BookedPrices.h"

#include "jobs/TListJob.h"
#include "timeprice/PricingSummaryRequests.h"

BookedPrices::BookedPrices() : m_entries(std::make_shared<QHash<JobKey, Entry>>()) {}

BookedPrices::Reading BookedPrices::of(const TListJob &job, std::function<void()> arrived)
{
    const JobKey key{job.book, job.bday};
    const auto found = m_entries->constFind(key);
    // A price changed on the list is a new price to ask for.
    if (found != m_entries->constEnd() && found->charge == job.chg && found->nettCharge == job.nettCharge)
        return found->reading;
    Entry &entry = (*m_entries)[key];
    entry = {job.chg, job.nettCharge, {}};
    // The callback holds the table weakly, so an answer that comes after the table is gone finds
    // nothing to fill and arrived does not run.
    const std::weak_ptr<QHash<JobKey, Entry>> entries = m_entries;
    const Currency charge = job.chg, nettCharge = job.nettCharge;
    const bool posted = pricingsummary::PostBookingPrice(
        job.book, job.bday, [entries, key, charge, nettCharge, arrived](std::optional<PriceParts> parts) {
            const std::shared_ptr<QHash<JobKey, Entry>> held = entries.lock();
            if (!held)
                return;
            const auto it = held->find(key);
            // An answer for a price the list no longer gives is no answer.
            if (it == held->end() || it->charge != charge || it->nettCharge != nettCharge)
                return;
            it->reading = parts ? Reading{State::Given, *parts} : Reading{State::Unanswered, {}};
            if (arrived)
                arrived();
        });
    if (!posted)
        entry.reading.state = State::Unanswered;
    return entry.reading;
}
