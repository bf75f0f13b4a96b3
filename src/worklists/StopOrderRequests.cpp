/*
 * Writes the two stop order requests as XML, sends them and reads the answers. Each Send function
 * opens a "despatch" command, has its Write function fill the command's element, and passes it to
 * Exchange, which sends it and hands the reply to ReadStopOrderReply. The element must be complete
 * before Exchange, since nothing is added after sending. The Write and Read functions touch only
 * the nodes and values they are given, so they work without a connection.
 */
#include "worklists/StopOrderRequests.h"

#include "link/DespatchCommand.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "worklists/StopOrderRules.h"

#include <pugixml.hpp>

namespace stoporderrequests {

constexpr int ResequenceTimeout = 25;
constexpr int OptimiseTimeout = 180;

void Put(pugi::xml_node node, const char *name, const QString &value)
{
    XMLSetAttribute(node, QLatin1StringView(name), value);
}

// The element name is the one looked for in the reply; both callers pass the name they sent.
// Without an answer the result is a default CommandAnswer.
CommandAnswer Exchange(DespatchCommand &cmd, const char *element)
{
    cmd.send(DCConvention::Sent);
    if (!cmd.answered())
        return {};
    return ReadStopOrderReply(cmd.replyRoot(), element);
}

}

// Tells three cases apart: no root leaves answered unset, a root without the element is answered
// but silent, and an element is judged by its status. Case is ignored, so "success" is accepted
// too; any other status is not. The reason is read whatever the status.
CommandAnswer ReadStopOrderReply(const pugi::xml_node &root, const char *element)
{
    CommandAnswer r;
    if (!root)
        return r;
    r.answered = true;
    const pugi::xml_node e = TFZELP::GetFirstNode(QString::fromLatin1(element), root);
    if (!e) {
        r.silent = true;
        return r;
    }
    r.accepted = XMLGetNodeString(e, u"status").compare(QLatin1String("SUCCESS"), Qt::CaseInsensitive) == 0;
    r.reason = XMLGetNodeString(e, u"ERROR");
    return r;
}

void WriteResequence(pugi::xml_node drivermessage, int drno, const std::vector<SStop> &order)
{
    using stoporderrequests::Put;
    Put(drivermessage, "driver", XMLGetString(drno));
    pugi::xml_node sequence = drivermessage.append_child("sequence");
    Put(sequence, "command", QStringLiteral("resequence"));
    for (size_t i = 0; i < order.size(); ++i) {
        pugi::xml_node s = sequence.append_child("stop");
        // The place in this list, not the entry's own seq: an entry with seq 7 standing third is
        // sent as 2.
        Put(s, "seq", XMLGetString(int(i)));
        Put(s, "stopid", XMLGetString(order[i].stop.stopid));
        Put(s, "book", XMLGetString(order[i].job.book));
        Put(s, "bday", XMLGetString(order[i].job.bday));
    }
}

void WriteOptimise(pugi::xml_node optimise, int drno, const TdriverDetails *driver,
                   const std::vector<const TListJob *> &activeJobs)
{
    using stoporderrequests::Put;
    Put(optimise, "driver", XMLGetString(drno));
    Put(optimise, "command", QStringLiteral("optimise"));
    // The driver's position goes first, as a stop with id 0 outside any job. An unknown driver
    // simply has none.
    if (driver) {
        pugi::xml_node at = optimise.append_child("stop");
        Put(at, "stopid", QStringLiteral("0"));
        Put(at, "lat", XMLGetString(driver->drlat));
        Put(at, "lon", XMLGetString(driver->drlong));
    }
    // Counted over the whole list, skipped entries included: if the job at place 1 is another
    // driver's, the jobs around it send seq 0 and 2. All stops of one job share its seq.
    for (size_t place = 0; place < activeJobs.size(); ++place) {
        const TListJob *job = activeJobs[place];
        // The check for open stops also keeps a job element without stops out of the request.
        if (!job || job->drno != drno || !AnyStopsLeft(*job))
            continue;
        pugi::xml_node j = optimise.append_child("job");
        Put(j, "pieces", XMLGetString(job->pcs));
        Put(j, "weight", XMLGetString(job->wgt));
        for (size_t i = 0; i < job->stops.size(); ++i) {
            const TListJobStop &stop = job->stops[i];
            if (!StopOpen(stop))
                continue;
            pugi::xml_node s = j.append_child("stop");
            Put(s, "seq", XMLGetString(int(place)));
            Put(s, "stopid", XMLGetString(stop.stopid));
            // Counted from 1 over all the job's stops, so when the first is done the second still
            // goes as 2.
            Put(s, "stopno", XMLGetString(int(i) + 1));
            Put(s, "lat", XMLGetString(stop.slat));
            Put(s, "lon", XMLGetString(stop.slong));
            Put(s, "name", XMLGetString(QString(stop.name)));
            Put(s, "address", XMLGetString(QString(stop.addr)));
            Put(s, "suburb", XMLGetString(QString(stop.sub)));
        }
    }
}

CommandAnswer SendResequence(int drno, const std::vector<SStop> &order)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "drivermessage", QString(), stoporderrequests::ResequenceTimeout);
    // Without an element there is nothing to fill, so nothing is sent and a default answer goes
    // back.
    if (!cmd.element())
        return {};
    WriteResequence(cmd.element(), drno, order);
    return stoporderrequests::Exchange(cmd, "drivermessage");
}

CommandAnswer SendOptimise(int drno)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "optimise", QString(), stoporderrequests::OptimiseTimeout);
    if (!cmd.element())
        return {};
    // The request is written whole before it is sent, so the jobs are only
    // read while the event loop stands still.
    std::vector<const TListJob *> jobs;
    // Without a job list the request still goes out, with no jobs in it. The pointers collected
    // here refer to the list's own jobs and must not be kept beyond the writing.
    if (jlHandler)
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) { jobs.push_back(&j); });
    WriteOptimise(cmd.element(), drno, GetDriverDetails(drno), jobs);
    return stoporderrequests::Exchange(cmd, "optimise");
}
