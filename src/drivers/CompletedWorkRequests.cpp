#include "drivers/CompletedWorkRequests.h"

#include "drivers/CompletedWorkRules.h"
#include "link/DespatchCommand.h"
#include "jobs/JobKey.h"
#include "link/XMLValues.h"

#include <QSet>

#include <pugixml.hpp>

namespace completedwork {

namespace {

constexpr int DocketTimeout = 25;
// Far beyond one driver's dockets of a day: a server that never ends the
// range must not keep the window reading.
constexpr int MaxDocketBatches = 200;

void AddDocketKey(pugi::xml_node parent, const char *name, const char *dateField, const QDate &day,
                  const QString &driverText)
{
    pugi::xml_node key = parent.append_child(name);
    XMLSetAttribute(key.append_child(dateField), "value", XMLGetStringZELDateDDMMYYYY(day));
    XMLSetAttribute(key.append_child("d_driv"), "value", driverText);
}

}

std::vector<TListJob> SearchDockets(const QString &driverText, const QDate &day, bool usePodTime,
                                    const std::function<bool()> &goOn, bool *answered)
{
    if (answered)
        *answered = false;
    std::vector<TListJob> jobs;
    QSet<JobKey> seen;
    bool first = true;
    for (int batches = 0; batches < MaxDocketBatches; ++batches) {
        DespatchCommand request(QStringLiteral("zelpisam"), "docket", first ? QStringLiteral("search") : QStringLiteral("read"),
                                DocketTimeout);
        request.reads();
        request.attribute("resultcount", QString::number(DocketBatchSize))
            .attribute("seek", first ? QStringLiteral("gteq") : QStringLiteral("next"))
            .attribute("key", first ? QStringLiteral("d_driv") : QStringLiteral("d_alloc"));
        if (first) {
            AddDocketKey(request.element(), "fromkey", "d_fromdate", day, driverText);
            AddDocketKey(request.element(), "tokey", "d_todate", day, driverText);
        }
        first = false;
        const bool came = request.send(DCConvention::Sent);
        if (answered)
            *answered = came;
        if (!came || (goOn && !goOn()))
            return jobs;
        DocketBatch batch = ReadDocketBatch(request.reply(), usePodTime);
        int fresh = 0;
        for (TListJob &j : batch.jobs) {
            if (seen.contains(JobKey{j.book, j.bday}))
                continue;
            seen.insert(JobKey{j.book, j.bday});
            jobs.push_back(std::move(j));
            ++fresh;
        }
        // A short batch is the last, and so is one that brings nothing new:
        // a server that keeps saying "Success" must not keep the window reading.
        if (!batch.success || batch.records < DocketBatchSize || fresh == 0)
            return jobs;
    }
    return jobs;
}

}
