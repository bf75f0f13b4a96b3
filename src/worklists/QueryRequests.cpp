/*
 * Sends the console's requests about job queries and reads the server's answers. A sender fills a
 * DespatchCommand and words what is being sent; most then go through QueryExchange, which sends it
 * and has ReadQueryReply turn the reply into an answer. The rest serves work that can be resumed
 * later: part builders store a kind and a JSON request, and RegisterQueryTextSender ties those
 * kinds to functions that rebuild the call. The keys written by the builders and read by those
 * functions must therefore agree.
 */
#include "worklists/QueryRequests.h"

#include "link/UnansweredWords.h"

#include "link/DespatchCommand.h"
#include "jobs/DespatchCommands.h"
#include "jobs/FieldText.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TQuery.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/UnansweredWords.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"
#include "worklists/QueryRules.h"

#include <pugixml.hpp>

namespace {

// The head every `query` request starts with.
void QueryHead(DespatchCommand &cmd, int book, const QString &bday)
{
    // The day comes as finished text because the requests do not share one form of it.
    cmd.book(book).attribute("bday", bday);
}

// Requests that start from a QDate use this form of the day; those that hold the job day as a
// whole number use the next one.
QString QueryDayYearFirst(const QDate &day) { return XMLGetStringZELDate(day); }
QString QueryJobDayText(int jobDay) { return XMLGetStringJobDay(jobDay); }

// Sent in words of what the despatcher does, unless a window's own are around it.
CommandAnswerWith<int> QueryExchange(DespatchCommand &cmd, const UnansweredSend::Send &words, const char *element = "job")
{
    // Sending and reading both happen inside the callback, so what sendInOwnWords gets back is the
    // parsed answer and not just the fact that a reply came.
    return UnansweredSend::sendInOwnWords(words, [&] {
        cmd.send(DCConvention::Always);
        CommandAnswerWith<int> a = ReadQueryReply(cmd.replyRoot(), cmd.answered(), element);
        // ReadQueryReply builds a fresh answer that knows nothing of this flag, so it is copied
        // afterwards. ReportQueryFailure depends on it to avoid a second message.
        a.saidAlready = cmd.saidAlready();
        return a;
    });
}

QString Quoted(const QString &text)
{
    constexpr int kShown = 40;
    // Line breaks and runs of spaces are folded before the length is measured. A text of 40
    // characters stays whole; one of 41 keeps its first 39 and gains an ellipsis, 40 in all.
    const QString t = text.simplified();
    return QLatin1Char('"') + (t.size() > kShown ? t.left(kShown - 1) + QChar(0x2026) : t) + QLatin1Char('"');
}

QString DriverShown(int drno)
{
    // A driver without a display number is shown by the plain driver number, so the wording does
    // not end up with a gap.
    const QString shown = GetDriverDisplayNumber(drno).trimmed();
    return shown.isEmpty() ? QString::number(drno) : shown;
}

UnansweredSend::Send QueryWords(const QString &what, int book, const QString &msg, unanswered::Fields more = {})
{
    unanswered::Fields fields;
    // The fields come out as the job, the caller's own, then the message. A job number of 0 or
    // less and a blank message add no field.
    if (book > 0)
        fields.push_back({QStringLiteral("Job"), QString::number(book)});
    for (unanswered::Field &f : more)
        fields.push_back(std::move(f));
    if (!msg.trimmed().isEmpty())
        fields.push_back({QStringLiteral("Message"), msg});
    return {.fields = fields, .what = what, .happened = QStringLiteral("gone through")};
}

// A query on the list as the Queries panel shows it: by its sender and its
// job, with its words, never by a number the panel does not show.
UnansweredSend::Send ListedQueryWords(const QString &what, const query::TQuery &q, const QString &msg = QString())
{
    return QueryWords(what, q.jobno,
                      msg, {{QStringLiteral("From"), q.fromoptr.trimmed()}, {QStringLiteral("Query"), q.data}});
}

}

CommandAnswerWith<int> ReadQueryReply(const pugi::xml_node &root, bool answered, const char *element)
{
    CommandAnswerWith<int> o;
    // A reply without a root node counts as unanswered, so the caller sees the same result as when
    // nothing came back.
    o.answered = answered && root;
    if (!o.answered)
        return o;
    const pugi::xml_node answer = TFZELP::GetFirstNode(QString::fromLatin1(element), root);
    // A reply that lacks the element counts as accepted, with `silent` set so that it can be told
    // from a stated success. `value` is not read in that case, so a caller that needs the new
    // number has to allow for its absence.
    if (!answer) {
        o.silent = true;
        o.accepted = true;
        return o;
    }
    // Case does not matter here, so "Success" is accepted; other text is a refusal, with ERROR as
    // its reason. The number is read only on acceptance.
    o.accepted = XMLGetNodeString(answer, "STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) == 0;
    o.reason = XMLGetNodeString(answer, "ERROR");
    if (o.accepted)
        o.value = XMLGetNodeInteger(answer, "id");
    return o;
}

void ReportQueryFailure(const CommandAnswer &answer)
{
    // Tested first, so that a failure the despatcher has already been told of does not open a
    // second dialog. An accepted answer falls through both tests below and shows nothing.
    if (answer.saidAlready)
        return;
    if (!answer.answered)
        platform::Dialogs::error(QStringLiteral("Failed to send query to the main system. Contact support"));
    else if (answer.refused())
        platform::Dialogs::error(QStringLiteral("Failed to send query [") + answer.reason + QStringLiteral("]"));
}

// Raises an open query for Q_OPTR with tooptr left empty. Stored parts of kind kNewQueryKind are
// sent through here as well, so each argument has to be one that can be rebuilt from the job
// number, the ISO day and the text in the part.
CommandAnswerWith<int> SendNewQueryToBookings(int book, const QDate &day, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("newquery"), "query");
    QueryHead(cmd, book, QueryDayYearFirst(day));
    cmd.number("status", Q_STATOPEN).text("tooptr", QString()).optr("fromoptr").number("raised", Q_RADIO);
    cmd.number("destination", Q_OPTR).text("msg", msg);
    return QueryExchange(cmd, QueryWords(QStringLiteral("the query %1 on job %2 to bookings").arg(Quoted(msg), QString::number(book)), book, msg));
}

// Differs from a query to bookings in its command name and in the destination Q_LOG; the status is
// still Q_STATOPEN.
CommandAnswerWith<int> SendLogQuery(int book, const QDate &day, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("logquery"), "query");
    QueryHead(cmd, book, QueryDayYearFirst(day));
    cmd.number("status", Q_STATOPEN).optr("fromoptr").text("tooptr", QString()).number("raised", Q_RADIO);
    cmd.number("destination", Q_LOG).text("msg", msg);
    return QueryExchange(cmd, QueryWords(QStringLiteral("the log entry %1 on job %2").arg(Quoted(msg), QString::number(book)), book, msg));
}

// Without keepOpen the query is created already closed. On a stated success `value` holds its
// number, which is the id that NumberedQueryText puts in front of a text.
CommandAnswerWith<int> SendNewQueryToDriver(int book, const QDate &day, bool keepOpen, int driver, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("newquery"), "query");
    QueryHead(cmd, book, QueryDayYearFirst(day));
    cmd.number("status", keepOpen ? Q_STATOPEN : Q_STATCLOSED).number("tooptr", driver).optr("fromoptr");
    cmd.number("raised", Q_RADIO).number("destination", Q_DRIVER).text("msg", msg);
    // The new query's number comes in the reply's `query` element.
    return QueryExchange(cmd,
                         QueryWords(QStringLiteral("the query %1 on job %2 to driver %3").arg(Quoted(msg), QString::number(book), DriverShown(driver)),
                                    book, msg, {{QStringLiteral("Driver"), DriverShown(driver)}}),
                         "query");
}

CommandAnswerWith<int> SendReplyQuery(const query::TQuery &q, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("replyquery"), "query");
    // The original's time goes along only when the query was itself raised by Q_RADIO;
    // SendForwardToBookings keeps the same rule.
    if (q.raised == Q_RADIO)
        cmd.dateTime("time", q.time);
    QueryHead(cmd, q.jobno, QueryJobDayText(q.date));
    // The sender of the query becomes the addressee of the reply, and the id ties the reply to the
    // query it answers.
    cmd.number("status", Q_STATOPEN).text("tooptr", q.fromoptr).number("id", q.id).optr("fromoptr");
    cmd.number("raised", Q_RADIO).number("destination", Q_OPTR).text("msg", msg);
    return QueryExchange(cmd, ListedQueryWords(QStringLiteral("the reply %1 to %2").arg(Quoted(msg), QueryInWords(q)), q, msg));
}

CommandAnswerWith<int> SendDriverReply(const query::TQuery &q, const QString &tooptr, int destination,
                                       const QString &msg)
{
    // The preference changes only the command name, which decides whether the driver's query is
    // closed along with the reply. The status attribute is Q_STATOPEN both ways, and the addressee
    // and destination are the caller's choice.
    DespatchCommand cmd(PrefDeleteDriverQueryOnReply ? QStringLiteral("replyandclosequery") : QStringLiteral("replyquery"),
                        "query");
    QueryHead(cmd, q.jobno, QueryJobDayText(q.date));
    cmd.number("status", Q_STATOPEN).optr("fromoptr").text("tooptr", tooptr).number("id", q.id);
    cmd.number("raised", Q_RADIO).number("destination", destination).text("msg", msg);
    return QueryExchange(cmd, ListedQueryWords(QStringLiteral("the reply %1 to %2").arg(Quoted(msg), QueryInWords(q)), q, msg));
}

CommandAnswerWith<int> SendForwardToBookings(const query::TQuery &q, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("forwardquery"), "query");
    QueryHead(cmd, q.jobno, QueryJobDayText(q.date));
    if (q.raised == Q_RADIO)
        cmd.dateTime("time", q.time);
    // The query keeps its id and gets an empty tooptr, so the forward names no operator, unlike a
    // reply, which goes back to fromoptr.
    cmd.number("status", Q_STATOPEN).text("tooptr", QString()).number("id", q.id).optr("fromoptr");
    cmd.number("raised", Q_RADIO).number("destination", Q_OPTR).text("msg", msg);
    return QueryExchange(cmd, ListedQueryWords(QStringLiteral("the forward of %1 to bookings").arg(QueryInWords(q)), q, msg));
}

CommandAnswerWith<int> SendForwardToDriver(const query::TQuery &q, bool keepOpen, int driver, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("forwardquery"), "query");
    QueryHead(cmd, q.jobno, QueryJobDayText(q.date));
    // As with a new query to a driver, keepOpen decides the status: Q_STATOPEN when true,
    // Q_STATCLOSED when false. Here the id of the existing query is sent too.
    cmd.number("status", keepOpen ? Q_STATOPEN : Q_STATCLOSED).optr("fromoptr").number("tooptr", driver);
    cmd.number("id", q.id).number("raised", Q_RADIO).number("destination", Q_DRIVER).text("msg", msg);
    return QueryExchange(cmd, ListedQueryWords(QStringLiteral("the forward of %1 to driver %2").arg(QueryInWords(q), DriverShown(driver)), q, msg));
}

CommandAnswerWith<int> SendHandlerDelete(const query::TQuery &q, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("handlequery"), "query");
    QueryHead(cmd, q.jobno, QueryJobDayText(q.date));
    cmd.number("status", Q_STATOPEN).optr("fromoptr").text("tooptr", q.fromoptr).number("id", q.id);
    cmd.number("raised", Q_RADIO).number("destination", Q_LOG);
    // A blank message is replaced by the standard deletion text with the user's name, so the log
    // gets some words in either case. The despatcher's wording below still uses msg as typed, so a
    // blank one adds no Message field there.
    cmd.text("msg", msg.trimmed().isEmpty() ? QueryDeletedText(__global_zelusername) : msg);
    return QueryExchange(cmd, ListedQueryWords(QStringLiteral("the deletion of %1").arg(QueryInWords(q)), q, msg));
}

CommandAnswerWith<int> SendPanelDelete(const query::TQuery &q)
{
    DespatchCommand cmd(QStringLiteral("handlequery"), "query");
    // Job and day are sent as 0, not as the query's own, so the id alone tells the server which
    // query is meant. The wording below still names the real job from q.
    QueryHead(cmd, 0, QueryJobDayText(0));
    cmd.number("status", Q_STATOPEN).optr("fromoptr").text("tooptr", QString()).number("id", q.id);
    cmd.number("raised", Q_RADIO).number("destination", Q_LOG).text("msg", QueryDeletedText(__global_zelusername));
    UnansweredSend::Send words = ListedQueryWords(QStringLiteral("the deletion of %1").arg(QueryInWords(q)), q);
    // QueryWords leaves the verb at its default, so it is set here before the words are used.
    words.verb = QStringLiteral("Delete");
    return QueryExchange(cmd, words);
}

CommandAnswerWith<int> SendExtrasQuery(int book, int bday, const QString &weight, const QString &pickupWait,
                                       const QString &deliveryWait, const QString &msg)
{
    DespatchCommand cmd(QStringLiteral("newquery"), "query");
    // This attribute sets the request apart from an ordinary newquery, which shares its command
    // name, status and destination.
    cmd.text("detail", QStringLiteral("extras"));
    QueryHead(cmd, book, QueryJobDayText(bday));
    cmd.number("status", Q_STATOPEN).text("tooptr", QString());
    // The three figures go out as the text they came in, so their form is settled by the caller.
    // The wording repeats them, which lets the despatcher see what was entered if the request has
    // to be reported.
    cmd.text("weight", weight).text("pwait", pickupWait).text("dwait", deliveryWait);
    cmd.optr("fromoptr").number("raised", Q_RADIO).number("destination", Q_OPTR).text("msg", msg);
    return QueryExchange(cmd, QueryWords(QStringLiteral("the extra charges of job %1 to bookings").arg(book), book, msg,
                                         {{QStringLiteral("Weight"), weight},
                                          {QStringLiteral("Pickup wait"), pickupWait},
                                          {QStringLiteral("Delivery wait"), deliveryWait}}));
}

// Job number and job day are not filled in and keep the defaults of TQuery; whoever asked for the
// history already knows the job.
query::TQuery QueryFromHistoryLine(const pugi::xml_node &line)
{
    query::TQuery q;
    q.id = XMLGetNodeInteger(line, "id");
    q.subid = XMLGetNodeInteger(line, "subid");
    q.fromoptr = FieldText(XMLGetNodeString(line, "fromoptr"), 10);
    q.tooptr = FieldText(XMLGetNodeString(line, "tooptr"), 10);
    q.time = XMLGetNodeDateTime(line, "created");
    q.data = XMLGetNodeString(line, "msg");
    q.raised = XMLGetNodeInteger(line, "raised");
    q.destination = XMLGetNodeInteger(line, "destination");
    return q;
}

std::vector<query::TQuery> ReadQueryHistory(const pugi::xml_node &root)
{
    // The root is the document's element, declaration or none: a reply
    // written without a declaration has its lines all the same.
    std::vector<query::TQuery> lines;
    // A missing root and a status of "failed" both give an empty list, which looks the same as a
    // job without queries.
    if (!root || XMLGetNodeString(root, "status").compare(u"failed", Qt::CaseInsensitive) == 0)
        return lines;
    // The lines are the children of the root's first element, one level further down than the
    // root's own children, and they keep the order of the reply.
    for (const pugi::xml_node &line : XMLChildElements(XMLFirstElement(root)))
        lines.push_back(QueryFromHistoryLine(line));
    return lines;
}

std::optional<std::vector<query::TQuery>> RequestQueryHistory(int book, const QDate &day, int id)
{
    DespatchCommand cmd(QStringLiteral("history"), "query");
    cmd.reads();
    cmd.book(book).bday(day).number("id", id);
    cmd.send(DCConvention::Always);
    // No value means that no reply came, while an empty list means that a reply came and had no
    // lines. LookUpForward relies on the difference: the first leaves the matter open, the second
    // lets it say that the query was not made.
    if (!cmd.answered())
        return std::nullopt;
    return ReadQueryHistory(cmd.replyRoot());
}

void SendQueryCustomerMask(int book, const QDate &day)
{
    DespatchCommand cmd(QStringLiteral("latejobs"), "version", QString(), 10);
    cmd.attribute("version", QStringLiteral("1.0")).attribute("id", QString());
    // The job and the command belong to the inner setmask element; the outer version element
    // carries only its version and an empty id.
    cmd.addElement("setmask").book(book).bday(day).text("command", QStringLiteral("CUSTOMER"));
    // The result is not passed on to the caller, so the words given here are what identifies the
    // request if it goes unanswered.
    UnansweredSend::sendInOwnWords(JobMaskWords(QStringLiteral("setmask"), book, QStringLiteral("CUSTOMER")),
                                   [&] { return cmd.send(DCConvention::Always); });
}

CommandAnswer SendQueryTextToDriver(const QString &driver, const QString &message)
{
    DespatchCommand cmd(QStringLiteral("brelvinmobile"), "sendmessage", QString(), 25);
    cmd.attribute("driver", driver.trimmed()).attribute("message", message).optr("username");
    // The display number is for the wording only; the request above carries the driver as given,
    // trimmed. Where there is no display number, the wording falls back to that same trimmed text.
    const QString to = GetDriverDisplayNumber(driver.trimmed().toInt()).trimmed();
    return UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Driver"), to.isEmpty() ? driver.trimmed() : to}, {QStringLiteral("Message"), message}},
         .what = QStringLiteral("the text %1 to driver %2").arg(Quoted(message), to.isEmpty() ? driver.trimmed() : to),
         .happened = QStringLiteral("gone through")},
        [&] {
            cmd.send(DCConvention::Always);
            // Its reply tells only that it came: without one, the text may have gone.
            CommandAnswer a;
            // Both flags come from the one fact that a reply arrived, so the content of the reply
            // cannot turn this answer into a refusal.
            a.answered = a.accepted = cmd.answered();
            a.saidAlready = cmd.saidAlready();
            return a;
        });
}

namespace {

// Each kind is written into a part or a look-up and registered under the same string in
// RegisterQueryTextSender. Work stored under one of them is found again by that string, so
// changing it would leave earlier work without its handler.
const char kQueryTextKind[] = "query-driver-text";
const char kNumberedQueryTextKind[] = "query-driver-numbered-text";
const char kNewQueryKind[] = "query-to-bookings";
const char kForwardLookUpKind[] = "query-forward";

// Takes the driver as text, since the parts store it that way. Text that is not a number becomes 0
// for the look-up, and if that gives no display number the trimmed text itself is shown.
QString TextDriverShown(const QString &driver)
{
    const QString shown = GetDriverDisplayNumber(driver.trimmed().toInt()).trimmed();
    return shown.isEmpty() ? driver.trimmed() : shown;
}

}

unanswered::Part QueryTextPart(const QString &driver, const QString &message, const QString &whose)
{
    const QString to = TextDriverShown(driver);
    // The first wording names the text by `whose`, the second quotes it in full. Only the quoted
    // copy is simplified: the request at the end keeps the message as given, because that is what
    // the sender later reads back.
    return {QStringLiteral("the text of %1 to driver %2").arg(whose, to),
            QStringLiteral("the text \"%1\" to driver %2").arg(message.simplified(), to),
            unanswered::PartState::NotSent,
            QString(),
            QLatin1String(kQueryTextKind),
            {{QStringLiteral("driver"), driver}, {QStringLiteral("message"), message}}};
}

unanswered::Part NumberedQueryTextPart(const QString &driver, int book, int yyyymmdd, const QString &message,
                                       std::size_t query)
{
    // The message is stored without its reference, because the query's number may not be known
    // yet. The sender for this kind puts the reference together from job, day and number when the
    // text goes out.
    unanswered::Part part{QStringLiteral("the text of the query to driver %1").arg(TextDriverShown(driver)),
                          QStringLiteral("the text \"%1\" to driver %2").arg(message.simplified(), TextDriverShown(driver)),
                          unanswered::PartState::NotSent,
                          QString(),
                          QLatin1String(kNumberedQueryTextKind),
                          {{QStringLiteral("driver"), driver},
                           {QStringLiteral("book"), book},
                           {QStringLiteral("day"), yyyymmdd},
                           {QStringLiteral("message"), message}}};
    // `query` is the index of the part that creates the query, 0 when that part comes first. The
    // request above has no "query" key, yet the sender reads one: it is the key that
    // QueryNumberAnswer writes for the part named here.
    part.after = int(query);
    return part;
}

QJsonObject QueryNumberAnswer(int id)
{
    // The key has to stay "query", since the sender of numbered texts looks the number up under
    // that name.
    return {{QStringLiteral("query"), id}};
}

QString NumberedQueryText(int book, int yyyymmdd, int id, const QString &message)
{
    // The reference is joined straight to the message; no space or other separator is added here.
    return QueryReference(book, yyyymmdd, id) + message;
}

void ForwardOnFile(UnansweredSend::Send &words, int book, const QDate &logDay, const QString &text)
{
    // Names LookUpForward as the function that finds out later what became of this forward.
    words.lookUp = QLatin1String(kForwardLookUpKind);
    // LookUpForward reads these three keys back. The day is written as ISO text because it is
    // parsed with the same format there, and the text is what the forward is recognised by.
    words.readBack = {{QStringLiteral("book"), book},
                      {QStringLiteral("day"), logDay.toString(Qt::ISODate)},
                      {QStringLiteral("text"), text}};
}

// Settles a forward whose outcome was not known when the console ended, by reading the job's
// queries from the server. No value means that the server did not reply, so nothing can be said
// yet.
std::optional<unanswered::Finding> LookUpForward(const unanswered::Entry &e)
{
    // Its answer came: the parts are said as they stood.
    if (e.parts.empty() || e.parts.front().state == unanswered::PartState::Answered)
        return unanswered::Finding(unanswered::PartsText(e));
    const int book = e.record.value(QStringLiteral("book")).toInt();
    const QDate day = QDate::fromString(e.record.value(QStringLiteral("day")).toString(), Qt::ISODate);
    const QString text = e.record.value(QStringLiteral("text")).toString();
    // Without a job number and a valid day there is no history to ask for, so the parts are
    // reported as they stand.
    if (book <= 0 || !day.isValid())
        return unanswered::Finding(unanswered::PartsText(e));
    const std::optional<std::vector<query::TQuery>> lines = RequestQueryHistory(book, day, -1);
    // Silence must not be read as absence: reporting the query as not made could lead to its being
    // sent twice.
    if (!lines)
        return std::nullopt;
    // The newest query on the job that opens with these words: the text to
    // the driver names it by its number.
    int id = 0;
    // Only lines with subid 0 are compared, and both texts are simplified so that a change in
    // spacing does not hide a match. If 41 and 57 both match, 57 is taken; id starts at 0, so 0
    // afterwards means that none matched.
    for (const query::TQuery &q : *lines)
        if (q.subid == 0 && q.data.simplified() == text.simplified() && q.id > id)
            id = q.id;
    const QString opening = QStringLiteral("When the console last ended, it was sending %1.").arg(e.what);
    // Part 0 is the query itself. It is set to NotSent here, whereas a match below sets it to
    // Answered.
    if (id == 0)
        return unanswered::Finding(opening + QStringLiteral(" The server holds no such query on job %1: it was not made.").arg(book),
                                   {}, {{0, unanswered::PartState::NotSent, QStringLiteral("not on the server")}});
    // The number found goes back as the answer of part 0, in the form a text waiting on that part
    // needs for its reference.
    return unanswered::Finding(opening + QStringLiteral(" The server holds it as query %1.").arg(id), {},
                               {{0, unanswered::PartState::Answered, QStringLiteral("on the server: query %1").arg(id),
                                 QueryNumberAnswer(id)}});
}

// Has to run before stored work is taken up again, since a part or look-up is tied to its function
// by the kind registered here.
void RegisterQueryTextSender()
{
    unanswered::RegisterLookUp(QLatin1String(kForwardLookUpKind), LookUpForward);
    unanswered::RegisterPartSender(QLatin1String(kNumberedQueryTextKind), [](const unanswered::Part &part) {
        const QJsonObject &r = part.request;
        // The driver gets the full text, reference first, built from the stored pieces and the
        // number under "query".
        return SendQueryTextToDriver(r.value(QStringLiteral("driver")).toString(),
                                     NumberedQueryText(r.value(QStringLiteral("book")).toInt(), r.value(QStringLiteral("day")).toInt(),
                                                       r.value(QStringLiteral("query")).toInt(),
                                                       r.value(QStringLiteral("message")).toString()));
    });
    unanswered::RegisterPartSender(QLatin1String(kQueryTextKind), [](const unanswered::Part &part) {
        return SendQueryTextToDriver(part.request.value(QStringLiteral("driver")).toString(),
                                     part.request.value(QStringLiteral("message")).toString());
    });
    // The stated return type turns the answer with a number into a plain CommandAnswer, so this
    // sender does not pass on the new query's number.
    unanswered::RegisterPartSender(QLatin1String(kNewQueryKind), [](const unanswered::Part &part) -> CommandAnswer {
        return SendNewQueryToBookings(part.request.value(QStringLiteral("book")).toInt(),
                                      QDate::fromString(part.request.value(QStringLiteral("day")).toString(), Qt::ISODate),
                                      part.request.value(QStringLiteral("text")).toString());
    });
}

unanswered::Part NewQueryPart(int book, const QDate &day, const QString &text)
{
    // The quoted wording is simplified, while the request keeps the text as given. The day is
    // stored in ISO form, which is what the sender registered for this kind parses.
    return {QStringLiteral("the query"),
            QStringLiteral("the query \"%1\" on job %2 to bookings").arg(text.simplified()).arg(book),
            unanswered::PartState::NotSent,
            QString(),
            QLatin1String(kNewQueryKind),
            {{QStringLiteral("book"), book}, {QStringLiteral("day"), day.toString(Qt::ISODate)}, {QStringLiteral("text"), text}}};
}
