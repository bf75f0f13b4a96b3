/*
 * Sends the request that sets or clears a job's costed mark and turns the reply into a
 * CommandAnswer. The two public calls differ only in the flag they pass to SendMask, which builds
 * the command, sends it and gives the reply root to ParseMaskReply. The parser touches no
 * connection, so it can be run on a reply from anywhere.
 */
#include "worklists/AllocatedListsRequests.h"

#include "link/DespatchCommand.h"
#include "link/UnansweredSend.h"
#include "jobs/TListJob.h"
#include "link/XMLValues.h"

namespace worklistrequests {

namespace {

CommandAnswer SendMask(const TListJob &job, bool set)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "job", QStringLiteral("mask"), 25);
    // The branches are not mirror images: they differ in attribute order, in how the job day is
    // written and in the optr() call, so they cannot be folded into one by swapping the mask word.
    if (set) {
        cmd.book(job.book).bday(job.bday).number("driver", job.drno).optr().attribute("mask", QStringLiteral("set"));
        cmd.attribute("mode", QStringLiteral("jobcosted"));
    } else {
        cmd.attribute("mask", QStringLiteral("clear")).attribute("mode", QStringLiteral("jobcosted"));
        cmd.number("driver", job.drno).book(job.book).bdayInteger(job.bday);
    }
    // In the panels' words: the Complete button's check, the Deallocate button's undoing of it.
    const QString what = set ? QStringLiteral("the marking of job %1 as checked") : QStringLiteral("the clearing of job %1's checked mark");
    return UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Job"), QString::number(job.book)}, {QStringLiteral("Driver"), QString::number(job.drno)}},
         .what = what.arg(job.book),
         .happened = QStringLiteral("gone through")},
        [&] {
            cmd.send(DCConvention::Sent);
            CommandAnswer a = ParseMaskReply(cmd.replyRoot(), cmd.answered());
            // Copied after parsing because the parser builds a fresh answer and knows nothing of
            // the command.
            a.saidAlready = cmd.saidAlready();
            return a;
        });
}

}

CommandAnswer ParseMaskReply(const pugi::xml_node &replyRoot, bool answered)
{
    CommandAnswer o;
    o.answered = answered && replyRoot;
    if (!o.answered) {
        o.reason = QStringLiteral("no answer from the server");
        return o;
    }
    pugi::xml_node job;
    for (pugi::xml_node e : replyRoot.children())
        if (XMLNameIs(e, u"job") && XMLGetNodeString(e, u"command").compare(QLatin1String("ERROR"), Qt::CaseInsensitive) != 0) {
            job = e;
            break;
        }
    // A reply holding only ERROR elements ends up here as well, marked silent to tell it from a
    // refusal that carries a status.
    if (!job) {
        o.silent = true;
        o.reason = QStringLiteral("the server did not take the request");
        return o;
    }
    const QString status = XMLGetNodeString(job, u"STATUS");
    if (status.compare(QLatin1String("SUCCESS"), Qt::CaseInsensitive) == 0) {
        o.accepted = true;
        return o;
    }
    // The first text that is not empty wins. A job with STATUS "FAILED" and none of these gets
    // "FAILED" as its reason.
    for (const char16_t *name : {u"ERROR", u"REASON", u"message"}) {
        o.reason = XMLGetNodeString(job, name);
        if (!o.reason.isEmpty())
            break;
    }
    if (o.reason.isEmpty())
        o.reason = status.isEmpty() ? QStringLiteral("no status in the answer") : status;
    return o;
}

CommandAnswer MarkJobAsChecked(const TListJob &job)
{
    return SendMask(job, true);
}

CommandAnswer ClearCostedMark(const TListJob &job)
{
    return SendMask(job, false);
}

}
