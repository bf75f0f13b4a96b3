/*
 * Finds the jobs allocated today within the last so many minutes and gives the text of their
 * cells. Search works out one cut-off, passes the same collector through both job sources and
 * returns keys only, so a caller must find the job again before asking ColumnText for its cells.
 * Nothing is kept between calls.
 */
#include "worklists/LastAllocatedRules.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

#include <algorithm>

namespace lastalloc {

QDateTime CutOff(const QDateTime &now, int minutes)
{
    // A negative setting counts as 0. Only the hours are capped, before the odd minutes are added:
    // 1439 minutes reach back 23:59, but 1500 reach back 23:00.
    const int n = std::max(0, minutes);
    const int hours = std::min(n / 60, 23);
    return now.addSecs(-(qint64(hours) * 3600 + qint64(n % 60) * 60));
}

bool Matches(const TListJob &job, const QDateTime &now, const QDateTime &cutOff)
{
    // The cut-off can fall on yesterday: at 01:00 with 120 minutes it is 23:00, and the date test
    // still drops a job allocated at 23:30.
    return job.time_a.isValid() && job.time_a.date() == now.date() && job.time_a >= cutOff;
}

std::vector<JobKey> Search(const ForEachJob &active, const ForEachJob &completed, const QDateTime &now, int minutes)
{
    const QDateTime cutOff = CutOff(now, minutes);
    std::vector<std::pair<JobKey, std::pair<QDateTime, QDateTime>>> found;
    const auto take = [&](const TListJob &j) {
        if (Matches(j, now, cutOff))
            found.push_back({JobKey{j.book, j.bday}, {j.time_a, j.time_b}});
    };
    // Either source may be empty; calling an empty std::function would throw.
    if (active)
        active(take);
    if (completed)
        completed(take);
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a.second.first != b.second.first)
            return a.second.first > b.second.first;
        return a.second.second > b.second.second;
    });
    std::vector<JobKey> keys;
    keys.reserve(found.size());
    for (const auto &f : found)
        keys.push_back(f.first);
    return keys;
}

QString ColumnText(const TListJob &j, int column)
{
    const auto time = [](const QDateTime &t) { return t.isValid() ? PrintShortTime(t) : QString(); };
    switch (column) {
    case JobNo: return QString::number(j.book);
    case Date: return DisplayZELDate(j.bday);
    case CustJob: return j.userno;
    case Customer: return PrefCustomerName ? QString(j.CustName) : QString(j.client);
    case FromSuburb: return j.fromsub;
    case ToSuburb: return j.tosub;
    case Driver: {
        const TdriverDetails *d = j.drno >= 1 ? GetDriverDetails(j.drno) : nullptr;
        return d ? d->despno : QString();
    }
    case Allocated: return time(j.time_a);
    case PickedUp: return time(j.time_p);
    case Completed: return time(j.time_c);
    default: return QString();
    }
}

}
