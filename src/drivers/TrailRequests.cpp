/*
 * Builds the XML requests behind the trail map and hands the replies to the readers of TrailRules.
 * LoadTrailJobs opens a keyed docket search, then asks for further batches and gathers all jobs in
 * one vector. FetchTrailMessages needs a single request. Neither function keeps state between
 * calls.
 */
#include "drivers/TrailRequests.h"

#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace trail {

namespace {

constexpr int TrailRequestTimeout = 25;
const QString DocketBatch = QStringLiteral("30");

// The driver number goes as at least four digits, zero filled: 42 is sent as 0042, and 12345 stays
// as it is.
void AddKey(pugi::xml_node parent, const char *name, const char *dateField, const QDate &day, int driver)
{
    pugi::xml_node key = parent.append_child(name);
    XMLSetAttribute(key.append_child(dateField), "value", XMLGetStringZELDateDDMMYYYY(day));
    XMLSetAttribute(key.append_child("d_driv"), "value", QStringLiteral("%1").arg(driver, 4, 10, QLatin1Char('0')));
}

// One batch: true when the server answered "Success" and gave records.
bool ReadBatch(DespatchCommand &request, std::vector<TrailJobTimes> &jobs)
{
    if (!request.send(DCConvention::Sent))
        return false;
    // jobs holds the earlier batches too, so growth is measured against its size on entry.
    const std::size_t before = jobs.size();
    const bool more = ReadDocketBatch(request.reply(), PrefUsePODTimeInPlaceOfCompleteTime, jobs);
    // A batch without records ends the search too: asking again would get the same.
    return more && jobs.size() > before;
}

}

std::vector<TrailJobTimes> LoadTrailJobs(int driver, const QDate &day)
{
    std::vector<TrailJobTimes> jobs;
    {
        DespatchCommand search(QStringLiteral("zelpisam"), "docket", QStringLiteral("search"), TrailRequestTimeout);
        search.reads();
        search.attribute("resultcount", DocketBatch)
            .attribute("seek", QStringLiteral("gteq"))
            .attribute("key", QStringLiteral("d_driv"));
        AddKey(search.element(), "fromkey", "d_fromdate", day, driver);
        AddKey(search.element(), "tokey", "d_todate", day, driver);
        if (!ReadBatch(search, jobs))
            return jobs;
    }
    // The follow-up requests name no day or driver: they continue the search above, which must
    // therefore be sent first. The loop ends only when ReadBatch returns false.
    for (;;) {
        DespatchCommand next(QStringLiteral("zelpisam"), "docket", QStringLiteral("read"), TrailRequestTimeout);
        next.reads();
        next.attribute("resultcount", DocketBatch)
            .attribute("seek", QStringLiteral("next"))
            .attribute("key", QStringLiteral("d_alloc"));
        if (!ReadBatch(next, jobs))
            return jobs;
    }
}

std::optional<std::vector<TrailMessage>> FetchTrailMessages(int driver, const QDate &day)
{
    DespatchCommand request(QStringLiteral("despatch"), "mobmess", QStringLiteral("list"), TrailRequestTimeout);
    request.reads();
    // Here the day travels as a job day number, not as the date text of the docket keys.
    request.number("drno", driver).number("bday", JobDayFromDate(day));
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadTrailMessages(request.replyRoot());
}

}
