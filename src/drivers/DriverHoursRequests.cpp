/*
 * Sends the commands that delete, add and search a driver's hours entries and set the rostered
 * start, and judges the replies. Each call builds its own DespatchCommand, fills in the
 * attributes, sends it and only then reads the reply, so that order has to stay. The search
 * repeats this batch by batch, leaves the parsing to ReadHoursBatch and gathers the entries in one
 * list.
 */
#include "drivers/DriverHoursRequests.h"

#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QSet>

#include <pugixml.hpp>

namespace driverhours {

namespace {

constexpr int HoursTimeout = 25;
// Bounds the search, so a server that keeps sending full batches of new entries cannot hold the
// loop for ever.
constexpr int MaxHoursBatches = 100;
const QString HoursModule = QStringLiteral("despatch");

// Taken unless the element says "FAILED"; a reply without it is silent.
CommandAnswer readHoursReply(const DespatchCommand &request, const pugi::xml_node &e, const char *reason)
{
    CommandAnswer a;
    a.answered = request.answered();
    a.silent = a.answered && !e;
    a.accepted = e && XMLGetNodeString(e, u"STATUS").compare(u"FAILED", Qt::CaseInsensitive) != 0;
    // The caller names the field that holds the reason, because the commands differ: "ERROR" for
    // `drhours`, "reason" for the rostered time.
    if (e && !a.accepted)
        a.reason = XMLGetNodeString(e, QLatin1StringView(reason));
    return a;
}

// Appends one key element with a date child and a driver child, each carrying its content in a
// "value" attribute.
void AddHoursKey(pugi::xml_node parent, const char *name, int jobDay, const QString &driverText)
{
    pugi::xml_node key = parent.append_child(name);
    XMLSetAttribute(key.append_child("date"), "value", QString::number(jobDay));
    XMLSetAttribute(key.append_child("driver"), "value", driverText);
}

}

CommandAnswer DeleteHours(const QString &driverText, const QDateTime &start, bool withSeconds)
{
    DespatchCommand request(HoursModule, "drhours", QStringLiteral("delete"), HoursTimeout);
    request.attribute("drno", driverText).attribute("start", XMLGetStringDateTime(start, withSeconds));
    request.send(DCConvention::Sent);
    return readHoursReply(request, request.reply(), "ERROR");
}

CommandAnswer AddHours(const QString &driverText, const std::vector<HoursElement> &elements)
{
    DespatchCommand request(HoursModule, "drhours", QStringLiteral("add"), HoursTimeout);
    for (size_t i = 0; i < elements.size(); ++i) {
        // The constructor has already made the first element, so a further one is opened only from
        // the second entry on.
        if (i > 0)
            request.nextElement(QStringLiteral("add"));
        const HoursElement &e = elements[i];
        request.attribute("drno", driverText).attribute("start", XMLGetStringDateTime(e.start));
        // An entry without a finish is sent without the attribute rather than with an empty one.
        if (e.finish.isValid())
            request.attribute("finish", XMLGetStringDateTime(e.finish));
        request.attribute("rego", e.rego);
        if (e.withBreak)
            request.attribute("break", e.breakText);
    }
    request.send(DCConvention::Sent);
    return readHoursReply(request, request.reply(), "ERROR");
}

std::vector<TDrHours> SearchHours(const QString &driverText, const QDate &day, const QString &basis, int hourlyCents,
                                  const std::function<bool()> &goOn, bool *answered)
{
    if (answered)
        *answered = false;
    std::vector<TDrHours> entries;
    QSet<QDateTime> seen;
    const int jobDay = JobDayFromDate(day);
    bool first = true;
    for (int batches = 0; batches < MaxHoursBatches; ++batches) {
        // Only the first request names the day and driver; the later ones ask to "read" the "next"
        // records. Both keys hold the same values, which limits the range to one driver's day.
        DespatchCommand request(QStringLiteral("zelpisam"), "drhours", first ? QStringLiteral("search") : QStringLiteral("read"),
                                HoursTimeout);
        request.reads();
        request.attribute("resultcount", QString::number(HoursBatchSize));
        if (first)
            request.number("date", jobDay);
        request.attribute("seek", first ? QStringLiteral("gteq") : QStringLiteral("next")).attribute("key", QStringLiteral("date"));
        if (first) {
            AddHoursKey(request.element(), "fromkey", jobDay, driverText);
            AddHoursKey(request.element(), "tokey", jobDay, driverText);
        }
        first = false;
        const bool came = request.send(DCConvention::Sent);
        // Overwritten on each round, yet true at the end means every batch was answered, because a
        // failed send returns at once.
        if (answered)
            *answered = came;
        // goOn is asked after the wait and before the reply is read, so a stop drops the batch
        // that has just come.
        if (!came || (goOn && !goOn()))
            return entries;
        HoursBatch batch = ReadHoursBatch(request.reply(), basis, hourlyCents);
        int fresh = 0;
        for (TDrHours &h : batch.entries) {
            // The start time identifies an entry within the day, so a repeated one is skipped and
            // does not count as fresh.
            if (seen.contains(h.start))
                continue;
            seen.insert(h.start);
            entries.push_back(std::move(h));
            ++fresh;
        }
        // A batch that repeats what came before ends the search as a short one does.
        if (!batch.success || batch.records < HoursBatchSize || fresh == 0)
            return entries;
    }
    return entries;
}

CommandAnswer SetRosteredTime(int drno, int startTime)
{
    DespatchCommand request(HoursModule, "setrosteredtime", QStringLiteral("setrostered"), HoursTimeout);
    request.number("driver", drno).number("starttime", startTime);
    request.send(DCConvention::Sent);
    return readHoursReply(request, request.replyFirst(), "reason");
}

}
