/*
 * Builds the firm forms' requests to "despatch", sends them, and turns the first element of the
 * reply into a CommandAnswer or a list of note values. The time change and the job replacement
 * share one job head and go out through the send that words an unanswered request. The form's own
 * note is loaded by a request of its own, but saved by appending it to the replacement through the
 * extra callback. New stop times travel as a batch in a single request.
 */
#include "jobedit/FirmFormRequests.h"

#include "jobedit/FirmFormRules.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"

namespace {

constexpr int Timeout = 25;
// Loading a note gets a smaller limit than the two commands that change a job.
constexpr int NoteTimeout = 10;

bool refused(const pugi::xml_node &answer)
{
    return HasStatus(answer, u"FAILURE") || HasStatus(answer, u"FAILED");
}

// Gives three outcomes: no reply and no refusal leaves answered unset, a refusal made before
// sending counts as an answer with its reason, and a reply is accepted unless its status is
// FAILURE or FAILED. SaveFirmJob relies on the difference, because only an unanswered request
// leaves it unknown whether the job changed.
CommandAnswer send(DespatchCommand &request)
{
    CommandAnswer a;
    if (!request.send(DCConvention::Sent)) {
        // Not sent at all: why.
        if (!request.refusal().isEmpty()) {
            a.answered = true;
            a.reason = request.refusal();
        }
        return a;
    }
    const pugi::xml_node answer = request.replyFirst();
    a.answered = true;
    a.accepted = !refused(answer);
    a.reason = XMLGetNodeString(answer, "message");
    return a;
}

// Sent in what it does to the job, unless the form's own words are around it.
CommandAnswer send(DespatchCommand &request, const QString &what, const TZELJob &job)
{
    // The %1 in the wording is the booking number, so job 1234 reads "the times of job 1234".
    return UnansweredSend::sendInOwnWords(JobCommandWords(what.arg(job.book), job.book, job.driver), [&] {
        CommandAnswer a = send(request);
        a.saidAlready = request.saidAlready();
        return a;
    });
}

// The head of the firms' `job` commands: the job and its driver.
void jobHead(DespatchCommand &request, const TZELJob &job)
{
    request.book(job.book).bday(job.bday).driver(job.driver);
}

}

CommandAnswer SendBroxTimes(const TZELJob &job, const BroxTimes &times)
{
    DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("broxtimes"), Timeout);
    jobHead(request, job);
    // The four times are written even when missing, because BroxTimeText has a fixed text for an
    // invalid one.
    request.attribute("brox0", BroxTimeText(times.start1))
        .attribute("brox1", BroxTimeText(times.finish1))
        .attribute("brox2", BroxTimeText(times.start2))
        .attribute("brox3", BroxTimeText(times.finish2));
    // The test is for presence, not value: a break of 0 is still sent.
    if (times.break1)
        request.number("break1", *times.break1);
    if (times.break2)
        request.number("break2", *times.break2);
    return send(request, QStringLiteral("the times of job %1"), job);
}

CommandAnswer SendFirmJobReplace(const TZELJob &job, const TNote &changeNote, bool noReprice, bool overridePay,
                                 bool withDriverTimes, const std::function<void(pugi::xml_node root)> &extra)
{
    DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("replace"), Timeout);
    jobHead(request, job);
    request.optr();
    // The booking sits inside the `job` element, and the change note inside the booking.
    pugi::xml_node booking = request.element().append_child("booking");
    if (noReprice)
        XMLSetAttribute(booking, "noreprice", QStringLiteral("true"));
    if (overridePay)
        XMLSetAttribute(booking, "overridepay", QStringLiteral("true"));
    job.CreateXMLJobWithDriverTimes(booking, false, withDriverTimes);
    pugi::xml_node note = booking.append_child("note");
    XMLSetAttribute(note, "note", XMLGetString(changeNote.note));
    XMLSetAttribute(note, "optr", XMLGetString(changeNote.optr));
    XMLSetAttribute(note, "code", QString());
    // Called last, when the `job` element is complete, so the form's record follows it. An empty
    // std::function would throw if called, hence the test.
    if (extra)
        extra(request.root());
    return send(request, QStringLiteral("the change to job %1"), job);
}

std::optional<FirmNoteValues> LoadFirmNote(const char *element, int book, const QDate &day,
                                           const std::vector<const char *> &names)
{
    DespatchCommand request(QStringLiteral("despatch"), "version", QString(), NoteTimeout);
    request.reads();
    request.attribute("version", QStringLiteral("1.0")).attribute("id", QString());
    request.addElement(element).book(book).bday(day).attribute("command", QStringLiteral("load"));
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    const pugi::xml_node answer = request.replyFirst();
    FirmNoteValues values;
    // One pair is made for each name, in the order asked for, even when the reply lacks it, so a
    // caller may rely on positions.
    for (const char *name : names)
        values.emplace_back(QString::fromLatin1(name), answer ? XMLGetNodeString(answer, name).trimmed() : QString());
    return values;
}

void AppendFirmNote(pugi::xml_node root, const char *element, const TZELJob &job, const FirmNoteValues &values)
{
    pugi::xml_node e = root.append_child(element);
    XMLSetAttribute(e, "command", QStringLiteral("add"));
    XMLSetAttribute(e, "book", XMLGetString(job.book));
    // LoadFirmNote uses the day it is given, so its caller must apply the same FirmNoteDay rule to
    // ask for the record written here. A job with timeB on 3 May and job day 5 May is filed under
    // 3 May.
    XMLSetAttribute(e, "bday", XMLGetStringZELDateDDMMYYYY(FirmNoteDay(job.timeB, job.bday)));
    XMLSetAttribute(e, "driver", XMLGetString(job.driver));
    XMLSetAttribute(e, "optr", XMLGetString(__global_zelusername));
    for (const auto &[name, value] : values)
        XMLSetAttribute(e, name.toLatin1().constData(), value);
}

QDate FirmNoteDay(const QDateTime &booked, const QDate &jobDay)
{
    return booked.isValid() ? booked.date() : jobDay;
}

bool SendNewStopTimes(const TZELJob &job)
{
    if (!FZELP)
        return false;
    DespatchCommand request(QStringLiteral("despatch"), Timeout);
    bool any = false;
    // Adds one element to the shared request, so a stop with both times changed gives two. The
    // stop number counts from 0, and 08:05 on 3 May 2024 is written as 030520240805.
    const auto add = [&](const TStop &stop, int stopno, const char *kind, const QDateTime &time) {
        request.addElement("stoptime")
            .attribute("command", QStringLiteral("stoptime"))
            .attribute("kind", QString::fromLatin1(kind))
            .attribute("time", time.toString(QStringLiteral("ddMMyyyyHHmm")))
            .driver(job.driver)
            .number("stopno", stopno)
            .number("stopid", stop.stopid)
            .book(job.book)
            .optr()
            .bday(job.bday);
        any = true;
    };
    for (std::size_t i = 0; i < job.Stops.size(); ++i) {
        const TStop &s = job.Stops[i];
        // A valid new time also differs from an invalid recorded one, so a first entry is sent; a
        // new time that is not valid is skipped.
        if (s.NArrive.isValid() && s.NArrive != s.SArrive)
            add(s, int(i), "arrivestop", s.NArrive);
        if (s.NLeave.isValid() && s.NLeave != s.SLeave)
            add(s, int(i), "leavestop", s.NLeave);
    }
    // Without this test a request with no stop times in it would go out.
    if (any)
        request.send(DCConvention::Always);
    return any;
}
