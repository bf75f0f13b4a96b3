#include "drivers/CompletedWorkRequests.h"

#include "drivers/CompletedWorkRules.h"
#include "jobs/DespatchCommand.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace completedwork {

namespace {

constexpr int DocketTimeout = 25;

void AddDocketKey(pugi::xml_node parent, const char *name, const char *dateField, const QDate &day,
                  const QString &driverText)
{
    pugi::xml_node key = parent.append_child(name);
    XMLSetAttribute(key.append_child(dateField), "value", XMLGetStringZELDateDDMMYYYY(day));
    XMLSetAttribute(key.append_child("d_driv"), "value", driverText);
}

}

std::vector<TListJob> SearchDockets(const QString &driverText, const QDate &day, bool usePodTime,
                                    const std::function<bool()> &goOn)
{
    std::vector<TListJob> jobs;
    bool first = true;
    for (;;) {
        DespatchCommand request(QStringLiteral("zelpisam"), "docket", first ? QStringLiteral("search") : QStringLiteral("read"),
                                DocketTimeout);
        request.attribute("resultcount", QString::number(DocketBatchSize))
            .attribute("seek", first ? QStringLiteral("gteq") : QStringLiteral("next"))
            .attribute("key", first ? QStringLiteral("d_driv") : QStringLiteral("d_alloc"));
        if (first) {
            AddDocketKey(request.element(), "fromkey", "d_fromdate", day, driverText);
            AddDocketKey(request.element(), "tokey", "d_todate", day, driverText);
        }
        first = false;
        const bool answered = request.send(DCConvention::Sent);
        if (!answered || (goOn && !goOn()))
            return jobs;
        DocketBatch batch = ReadDocketBatch(request.reply(), usePodTime);
        for (TListJob &j : batch.jobs)
            jobs.push_back(std::move(j));
        // A short batch is the last: a server that keeps saying "Success"
        // must not keep the window reading for ever.
        if (!batch.success || batch.records < DocketBatchSize)
            return jobs;
    }
}

}
