/*
 * Works out what the job form may do with a job and what it displays, without showing or sending
 * anything. Jobs are compared as text: bookingText writes a job as booking XML, which
 * JobFormStateText uses directly for the change check and ReplacedContentText uses after a
 * read-back. OutcomeOfReplace weighs three such texts and the note counts to tell what an
 * unanswered replacement came to. Only ResetForNewBooking changes the job it is given.
 */
#include "jobedit/JobFormRules.h"

#include "jobs/TZELJob.h"
#include "link/ZELTools.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

QString CreditRefusal(const QString &crstat)
{
    if (crstat.isEmpty())
        return {};
    // Only the first character decides, and a code not listed here lets the booking go on.
    switch (crstat.at(0).unicode()) {
    case '2': return QStringLiteral("Customer is on \"Refer Accounts\"");
    case '3': return QStringLiteral("This account has been marked as No Business");
    case '4': return QStringLiteral("This account has been flagged as No Credit");
    case '5': return QStringLiteral("This account has been closed");
    case '6': return QStringLiteral("Credit is still pending for this account");
    case '7': return QStringLiteral("Refer to the account manager");
    default: return {};
    }
}

void ResetForNewBooking(TZELJob &job, const QDateTime &now, const QString &user)
{
    job.bday = now.date();
    job.assets.clear();
    job.dimensions.clear();
    job.book = NewJobPlaceholder;
    job.timeB = now;
    job.timeR = now;
    job.timeAP = job.timeP = job.timeA = job.timeC = job.timeE = QDateTime();
    job.driver = job.driver2 = job.boxno = 0;
    job.box.clear();
    job.pieces = job.weight = 0;
    job.optrB = user.left(20);
    job.optrA.clear();
    // Clears the ids of the stops the job was copied from, while their addresses and services
    // stay.
    for (TStop &s : job.Stops)
        s.stopid = 0;
}

QString JobNumberCaption(const TZELJob &job, bool newJob, bool showOwnNo)
{
    if (newJob)
        return QStringLiteral("NEW JOB");
    const QString number = QString::number(job.book);
    if (!showOwnNo)
        return number;
    // With own number A12 and job 345 this gives "A12 (345)"; without an own number, "345 (345)".
    return (job.ownno.isEmpty() ? number : job.ownno) + QStringLiteral(" (") + number + QLatin1Char(')');
}

QDate JobDayToDate(int bday)
{
    if (bday == 0)
        return {};
    // Brings YYYYMMDD down to the integer job day, whose year counts from 1900: 20050607 becomes
    // 1050607, which splits into 105 + 1900 = 2005, month 6 and day 7.
    if (bday > 20000000)
        bday -= 19000000;
    return QDate(bday / 10000 + 1900, bday / 100 % 100, bday % 100);
}

int FirstStopWithoutService(const TZELJob &job)
{
    // Starts at 1 because the pickup needs no service. A stop with no lines at all is found too,
    // since none_of is true for an empty list.
    for (std::size_t i = 1; i < job.Stops.size(); ++i) {
        const std::vector<TService> &lines = job.Stops[i].SServices;
        // The empty line a new job starts with is no service.
        if (std::none_of(lines.begin(), lines.end(), [](const TService &l) { return !l.Code.trimmed().isEmpty(); }))
            return int(i);
    }
    return -1;
}

QStringList MissingBeforeSaving(const TZELJob &job)
{
    QStringList missing;
    const int n = int(job.Stops.size());
    // Boxes count from 1 but the service message uses the index: the stop called "Box 2/3" here is
    // "stop 1" there.
    for (int i = 0; i < n; ++i) {
        const TStop &stop = job.Stops[std::size_t(i)];
        // Named as the box on screen is, apart from the stops the service message counts.
        const QString which = QStringLiteral("Box %1/%2%3").arg(i + 1).arg(n).arg(i == 0 ? QStringLiteral(" (the pickup)") : QString());
        if (stop.SSuburb.trimmed().isEmpty())
            missing << which + QStringLiteral(" has no suburb: click the box to choose one.");
        if (stop.SAddress.trimmed().isEmpty())
            missing << which + QStringLiteral(" has no address.");
    }
    if (const int i = FirstStopWithoutService(job); i >= 0)
        missing << QStringLiteral("Service on stop %1 is missing. Cannot update the job").arg(i);
    return missing;
}

namespace {

QString bookingText(const TZELJob &job)
{
    pugi::xml_document doc;
    job.CreateXMLJob(doc.append_child("booking"), false);
    std::ostringstream out;
    // Raw output without a declaration leaves only the job's content to compare.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

bool sameNote(const TNote &a, const TNote &b)
{
    // Spacing in both parts and the case of the code are ignored, but the case of the note's text
    // counts. Operator and time play no part.
    return a.code.trimmed().compare(b.code.trimmed(), Qt::CaseInsensitive) == 0 && a.note.simplified() == b.note.simplified();
}

std::size_t copiesOf(const TNote &note, const std::vector<TNote> &notes)
{
    return std::size_t(std::count_if(notes.begin(), notes.end(), [&note](const TNote &n) { return sameNote(n, note); }));
}

}

QString ReplacedContentText(const TZELJob &job)
{
    pugi::xml_document written;
    job.CreateXMLJob(written.append_child("booking"), false);
    // Read as the job read again is read, so that what the reader does not
    // take (and the form the writer gives a changed ready time) counts the
    // same on both sides.
    TZELJob read = TZELJob::fromXML(written.document_element(), true);
    // Without this, a stop the server has just numbered would differ from the same stop as sent.
    for (TStop &stop : read.Stops)
        stop.stopid = 0;
    return bookingText(read);
}

bool HoldsSentNotes(const TZELJob &onServer, const std::vector<TNote> &before, const std::vector<TNote> &sent)
{
    return std::all_of(sent.begin(), sent.end(), [&](const TNote &note) {
        // Counting copies keeps an older identical note from passing as proof: if the job held one
        // before, there must now be at least two. With no notes sent, the answer is true.
        return copiesOf(note, onServer.notes) > copiesOf(note, before);
    });
}

ReplaceOutcome OutcomeOfReplace(const TZELJob &onServer, const TZELJob &sent, const std::vector<TNote> &sentNotes,
                                const TZELJob &before)
{
    const QString server = ReplacedContentText(onServer);
    // Tested first, and with the notes, because a replacement may leave the content as it was;
    // then only the added notes tell it from one that was not taken.
    if (server == ReplacedContentText(sent) && HoldsSentNotes(onServer, before.notes, sentNotes))
        return ReplaceOutcome::WentThrough;
    const bool noneOfItsNotes = std::none_of(sentNotes.begin(), sentNotes.end(), [&](const TNote &note) {
        return copiesOf(note, onServer.notes) > copiesOf(note, before.notes);
    });
    // Old content with even one of the sent notes added is not "not taken"; it falls through to
    // ChangedElsewhere.
    if (server == ReplacedContentText(before) && noneOfItsNotes)
        return ReplaceOutcome::NotTaken;
    return ReplaceOutcome::ChangedElsewhere;
}

FirmForm FirmFormFor(const QString &siteKey, const QString &companyCode)
{
    auto is = [&siteKey](const char *key) { return siteKey.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
    if (is("brox"))
        return FirmForm::Brox;
    // This site uses the OGU form for one company code only; its other companies fall through to
    // None.
    if (is("tremvol") && companyCode.compare(QLatin1String("WQJ"), Qt::CaseInsensitive) == 0)
        return FirmForm::OGU;
    if (is("ogu"))
        return FirmForm::OGU;
    if (is("dwe"))
        return FirmForm::DWE;
    if (is("glimstrow"))
        return FirmForm::Glimstrow;
    return FirmForm::None;
}

QString JobFormStateText(const TZELJob &job)
{
    // Works on a copy, so the caller's job keeps its addresses.
    TZELJob withoutAddresses = job;
    for (TStop &stop : withoutAddresses.Stops)
        stop.SAddress.clear();
    return bookingText(withoutAddresses);
}

QString LegFieldText(const QString &stopValue, const QString &jobValue, bool firstLeg)
{
    // On later legs an empty value stays empty, so the job's value is not mistaken for the stop's
    // own.
    return firstLeg && stopValue.isEmpty() ? jobValue : stopValue;
}

QDateTime LegPickupTime(const TZELJob &job, int leg)
{
    const TStop *first = job.GetStopNo(leg);
    if (!first)
        return {};
    // Later legs return their stop's time even when it is invalid; only leg 0 falls back to the
    // job's pickup time.
    if (first->StopDone.isValid() || leg != 0)
        return first->StopDone;
    return job.timeP;
}
