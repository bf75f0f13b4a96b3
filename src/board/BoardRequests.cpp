/*
 * Builds the board's requests to the server, sends them and turns the replies into plain results
 * for the caller. Most wait for their answer in place; the clock check is posted and hands its
 * answer to a callback. Job completion and the boxing of a driver's work go through
 * UnansweredSend, which is given the words that describe the command. The replies to the clock
 * check and to a completion are read by functions of their own, which need only the reply's root.
 */
#include "board/BoardRequests.h"

#include "link/CommandAnswer.h"
#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "jobs/JobFields.h"
#include "jobs/TDriverListHandler.h"
#include "link/ReferenceData.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace {

// The completion passes no timeout of its own and so takes DespatchCommand's default.
constexpr int BoardTimeout = 25;
constexpr int ClockCheckTimeout = 10;

}

// False means only that the send failed. An answer without a zel element still gives true and an
// empty zel root. The root is appended to whatever layout already holds, so pass an empty
// document.
bool FetchLayoutFile(pugi::xml_document &layout)
{
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), "xml", QString(), BoardTimeout);
    request.reads();
    request.attribute("filename", QStringLiteral("despatch.xml"));
    if (!request.send(DCConvention::Sent))
        return false;
    if (const pugi::xml_node root = XMLFindChild(request.reply(), "zel"))
        layout.append_copy(root);
    else
        layout.append_child("zel");
    return true;
}

// The return value tells only how the posting went; the answer itself comes through done, which
// gets nullopt when there was no answer or its root held no element.
bool PostClockCheck(const QString &user, const QString &ip,
                    std::function<void(const std::optional<TimeCheckReply> &answer)> done)
{
    DespatchCommand request(QStringLiteral("despatch"), "version", QString(), ClockCheckTimeout);
    request.reads();
    request.addElement("timecheck").attribute("command", QStringLiteral("TIMECHECK")).text("user", user);
    if (!ip.isEmpty())
        request.attribute("ip", ip);
    // The callback owns done by move, because the reply can come after this function has returned.
    return request.post([done = std::move(done)](const DespatchReply &reply) {
        done(reply.answered() ? ReadTimeCheckReply(reply.replyRoot()) : std::nullopt);
    });
}

// Takes the first element under the root whatever its name, so a change of that name on the server
// does no harm here.
std::optional<TimeCheckReply> ReadTimeCheckReply(const pugi::xml_node &root)
{
    const pugi::xml_node first = XMLFirstElement(root);
    if (!first)
        return std::nullopt;
    TimeCheckReply r;
    r.serverTime = XMLGetNodeDateTime(first, "timecheck");
    r.newmail = XMLGetNodeInteger(first, "newmail");
    return r;
}

CommandAnswer GenerateTomorrowsPermanents()
{
    DespatchCommand request(QStringLiteral("despatch"), "permanent", QString(), BoardTimeout);
    request.optr("from");
    CommandAnswer a = SendCommand(request, DCConvention::Sent);
    // With no answer or a refusal there is no reply to judge, so SendCommand's own result stands.
    if (!a.answered || !request.refusal().isEmpty())
        return a;
    // A reply without the element, or one that names a failure, generated nothing.
    const pugi::xml_node reply = request.reply();
    // An element with an empty STATUS counts as accepted; one with a STATUS must also pass
    // IsSuccess.
    a.accepted = reply && (XMLGetNodeString(reply, "STATUS").isEmpty() || IsSuccess(reply));
    a.silent = !reply;
    if (!a.accepted && a.reason.isEmpty())
        a.reason = XMLGetNodeString(reply, "ERROR");
    return a;
}

// Sends all the jobs in one request, an element each, and returns a line for each job that failed.
// An empty list means there is nothing left to tell the user, which is not proof that the jobs
// were completed.
QStringList CompleteJobs(const std::vector<TListJob> &jobs, bool overrideTimes, bool basedOnAllocate)
{
    DespatchCommand cmd(QStringLiteral("complete"));
    for (size_t i = 0; i < jobs.size(); ++i) {
        const TListJob &j = jobs[i];
        // The constructor has already opened the first element, so three jobs call nextElement
        // twice.
        if (i > 0)
            cmd.nextElement(QStringLiteral("complete"));
        cmd.book(j.book).bday(j.bday).number("driver", j.drno).optr();
        if (overrideTimes)
            cmd.text("usetimes", QStringLiteral("true")).dateTime("basetime", basedOnAllocate ? j.time_a : j.time);
    }
    std::vector<int> books;
    for (const TListJob &j : jobs)
        books.push_back(j.book);
    unanswered::Fields fields;
    // The driver is named from the first job alone, and left out when that job has no positive
    // driver number.
    if (!jobs.empty() && jobs.front().drno > 0)
        fields.push_back({QStringLiteral("Driver"), QString::number(jobs.front().drno)});
    fields.push_back({QStringLiteral("Jobs"), unanswered::JobNumbersField(books)});
    const bool answered = UnansweredSend::sendInOwnWords(
        {.fields = fields,
         .what = QStringLiteral("the completion of %1").arg(unanswered::JobsInWords(books)),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Complete")},
        [&] { return cmd.send(DCConvention::Sent); });
    // No answer, said as what may have gone through, or not sent again: nothing failed to tell.
    if (cmd.saidAlready())
        return {};
    // Reached only after the saidAlready test; the other way round, the user would be told twice
    // about the same silence.
    if (!answered)
        return {QStringLiteral("no reply from the server")};
    return ReadCompleteFailures(cmd.replyRoot(), jobs);
}

// Pairs answers with jobs by position alone, so jobs must be in the order CompleteJobs sent them.
// For jobs 101, 102 and 103 with two answers, the second failing with ERROR "Locked", the result
// is "102 Locked" and "103 no answer".
QStringList ReadCompleteFailures(const pugi::xml_node &root, const std::vector<TListJob> &jobs)
{
    // Each job has its own answer, in the order of the request.
    QStringList failed;
    std::size_t i = 0;
    for (pugi::xml_node e : root.children("job")) {
        // Answers beyond the last job are passed over; trimmed drops the space left after the
        // number when ERROR is empty.
        if (!IsSuccess(e) && i < jobs.size())
            failed << QStringLiteral("%1 %2").arg(jobs[i].book).arg(XMLGetNodeRawString(e, "ERROR")).trimmed();
        // Counts successes too, or the next failure would be put down to the wrong job.
        ++i;
    }
    for (; i < jobs.size(); ++i)
        failed << QStringLiteral("%1 no answer").arg(jobs[i].book);
    return failed;
}

CommandAnswer SendQuickMessage(int drno, const QString &message)
{
    DespatchCommand cmd(QStringLiteral("brelvinmobile"), "sendmessage", QString(), BoardTimeout);
    cmd.number("driver", drno).text("message", message).optr("username");
    CommandAnswer answer = SendCommand(cmd, DCConvention::Standard);
    // The mobile's server need not answer in an element of its own.
    if (answer.silent)
        answer.accepted = true;
    return answer;
}

// The jobs serve only the wording shown to the user: the request carries just the driver and the
// hub.
CommandAnswer SendAllWorkToBox(int drno, int hub, const std::vector<int> &jobs)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "boxalljobs", QStringLiteral("boxalljobs"), BoardTimeout);
    cmd.number("driver", drno).optr().number("hubno", hub);
    // A hub outside the list of names is shown by its number, so the index never runs past the
    // list.
    const QString box = hub >= 0 && hub < __global_hubs.size() ? __global_hubs[hub].trimmed() : QString::number(hub);
    const QString shown = GetDriverDisplayNumber(drno).trimmed();
    const QString driver = shown.isEmpty() ? QString::number(drno) : shown;
    const QString work = jobs.empty() ? QStringLiteral("driver %1's work").arg(driver)
                                      : QStringLiteral("driver %1's work (%2)").arg(driver, unanswered::JobsInWords(jobs));
    return UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Driver"), driver},
                                                      {QStringLiteral("Box"), box},
                                                      {QStringLiteral("Jobs"), unanswered::JobNumbersField(jobs)}},
                                           .what = work,
                                           .happened = QStringLiteral("gone to the %1 box").arg(box)},
                                          [&] {
                                              CommandAnswer a = SendCommand(cmd, DCConvention::Sent);
                                              // Acceptance here means that an answer came; its
                                              // STATUS is not looked at in this function.
                                              a.accepted = a.answered;
                                              return a;
                                          });
}
