/*
 * Settles what became of a booking or job change whose answer never came. Before a booking goes, a
 * trace is taken of what was typed and which listed jobs already look like it; the trace goes on
 * file as JSON and is rebuilt when the look-up runs. The look-up lets the job lists fill, takes
 * the matching jobs that are new, and loads each from the server to see who booked it. A change
 * needs no lists: its job is loaded and its content text compared with the one on file.
 * RegisterJobFormLookUps ties the stored kind strings to these look-ups and to the sender of a
 * booking's note.
 */
#include "jobedit/UnansweredBooking.h"

#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobs/JobFields.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TNote.h"
#include "link/UnansweredJournal.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

// The list carries its texts cut to a few characters more than 20: a text
// of ours that long counts when the list's is its beginning.
constexpr int ListTextCut = 20;

// The two arguments are not interchangeable: only the listed text may be the shorter one. Ours
// "Consolidated Freight Services" matches a listed "Consolidated Freight Ser" (24 characters), but
// not a listed "Consolidated" (12).
bool sameText(const QString &ours, const QString &listed)
{
    const QString a = ours.trimmed(), b = listed.trimmed();
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    // Without the minimum length an empty listed reference would be the beginning of whatever was
    // typed, and a job without references would match a booking that has them.
    return b.size() >= ListTextCut && b.size() < a.size() && a.startsWith(b, Qt::CaseInsensitive);
}

// Lines count from 0. A line the address does not have comes back empty, so short addresses need
// no check by the caller.
QString addressLine(const QString &address, int n)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return address.trimmed().split(lineEnd).value(n).trimmed();
}

}

// Must be called before the booking is sent: a job the server had already made of it would land in
// onListsBefore and never be found afterwards.
BookingTrace TraceOfBooking(const TZELJob &job)
{
    BookingTrace t;
    t.customer = job.clno;
    t.ref1 = job.ref1;
    t.ref2 = job.ref2;
    t.ownno = job.ownno;
    for (const TStop &stop : job.Stops)
        t.stops.push_back({stop.SCode, addressLine(stop.SAddress, 0), addressLine(stop.SAddress, 1)});
    // Comes last because the matching needs the finished trace. onListsBefore is still empty here,
    // so each active job that looks like this booking is returned, and then remembered as an old
    // one.
    for (const JobKey &key : NewJobsMatching(t))
        t.onListsBefore.insert(key);
    return t;
}

bool ListJobMatchesBooking(const TListJob &j, const BookingTrace &t)
{
    // A trace with fewer than two stops matches nothing. This also makes front() and back() below
    // valid, and keeps a record read back without its stops from claiming a job.
    if (!sameText(t.customer, j.client) || !sameText(t.ref1, j.cref1) || !sameText(t.ref2, j.cref2)
        || !sameText(t.ownno, j.userno) || t.stops.size() < 2)
        return false;
    if (j.stops.empty()) {
        // A list job without its stops: the pickup and the last drop only.
        const BookingTrace::Stop &from = t.stops.front(), &to = t.stops.back();
        // Stops between the two ends are not compared here: a trace over suburbs 10, 20 and 30
        // matches a listed job from 10 to 30.
        return j.frs == from.subno && j.tos == to.subno && sameText(from.name, j.fname) && sameText(from.street, j.faddr)
               && sameText(to.name, j.tname) && sameText(to.street, j.taddr);
    }
    // Equal counts make the one index valid in both lists below. The stops must also agree in
    // order, so the same stops in another sequence are a different job.
    if (j.stops.size() != t.stops.size())
        return false;
    for (std::size_t i = 0; i < t.stops.size(); ++i) {
        const BookingTrace::Stop &ours = t.stops[i];
        const TListJobStop &listed = j.stops[i];
        if (listed.subno != ours.subno || !sameText(ours.name, listed.name) || !sameText(ours.street, listed.addr))
            return false;
    }
    return true;
}

// Gives an empty result both when nothing matches and when there is no job list handler, so an
// empty result alone does not prove that the booking was not made.
std::vector<JobKey> NewJobsMatching(const BookingTrace &trace)
{
    std::vector<JobKey> found;
    if (!jlHandler)
        return found;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        // The key is the number with its day, so a job with the same number on another day is
        // still a new one.
        const JobKey key{j.book, j.bday};
        if (!trace.onListsBefore.contains(key) && ListJobMatchesBooking(j, trace))
            found.push_back(key);
    });
    return found;
}

namespace {

// Turns the event loop until the job lists bring what done looks for, at
// most limitMs: the lists come a moment after the login.
void WaitForTheLists(int limitMs, const std::function<bool(int action, int book, TListJob *item)> &done)
{
    // Other events, the user's input among them, are handled while this loop turns, so callers
    // must not rely on shared state being as it was before the wait.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    TJobListHandler *lists = jlHandler;
    // The listener holds loop and done by reference. Both end with this call, which is why the
    // listener has to be removed before returning.
    const TJobListHandler::ListenerId id = lists->AddJobListHandler(
        [&loop, &done](int action, int book, int, TListJob *item) {
            // The quit is queued so that it is carried out by the running loop: called directly
            // before exec() has begun, quit() would have no effect and the wait would last to its
            // limit.
            if (done(action, book, item))
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        false);
    limit.start(limitMs);
    // Nothing tells the caller whether the time ran out or done was satisfied; both callers go by
    // what the lists hold afterwards.
    loop.exec();
    // The lists go only with the console.
    if (jlHandler == lists)
        lists->RemoveJobListHandler(id);
}

}

// Goes by the number alone, without the day. A job already listed is reported at once and the
// event loop is not turned.
bool WaitUntilListed(int book, int limitMs)
{
    const auto listed = [book] {
        bool found = false;
        if (jlHandler)
            jlHandler->ForEachActiveJob([&](const TListJob &j) { found = found || j.book == book; });
        return found;
    };
    // One return serves both cases, since listed() is false when there is no handler.
    if (!jlHandler || listed())
        return listed();
    WaitForTheLists(limitMs, [book](int action, int listedBook, TListJob *) {
        return action == lcInsert && listedBook == book;
    });
    // The list is read again rather than trusting the wait: it may have ended by its limit, and
    // the handler may be gone by now, which listed() checks itself.
    return listed();
}

namespace {

// These strings are written into the entries and also registered in RegisterJobFormLookUps. With
// one of them changed, an entry already on file would carry a kind that no longer has its look-up
// or sender.
const char kOwedBookingKind[] = "booking";
const char kOwedChangeKind[] = "change";
const char kBookedNoteKind[] = "booked-note";

// The keys must stay the same as those read in OwedBookingTrace: a key that differs reads back as
// an empty value, not as an error.
QJsonObject OwedBookingRecord(const BookingTrace &t)
{
    QJsonArray stops;
    for (const BookingTrace::Stop &s : t.stops)
        stops.append(QJsonObject{{QStringLiteral("subno"), s.subno}, {QStringLiteral("name"), s.name},
                                 {QStringLiteral("street"), s.street}});
    QJsonArray before;
    for (const JobKey &k : t.onListsBefore)
        before.append(QJsonArray{k.book, k.bday});
    // The user is not part of the trace. LookUpBooking reads it straight from the record and
    // compares it with the job's optrB, so it is cut to 20 characters and trimmed here.
    return {{QStringLiteral("customer"), t.customer}, {QStringLiteral("ref1"), t.ref1},
            {QStringLiteral("ref2"), t.ref2},         {QStringLiteral("ownno"), t.ownno},
            {QStringLiteral("stops"), stops},         {QStringLiteral("before"), before},
            {QStringLiteral("user"), __global_zelusername.left(20).trimmed()}};
}

// The reverse of OwedBookingRecord, except for the user. Missing or mistyped values become empty
// texts and zeros; without stops the trace can match no job.
BookingTrace OwedBookingTrace(const QJsonObject &o)
{
    BookingTrace t;
    t.customer = o.value(QStringLiteral("customer")).toString();
    t.ref1 = o.value(QStringLiteral("ref1")).toString();
    t.ref2 = o.value(QStringLiteral("ref2")).toString();
    t.ownno = o.value(QStringLiteral("ownno")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("stops")).toArray()) {
        const QJsonObject s = v.toObject();
        t.stops.push_back({s.value(QStringLiteral("subno")).toInt(), s.value(QStringLiteral("name")).toString(),
                           s.value(QStringLiteral("street")).toString()});
    }
    for (const QJsonValue &v : o.value(QStringLiteral("before")).toArray()) {
        const QJsonArray k = v.toArray();
        t.onListsBefore.insert({k.at(0).toInt(), k.at(1).toInt()});
    }
    return t;
}

// Made to stand inside a sentence, hence no capital and no full stop: customer "C100" with ref1
// "A17" gives "the booking for C100 (reference A17)". A blank reference leaves out the brackets.
QString OwedBookingWords(const BookingTrace &t)
{
    QString words = QStringLiteral("the booking for %1").arg(t.customer.trimmed());
    if (!t.ref1.trimmed().isEmpty())
        words += QStringLiteral(" (reference %1)").arg(t.ref1.trimmed());
    return words;
}

// Waits, the event loop turning, until a job matching the trace is on the
// active list or the list has been refreshed from the server, at most
// limitMs: the lists come a moment after the login.
void WaitForTheListsWith(const BookingTrace &trace, int limitMs)
{
    // A job that is already there needs no wait, and without a handler there is nothing to listen
    // to.
    if (!jlHandler || !NewJobsMatching(trace).empty())
        return;
    // A finished refresh ends the wait even without a match, since the list is then complete
    // enough to say that the job is not on it. An insert that brings no item is passed over.
    WaitForTheLists(limitMs, [&trace](int action, int, TListJob *item) {
        return action == lcFinish || (action == lcInsert && item && ListJobMatchesBooking(*item, trace));
    });
}

}

// Without a note the result has no parts at all, which LookUpBooking tests for before it reports
// on any. With a note there are exactly two.
UnansweredSend::Send BookingWords(const BookingTrace &trace, const TZELJob &job, const TNote *note)
{
    UnansweredSend::Send words{.fields = unanswered::BookingFields(job),
                               .what = QStringLiteral("the job"),
                               .happened = QStringLiteral("been booked"),
                               .hint = QStringLiteral("It is not among the jobs on the board yet. Book Job looks for it "
                                                      "there again before anything is sent, and asks before booking it "
                                                      "a second time."),
                               .inFull = OwedBookingWords(trace),
                               .lookUp = QLatin1String(kOwedBookingKind),
                               .readBack = OwedBookingRecord(trace),
                               .keptUntilFound = true};
    // With the despatcher's note, the two are one act, the booking the
    // first part and the note the second.
    if (!note)
        return words;
    // The order of the parts is relied upon: LookUpBooking takes index 0 as the booking and index
    // 1 as the note.
    words.parts = {{QStringLiteral("the booking"), words.inFull}};
    words.fields.push_back({QStringLiteral("Note Code"), note->code});
    words.fields.push_back({QStringLiteral("Note"), note->note});
    // The note goes once the job has its number: on file with all else it
    // needs, it takes the number from the booking's answer, or from the job
    // the next start finds.
    unanswered::Part noted{QStringLiteral("the note"),
                           QStringLiteral("the note \"%1\" on the job booked").arg(note->note.simplified()),
                           unanswered::PartState::NotSent,
                           QString(),
                           QLatin1String(kBookedNoteKind),
                           {{QStringLiteral("code"), note->code},
                            {QStringLiteral("optr"), note->optr},
                            {QStringLiteral("created"), note->created.toString(Qt::ISODate)},
                            {QStringLiteral("driver"), note->driver},
                            {QStringLiteral("note"), note->note}}};
    // The index of the booking in parts, which the note has to follow. Its request holds neither
    // book nor bday yet, though its sender reads both.
    noted.after = 0;
    words.parts.push_back(noted);
    return words;
}

// The key names are a contract: the note's sender and LookUpBooking read the job's number and day
// under exactly these.
QJsonObject BookedAs(int book, int bday)
{
    return {{QStringLiteral("book"), book}, {QStringLiteral("bday"), bday}};
}

// Works in two stages: an answer already on file settles the booking without the lists; otherwise
// the lists are searched and the candidates loaded. An empty optional means that the server did
// not answer, which is not the same as a finding that nothing was booked.
std::optional<unanswered::Finding> LookUpBooking(const unanswered::Entry &entry, int listsLimitMs)
{
    const QJsonObject &record = entry.record;
    const BookingTrace trace = OwedBookingTrace(record);
    // Its note, when it has one, is the act's second part: the booking's
    // answer, as found, is the job it goes to.
    const auto booked = [&entry](int book, int bday) {
        // An entry without parts gets none reported, as there would be no part 0 for the finding
        // to refer to.
        std::vector<unanswered::PartFound> parts;
        if (!entry.parts.empty())
            parts.push_back({0, unanswered::PartState::Answered, QStringLiteral("booked: job %1").arg(book),
                             BookedAs(book, bday)});
        return parts;
    };
    // Answered before the console ended: its job is known.
    if (!entry.parts.empty() && entry.parts[0].state == unanswered::PartState::Answered) {
        const int book = entry.parts[0].answer.value(QStringLiteral("book")).toInt();
        const int bday = entry.parts[0].answer.value(QStringLiteral("bday")).toInt();
        // A stored answer without a usable number reads as 0 and falls through to the search on
        // the lists.
        if (book > 0) {
            std::vector<unanswered::PartFound> parts = booked(book, bday);
            // A note left without its answer is read back on the job: held,
            // it went; not held, it is offered as never sent.
            if (entry.parts.size() > 1 && entry.parts[1].state == unanswered::PartState::Sending) {
                bool answered = false;
                const std::optional<TZELJob> job = LoadJobByJobNo(book, bday, &answered);
                // With no answer, or the job gone, nothing is added for the note: its state stays
                // open and the sentence below does not mention it.
                if (answered && job) {
                    const QJsonObject &r = entry.parts[1].request;
                    // Only code, optr and note are filled in for the comparison; created and
                    // driver are left as TNote starts them.
                    TNote note;
                    note.code = r.value(QStringLiteral("code")).toString();
                    note.optr = r.value(QStringLiteral("optr")).toString();
                    note.note = r.value(QStringLiteral("note")).toString();
                    if (NotesHold(job->notes, note))
                        parts.push_back({1, unanswered::PartState::Answered, QStringLiteral("on the job")});
                    else
                        parts.push_back({1, unanswered::PartState::NotSent, QStringLiteral("not on the job")});
                }
            }
            QString said = QStringLiteral("When the console last ended, %1 had been booked: job %2.").arg(OwedBookingWords(trace)).arg(book);
            // A second part exists only when the note was read back above, so parts[1] is valid
            // here.
            if (parts.size() > 1)
                said += parts[1].state == unanswered::PartState::Answered
                            ? QStringLiteral(" The job holds its note.")
                            : QStringLiteral(" The job does not hold its note: the note was never sent.");
            return unanswered::Finding(said, {}, parts);
        }
    }
    // The user who sent the booking, as recorded then; whoever is logged in now may be someone
    // else.
    const QString user = record.value(QStringLiteral("user")).toString();
    WaitForTheListsWith(trace, listsLimitMs);
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(OwedBookingWords(trace));
    // The lists do not say who booked a job, the job itself does.
    for (const JobKey &key : NewJobsMatching(trace)) {
        bool answered = false;
        const std::optional<TZELJob> job = LoadJobByJobNo(key.book, key.bday, &answered);
        // One job that cannot be read leaves the whole question open. Passing over it could end in
        // "not booked" for the very job that was, and lead to a second booking.
        if (!answered)
            return std::nullopt;
        // Gone from the server since the lists showed it: not the booking.
        if (!job)
            continue;
        // Another user may have booked a job with the same customer, references and stops. It
        // passes the trace but fails here, and the search goes on.
        if (job->optrB.trimmed().compare(user, Qt::CaseInsensitive) == 0)
            return unanswered::Finding(cut + QStringLiteral(", but it was booked: job %1.").arg(key.book),
                                       unanswered::BookingFields(*job), booked(key.book, key.bday));
    }
    // The booking keeps the state it had on file and only gains the words, so this finding does
    // not mark it as answered.
    std::vector<unanswered::PartFound> notBooked;
    if (!entry.parts.empty())
        notBooked.push_back({0, entry.parts[0].state, QStringLiteral("not booked")});
    return unanswered::Finding(cut + QStringLiteral(", and no job of it is among the jobs on the board: it was not "
                                                    "booked. Book it again if it is still wanted."),
                               {}, notBooked);
}

// The content is stored as the text ReplacedContentText makes of the job as sent. LookUpChange
// makes the same text of the server's job, so a change to that function affects entries already on
// file.
UnansweredSend::Send ChangeWords(const TZELJob &job)
{
    return {.fields = unanswered::BookingFields(job),
            .what = QStringLiteral("the change to job %1").arg(job.book),
            .happened = QStringLiteral("gone through"),
            .hint = QStringLiteral("It will be read again before anything is sent again."),
            .lookUp = QLatin1String(kOwedChangeKind),
            .readBack = {{QStringLiteral("book"), job.book},
                         {QStringLiteral("bday"), JobDayFromDate(job.bday)},
                         {QStringLiteral("content"), ReplacedContentText(job)}},
            .keptUntilFound = true};
}

std::optional<unanswered::Finding> LookUpChange(const QJsonObject &record)
{
    // A record without a number reads as 0 and is turned away by the check below, before the
    // server is asked.
    const int book = record.value(QStringLiteral("book")).toInt();
    // Not a job as written: said as it was set down.
    if (book <= 0 || !JobDayToDate(record.value(QStringLiteral("bday")).toInt()).isValid())
        return unanswered::Finding();
    bool answered = false;
    const std::optional<TZELJob> onServer = LoadJobByJobNo(book, record.value(QStringLiteral("bday")).toInt(), &answered);
    if (!answered)
        return std::nullopt;
    const QString cut = QStringLiteral("When the console last ended, no answer had come for the change to job %1").arg(book);
    if (!onServer)
        return unanswered::Finding(cut + QStringLiteral(", and job %1 is no longer on the server.").arg(book));
    const unanswered::Fields now = unanswered::BookingFields(*onServer);
    // The whole text must be equal. A later edit by someone else also makes it differ, so the
    // other outcome says only that the job does not hold the change as it was sent.
    if (ReplacedContentText(*onServer) == record.value(QStringLiteral("content")).toString())
        return unanswered::Finding(cut + QStringLiteral(", but it went through: the job holds it."), now);
    return unanswered::Finding(cut + QStringLiteral(", and the job does not hold it as it was sent: modify the job again "
                                                    "if it is still wanted."),
                               now);
}

// Has to run before entries left on file are looked up, since it is what supplies the functions
// for their kinds.
void RegisterJobFormLookUps()
{
    unanswered::RegisterPartSender(QLatin1String(kBookedNoteKind), [](const unanswered::Part &part) {
        // The job's number and day come from the booking's answer.
        const QJsonObject &r = part.request;
        bool answered = false;
        const TFZELP::Note note{r.value(QStringLiteral("code")).toString(), r.value(QStringLiteral("optr")).toString(),
                                QDateTime::fromString(r.value(QStringLiteral("created")).toString(), Qt::ISODate),
                                r.value(QStringLiteral("driver")).toInt(), r.value(QStringLiteral("note")).toString()};
        // Without FZELP nothing is sent and both flags stay false.
        const bool stored = FZELP && FZELP->AddZELPNote(r.value(QStringLiteral("book")).toInt(),
                                                        r.value(QStringLiteral("bday")).toInt(), &note, &answered);
        // The two flags are kept apart so that a note the server refused can be told from one that
        // got no answer.
        CommandAnswer a;
        a.answered = answered;
        a.accepted = stored;
        return a;
    });
    // The lambda lets the default limit of 10000 ms apply; a plain pointer to LookUpBooking would
    // not carry it.
    unanswered::RegisterLookUp(QLatin1String(kOwedBookingKind), [](const unanswered::Entry &e) { return LookUpBooking(e); });
    unanswered::RegisterLookUp(QLatin1String(kOwedChangeKind),
                               [](const unanswered::Entry &e) { return LookUpChange(e.record); });
}
