/*
 * Turns jobs into server commands and the replies into plain answers for the caller. Both saves
 * build a DespatchCommand, let the job write its own XML into it, send it and read the status,
 * message and, for a booking, the number from replyAnswer's node. The two public replacements
 * share sendReplace and differ only in the ReplaceStyle they pass. When no reply comes, a save
 * returns early, before any acceptance or reason is set.
 */
#include "jobedit/JobFormRequests.h"

#include "jobedit/JobFormRules.h"
#include "jobedit/TCubic.h"
#include "jobs/JobFields.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"

namespace {

constexpr int SaveTimeout = 25;

// The first element of the reply's root, or the root itself when it has none.
pugi::xml_node replyAnswer(const DespatchReply &reply)
{
    const pugi::xml_node first = reply.replyFirst();
    return first ? first : reply.replyRoot();
}

void addNote(pugi::xml_node booking, const QString &text, const QString &optr, const QString &code)
{
    pugi::xml_node n = booking.append_child("note");
    XMLSetAttribute(n, "note", XMLGetString(text));
    XMLSetAttribute(n, "optr", XMLGetString(optr));
    XMLSetAttribute(n, "code", XMLGetString(code));
}

}

std::optional<TZELJob> LoadJobByJobNo(int book, int bday, bool *answered)
{
    // Cleared first, so that a bad day, which returns before anything is sent, also reads as not
    // answered.
    if (answered)
        *answered = false;
    const QDate day = JobDayToDate(bday);
    if (!day.isValid())
        return std::nullopt;
    std::optional<TZELJob> job = LoadZELJob(book, day, false, answered);
    // A job without stops is treated as unreadable. The result is then empty even though answered
    // may be true, so a caller that must tell the cases apart has to look at both.
    if (!job || job->Stops.empty())
        return std::nullopt;
    // The day comes from the number asked for, whatever the reply held.
    job->bday = day;
    return job;
}

CommandAnswerWith<int> SendBooking(const TZELJob &job, bool overrideRating)
{
    CommandAnswerWith<int> a;
    DespatchCommand request(QStringLiteral("booking"), "booking", QStringLiteral("ADD"), SaveTimeout);
    request.bday(job.bday).attribute("smartrating", QStringLiteral("true")).optr("operator");
    if (!job.despatchNote.isEmpty())
        request.text("despnote", job.despatchNote);
    request.flag("overriderating", overrideRating);
    job.CreateXMLJob(request.element(), true);
    // Said as the booking for its customer, unless Book Job's own words are around it.
    const QString customer = job.cname.trimmed().isEmpty() ? job.clno.trimmed() : job.cname.trimmed();
    // Passes the booking's fields and wording along with the send itself, which runs inside the
    // lambda; request must therefore stay alive until this call returns.
    const bool sent = UnansweredSend::sendInOwnWords({.fields = unanswered::BookingFields(job),
                                                      .what = QStringLiteral("the booking for %1").arg(customer),
                                                      .happened = QStringLiteral("been booked"),
                                                      .verb = QStringLiteral("Book")},
                                                     [&] { return request.send(DCConvention::Sent); });
    // Read before the early return, so the caller also learns after a failed send whether the user
    // has been told.
    a.saidAlready = request.saidAlready();
    if (!sent)
        return a;
    const pugi::xml_node answer = replyAnswer(request);
    a.answered = true;
    // A booking needs an explicit "BOOKED"; any other status counts as refused, with the server's
    // message as the reason.
    a.accepted = HasStatus(answer, u"BOOKED");
    a.value = XMLGetNodeInteger(answer, "book");
    a.reason = XMLGetNodeString(answer, "message");
    return a;
}

namespace {

// The job form's replacement and the Glimstrow form's, which never lets the
// server re-price, may override the pay and sends shorter cubic lines.
struct ReplaceStyle {
    bool overrideRating = false;
    bool glimstrow = false;
    bool overridePay = false;
};

CommandAnswer sendReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, const ReplaceStyle &style,
                          const std::vector<TCubic> &cubics)
{
    CommandAnswer a;
    DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("replace"), SaveTimeout);
    request.book(job.book).bday(job.bday).driver(job.driver).optr().flag("overriderating", style.overrideRating);
    pugi::xml_node booking = request.element().append_child("booking");
    // Both Glimstrow attributes go on the booking element itself. The pay override is dropped
    // unless the style is Glimstrow, so setting overridePay alone has no effect.
    if (style.glimstrow)
        XMLSetAttribute(booking, "noreprice", QStringLiteral("true"));
    if (style.glimstrow && style.overridePay)
        XMLSetAttribute(booking, "overridepay", QStringLiteral("true"));
    job.CreateXMLJob(booking, false);
    // The despatcher's note keeps its own operator and code.
    if (usernote)
        addNote(booking, usernote->note, usernote->optr, usernote->code);
    // The change note is always sent, under the login name and the code "MOD"; any operator or
    // code set in changeNote is ignored.
    addNote(booking, changeNote.note, __global_zelusername, QStringLiteral("MOD"));

    // The cubic lines travel in a second element of the same request, which needs its own book and
    // day. An empty list adds no such element at all.
    if (!cubics.empty()) {
        request.nextElement(QStringLiteral("cubic")).book(job.book).bday(job.bday);
        for (const TCubic &c : cubics) {
            pugi::xml_node line = request.element().append_child("cubic");
            XMLSetAttribute(line, "items", QString::number(c.items));
            // Sizes are stored as whole hundredths: a length of 120 is sent as 1.2. Dividing by
            // 100.0 keeps the fraction that an integer division would lose.
            XMLSetAttribute(line, "length", XMLGetString(double(c.length) / 100.0));
            XMLSetAttribute(line, "width", XMLGetString(double(c.width) / 100.0));
            XMLSetAttribute(line, "height", XMLGetString(double(c.height) / 100.0));
            XMLSetAttribute(line, "weight", XMLGetString(c.weight));
            // A Glimstrow line ends after its description, without the conversion factor and the
            // dg fields.
            if (style.glimstrow) {
                XMLSetAttribute(line, "description", XMLGetString(c.description));
                continue;
            }
            XMLSetAttribute(line, "cconv", QString::number(c.conv));
            XMLSetAttribute(line, "description", XMLGetString(c.description));
            XMLSetAttribute(line, "dgclass", XMLGetString(c.dgClass));
            XMLSetAttribute(line, "dgun", XMLGetString(c.dgUN));
            XMLSetAttribute(line, "dgqty", XMLGetString(c.dgQty));
        }
    }
    if (!request.send(DCConvention::Sent))
        return a;
    const pugi::xml_node answer = replyAnswer(request);
    a.answered = true;
    // The reverse of the booking's test: any status but "FAILURE", even a missing one, counts as
    // taken.
    a.accepted = !HasStatus(answer, u"FAILURE");
    a.reason = XMLGetNodeString(answer, "message");
    return a;
}

}

CommandAnswer SendJobReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overrideRating,
                             const std::vector<TCubic> &cubics)
{
    return sendReplace(job, usernote, changeNote, ReplaceStyle{overrideRating, false, false}, cubics);
}

CommandAnswer SendGlimstrowReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overridePay,
                                   const std::vector<TCubic> &cubics)
{
    // Rating is never overridden here, because the Glimstrow style asks for no re-pricing instead.
    return sendReplace(job, usernote, changeNote, ReplaceStyle{false, true, overridePay}, cubics);
}
