/*
 * Builds the job action requests, sends them and turns the replies into plain values. The loading
 * functions give nullopt or false when there is nothing to use, while the changing ones give a
 * CommandAnswer that keeps "no reply came" apart from "the server refused". Where a reply needs
 * more than a status check, a separate Read function takes just the XML node, so it works on a
 * reply without a connection. Dates go out as job days, converted here unless the caller already
 * holds the job day.
 */
#include "jobactions/ActionRequests.h"

#include "jobactions/SplitRules.h"
#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <pugixml.hpp>

namespace {

constexpr int ActionTimeout = 25;

DespatchCommand actionRequest(const char *element, const QString &command)
{
    return DespatchCommand(QStringLiteral("despatch"), element, command, ActionTimeout);
}

// The answer of the request's own element; the reason of a refusal may come
// on whatever element the server answered with.
CommandAnswer answerOf(const DespatchCommand &request)
{
    // Needs a request that has already been sent. It takes answered from the request itself, which
    // is why callers can ignore what send() returns.
    CommandAnswer a;
    a.answered = request.answered();
    const pugi::xml_node reply = request.reply();
    a.accepted = IsSuccess(reply);
    // The reason is read only on a refusal. When the reply has no element of the request's own
    // name, the first element of the reply is asked for its ERROR instead.
    if (!a.accepted)
        a.reason = XMLGetNodeString(reply ? reply : request.replyFirst(), u"ERROR");
    return a;
}

// Gives 15 cells for any project row: three for the booking and its days, six texts, four times,
// the hours and the fee. A value that is missing becomes an empty cell instead of being left out,
// because the cells are told apart by position alone. Adding or moving one shifts all that follow.
QStringList projectRowCells(const pugi::xml_node &e)
{
    const int bday = XMLGetNodeInteger(e, u"bday");
    const int reqday = XMLGetNodeInteger(e, u"reqday");
    // A reqday below 1 means none is set, and the booking day is shown in its place. With bday 200
    // and reqday 0, both date cells show day 200.
    QStringList cells = {XMLGetNodeString(e, u"book"), DisplayZELDate(bday), DisplayZELDate(reqday < 1 ? bday : reqday)};
    for (const char *a : {"frs", "tos", "rate", "alloc", "truck", "trailer"})
        cells.append(XMLGetNodeString(e, QLatin1StringView(a)));
    for (const char *a : {"arrivepu", "leavepu", "arrivedel", "leavedel"}) {
        const QDateTime t = XMLGetNodeDateTime(e, QLatin1StringView(a));
        cells.append(t.isValid() ? ZELPrintDateTime(t) : QString());
    }
    cells.append(ShowHours(XMLGetNodeInteger(e, u"mins")));
    // The fee arrives in cents, so 1250 is shown as 12.50 dollars. A fee of 0 is still printed;
    // the cell is blank only when the attribute is absent.
    cells.append(XMLHasAttribute(e, u"fee") ? PrintDollar(Currency::fromCents(XMLGetNodeInteger(e, u"fee"))) : QString());
    return cells;
}

}

// ---- event codes --------------------------------------------------------------------------

std::optional<std::vector<TZELEvent>> LoadEventCodes(int book, const QDate &day)
{
    DespatchCommand request = actionRequest("eventcode", QStringLiteral("available"));
    request.reads();
    request.book(book).number("bday", JobDayFromDate(day));
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    // Nullopt can therefore also come from a reply that did arrive, when it is a refusal or holds
    // no codes.
    return ReadEventCodes(request.replyRoot());
}

std::optional<std::vector<TZELEvent>> ReadEventCodes(const pugi::xml_node &root)
{
    pugi::xml_node reply;
    // The answer and the codes inside it share the element name `eventcode`. Going down through
    // first children stops at the outermost one, which carries the STATUS; its children of the
    // same name are then the codes. With zel > eventcode > eventcode, the middle element becomes
    // the reply. An `eventcode` that is not on this chain of first children is not found.
    for (pugi::xml_node n = root; n; n = XMLFirstElement(n))
        if (XMLNameIs(n, u"eventcode")) {
            reply = n;
            break;
        }
    // Also covers a chain that held no `eventcode`, since reply is then still an empty node.
    if (!IsSuccess(reply) || !XMLFirstElement(reply))
        return std::nullopt;
    std::vector<TZELEvent> events;
    for (pugi::xml_node n = XMLFindChild(reply, u"eventcode"); n; n = XMLNextSibling(n, u"eventcode")) {
        TZELEvent event;
        event.LoadEvent(n);
        events.push_back(event);
    }
    return events;
}

// The day is a job day number here, not a date as in LoadEventCodes, and is sent unconverted.
CommandAnswer RecordEventCode(int book, int setDay, const TZELEvent &event, const QString &message)
{
    DespatchCommand request = actionRequest("eventcode", QStringLiteral("set"));
    request.book(book)
        .number("bday", setDay)
        .attribute("code", event.ListName())
        .attribute("name", event.name)
        .attribute("msg", message)
        .attribute("optr", __global_zelusername);
    request.send(DCConvention::Sent);
    return answerOf(request);
}

// ---- futile jobs and permanents ---------------------------------------------------------

std::optional<int> NextFutileNumber()
{
    DespatchCommand request = actionRequest("job", QStringLiteral("futileno"));
    // A number handed out: asked for again, it is only another number.
    request.reads();
    // Acceptance is checked before failno is read, so a refusal gives nullopt and not a number
    // taken from a refused reply.
    if (!request.send(DCConvention::Sent) || !request.accepted())
        return std::nullopt;
    return XMLGetNodeInteger(request.reply(), u"failno");
}

CommandAnswer GeneratePermanents(const std::optional<QString> &numbers, const QDate &day)
{
    DespatchCommand request = actionRequest("genpermanent", QString());
    request.attribute("from", __global_zelusername);
    // Nullopt leaves the attribute out altogether. A string that is present but empty is still
    // sent, so the two are different requests.
    if (numbers)
        request.attribute("permanents", *numbers);
    request.number("date", JobDayFromDate(day));
    request.send(DCConvention::Sent);
    return answerOf(request);
}

// ---- stop times --------------------------------------------------------------------------

CommandAnswer SaveStopTimes(int book, const QDate &day, int driver, const std::vector<StopTimeChange> &changes)
{
    DespatchCommand request(QStringLiteral("despatch"), ActionTimeout);
    request.saying(QStringLiteral("Saving…"));
    // Each change gets an element of its own, repeating the job and day. The calls made on request
    // after addElement() fill the element just added, so everything for one change must be written
    // before the next is added.
    for (const StopTimeChange &c : changes) {
        request.addElement("stoptime")
            .attribute("command", QStringLiteral("stoptime"))
            .book(book)
            .number("bday", JobDayFromDate(day))
            .number("stopno", c.stopno)
            .number("stopID", c.stopid);
        // A driver of 0 or less is left out of the element, not sent as a number.
        if (driver > 0)
            request.driver(driver);
        request.dateTime("time", c.time).attribute("kind", c.kind).attribute("optr", __global_zelusername);
    }
    if (!request.send(DCConvention::Sent))
        return {};
    return ReadStopTimeAnswers(request.replyRoot());
}

CommandAnswer ReadStopTimeAnswers(const pugi::xml_node &root)
{
    CommandAnswer a;
    a.answered = true;
    int refused = 0;
    int answered = 0;
    for (pugi::xml_node e = XMLFirstElement(root); e; e = XMLNextElement(e)) {
        ++answered;
        if (!IsSuccess(e)) {
            ++refused;
            // Keeps the first reason that has any text. A refusal without an ERROR text leaves the
            // place open for a later one.
            if (a.reason.isEmpty())
                a.reason = XMLGetNodeString(e, u"ERROR");
        }
    }
    // The count matters for a reply without elements: nothing was refused, yet nothing was
    // confirmed either, so it is not accepted. Two answers with one refusal give refused 1 and
    // answered 2, also not accepted, although one stop time was taken.
    a.accepted = refused == 0 && answered > 0;
    return a;
}

// ---- ready times of advanced jobs ----------------------------------------------------------

CommandAnswerWith<ReadyTimeCounts> SetReadyTimes(const std::vector<const TListJob *> &jobs, const QDateTime &time,
                                                 int area)
{
    DespatchCommand request(QStringLiteral("despatch"), ActionTimeout);
    // The pointers are followed without a check, so none may be null.
    for (const TListJob *job : jobs)
        request.addElement("job")
            .attribute("command", QStringLiteral("setreqtime"))
            .book(job->book)
            .bday(job->bday)
            .dateTime("newtime", time)
            .number("area", area);
    if (!request.send(DCConvention::Sent))
        return {};
    return ReadReadyTimeAnswers(request.replyRoot());
}

CommandAnswerWith<ReadyTimeCounts> ReadReadyTimeAnswers(const pugi::xml_node &root)
{
    CommandAnswerWith<ReadyTimeCounts> a;
    a.answered = true;
    // A refusal of the whole request is not "0 successful, 0 failed".
    if (const pugi::xml_node first = XMLFirstElement(root);
        XMLGetNodeString(first, u"command").compare(u"ERROR", Qt::CaseInsensitive) == 0) {
        a.reason = XMLGetNodeString(first, u"ERROR");
        // Returns with both counts at 0; callers must look at accepted before showing them.
        return a;
    }
    a.accepted = true;
    // Single failures do not change accepted. Three answers of which two succeeded give good 2 and
    // bad 1 with accepted true, so the caller has to look at bad as well. Counting ends at the
    // first element that is not a `job`.
    for (pugi::xml_node e = XMLFindChild(root, u"job"); e && XMLNameIs(e, u"job"); e = XMLNextElement(e))
        ++(IsSuccess(e) ? a.value.good : a.value.bad);
    return a;
}

// ---- proof of delivery --------------------------------------------------------------------

CommandAnswer RaisePODQuery(const TListJob &job, const QString &message)
{
    DespatchCommand request = actionRequest("query", QStringLiteral("newquery"));
    request.book(job.book)
        .number("bday", job.bday)
        .attribute("status", QStringLiteral("1"))
        .attribute("tooptr", QString())
        .attribute("fromoptr", __global_zelusername)
        .attribute("raised", QStringLiteral("2"))
        .attribute("destination", QStringLiteral("1"))
        .attribute("msg", message);
    // Filled by hand and without a reason, unlike answerOf(): a refused query shows only as
    // accepted being false.
    CommandAnswer a;
    a.answered = request.send(DCConvention::Sent);
    a.accepted = a.answered && request.accepted();
    return a;
}

// ---- projects -------------------------------------------------------------------------------

std::optional<ProjectDetails> LoadProject(int book, const QDate &day)
{
    DespatchCommand request = actionRequest("project", QStringLiteral("load"));
    request.reads();
    request.book(book).number("bday", JobDayFromDate(day));
    // The status is taken from the first element of the reply, whatever its name, and that same
    // element is handed to ReadProject.
    if (!request.send(DCConvention::Sent) || !IsSuccess(request.replyFirst()))
        return std::nullopt;
    return ReadProject(request.replyFirst());
}

ProjectDetails ReadProject(const pugi::xml_node &project)
{
    ProjectDetails d;
    // Goes through raw child nodes and not just elements, because the invoice description is text
    // placed directly between the rows.
    for (pugi::xml_node n = project.first_child(); n; n = n.next_sibling()) {
        // Each text node replaces the one before, so the last one stands. Without any text,
        // invoice stays unset, which callers can tell from an empty description.
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            d.invoice = XMLToQString(n.value());
            continue;
        }
        if (n.type() != pugi::node_element)
            continue;
        // The three numbers are kept beside the cells so that a row's job can be identified
        // without reading back its display text.
        d.rows.push_back({XMLGetNodeInteger(n, u"book"), XMLGetNodeInteger(n, u"bday"),
                          XMLGetNodeInteger(n, u"projectid"), projectRowCells(n)});
    }
    return d;
}

CommandAnswerWith<int> CreateProject(int book, const QDate &day)
{
    DespatchCommand request = actionRequest("project", QStringLiteral("createproject"));
    request.saying(QStringLiteral("Adding…"));
    request.book(book).number("bday", JobDayFromDate(day));
    CommandAnswerWith<int> a;
    // Said as Project Info says it, unless its own words are around it.
    a.answered = UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Job"), QString::number(book)}},
                                                 .what = QStringLiteral("the making of job %1 into a project job").arg(book),
                                                 .happened = QStringLiteral("gone through"),
                                                 .verb = QStringLiteral("Make")},
                                                [&] { return request.send(DCConvention::Sent); });
    // Copied before the early return, so that an unanswered request also tells the caller whether
    // the user has already been informed.
    a.saidAlready = request.saidAlready();
    if (!a.answered)
        return a;
    a.reason = XMLGetNodeString(request.replyFirst(), u"REASON");
    if (IsSuccess(request.replyFirst()))
        a.value = XMLGetNodeInteger(request.replyFirst(), u"projectid");
    // Acceptance rests on the id and not on the STATUS alone: a success that brings projectid 0
    // counts as not accepted.
    a.accepted = a.value != 0;
    return a;
}

CommandAnswer SaveProjectNote(int projectid, const QString &text)
{
    DespatchCommand request = actionRequest("project", QStringLiteral("savenote"));
    request.saying(QStringLiteral("Saving…"));
    request.number("projectid", projectid);
    // The note travels as the element's text, the attributes carrying only the project id and the
    // command. pugixml copies the string, so the temporary may end with this statement.
    request.element().text().set(XMLFromQString(text).constData());
    CommandAnswer a;
    a.answered = request.send(DCConvention::Sent);
    a.accepted = a.answered && IsSuccess(request.replyFirst());
    return a;
}

CommandAnswer AddProjectJob(int projectid, int book, int jobDay, const QString &customer)
{
    DespatchCommand request = actionRequest("project", QStringLiteral("addjob"));
    request.saying(QStringLiteral("Adding…"));
    // Null, not merely empty, marks a new job. An empty customer that is not null takes the other
    // branch and is sent as `clno`.
    if (customer.isNull())
        request.book(book).number("projectid", projectid).number("bday", jobDay);
    else
        request.number("projectid", projectid).book(book).number("bday", jobDay).attribute("clno", customer);
    CommandAnswer a;
    a.answered = request.send(DCConvention::Sent);
    if (!a.answered)
        return a;
    a.reason = XMLGetNodeString(request.replyFirst(), u"REASON");
    a.accepted = IsSuccess(request.replyFirst());
    return a;
}

// ---- splitting --------------------------------------------------------------------------------

CommandAnswer SendMultiDrivers(int book, int jobDay, const std::array<int, 5> &drivers)
{
    DespatchCommand request = actionRequest("multidriver", QString());
    request.saying(QStringLiteral("Assigning…"));
    request.book(book).bday(jobDay);
    // The names count from 1, so drivers[0] goes out as `mdrno1` and drivers[4] as `mdrno5`.
    // Places holding 0 are sent too. The converted name is a temporary that lives until the end of
    // the statement, long enough for the call.
    for (std::size_t i = 0; i < drivers.size(); ++i)
        request.number(QStringLiteral("mdrno%1").arg(i + 1).toLatin1().constData(), drivers[i]);
    request.send(DCConvention::Always);
    // Whatever the reply says, it came.
    CommandAnswer a;
    a.answered = a.accepted = request.answered();
    return a;
}

bool LoadAdvancedSplit(int book, const QDate &day, JobSplit &split)
{
    DespatchCommand request = actionRequest("advancedsplit", QStringLiteral("loadadvancedsplit"));
    request.reads();
    request.book(book).attribute("bday", XMLGetStringJobDayYYYYMMDD(JobDayFromDate(day)));
    // Without a good send the right side is not evaluated, and split keeps what it held.
    return request.send(DCConvention::Standard) && split.applyStored(request.reply());
}

CommandAnswer SaveAdvancedSplit(int book, const QDate &day, int driver, std::optional<int> newdriver,
                                const JobSplit &split, int columns, int skip)
{
    DespatchCommand request = actionRequest("advancedsplit", QStringLiteral("advancedsplit"));
    request.saying(QStringLiteral("Saving…"));
    request.book(book).attribute("bday", XMLGetStringJobDayYYYYMMDD(JobDayFromDate(day))).number("driver", driver);
    // Only nullopt leaves the attribute out; a new driver of 0 would be sent.
    if (newdriver)
        request.number("newdriver", *newdriver);
    request.optr();
    split.writeLegs(request.element(), columns, skip);
    CommandAnswer a;
    a.answered = request.send(DCConvention::Sent);
    // The test is that no refusal came, not that the STATUS says success, so a reply that states
    // neither is accepted.
    a.accepted = a.answered && !request.refused();
    if (request.refused())
        a.reason = request.replyText(u"ERROR");
    return a;
}
