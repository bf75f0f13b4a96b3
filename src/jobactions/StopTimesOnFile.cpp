/*
 * Puts a change of stop times on file with its send, and on a later look-up reads the job again to
 * tell which of those times the server holds. StopTimesOnFile writes book, day and changes under
 * the same keys that LookUpStopTimes reads back, and the look-up kind it sets is the one
 * RegisterStopTimesLookUp ties to that function. Times travel as text, with an empty text for a
 * cleared one, and are compared to the minute.
 */
#include "jobactions/StopTimesOnFile.h"

#include "jobs/TZELJob.h"
#include "link/ZELTools.h"

#include <QJsonArray>

namespace {

// The record is both written and parsed with this form, so a change to it makes records already on
// file unreadable. It drops the seconds, which is why SameMinute leaves them out.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm");

QString StopTimeLabel(int stopno, const QString &kind)
{
    return QStringLiteral("Stop %1 %2").arg(stopno).arg(kind == QLatin1String("leave") ? QStringLiteral("Leave")
                                                                                        : QStringLiteral("Arrive"));
}

// A time as the despatcher typed it, or what the job holds (none: blank).
QString StopTimeText(const QDateTime &t, const QString &none)
{
    return t.isValid() ? ZELPrintDateTime(t, true) : none;
}

// Two unset times count as the same, so a cleared time is held when the job's own is blank; one
// set and one unset differ. 10:15:40 on the job matches 10:15 from the record.
bool SameMinute(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute();
}

}

void StopTimesOnFile(UnansweredSend::Send &words, int book, const QDate &day, const std::vector<StopTimeChange> &changes)
{
    words.fields = {{QStringLiteral("Job"), QString::number(book)}};
    QJsonArray kept;
    for (const StopTimeChange &c : changes) {
        words.fields.push_back({StopTimeLabel(c.stopno, c.kind), StopTimeText(c.time, QStringLiteral("cleared"))});
        // The record keeps the raw values beside the readable fields above, since the look-up
        // needs the stop number and kind rather than a label.
        kept.append(QJsonObject{{QStringLiteral("stopno"), c.stopno},
                                {QStringLiteral("kind"), c.kind},
                                {QStringLiteral("time"), c.time.isValid() ? c.time.toString(kStamp) : QString()}});
    }
    words.lookUp = QLatin1String(StopTimesLookUpKind);
    words.readBack = {{QStringLiteral("book"), book}, {QStringLiteral("day"), day.toString(Qt::ISODate)},
                    {QStringLiteral("changes"), kept}};
}

std::optional<unanswered::Finding> LookUpStopTimes(const unanswered::Entry &entry)
{
    const int book = entry.record.value(QStringLiteral("book")).toInt();
    const QDate day = QDate::fromString(entry.record.value(QStringLiteral("day")).toString(), Qt::ISODate);
    // A missing or unreadable book converts to 0 and stops here. An empty finding is returned
    // rather than nullopt, which below stands for a server that did not answer.
    if (book <= 0 || !day.isValid())
        return unanswered::Finding();
    bool answered = false;
    const std::optional<TZELJob> job = LoadZELJob(book, day, false, &answered);
    // Must come before the test of job: without an answer, an empty job would be reported as gone
    // from the server.
    if (!answered)
        return std::nullopt;
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(entry.what);
    if (!job)
        return unanswered::Finding(cut + QStringLiteral(", and job %1 is no longer on the server.").arg(book));
    unanswered::Fields now;
    bool all = true, none = true;
    for (const QJsonValue &v : entry.record.value(QStringLiteral("changes")).toArray()) {
        const QJsonObject c = v.toObject();
        const int stopno = c.value(QStringLiteral("stopno")).toInt();
        const QString kind = c.value(QStringLiteral("kind")).toString();
        // Stop numbers count from 1, so stop 3 is Stops[2]; a number outside the list gives a null
        // pointer, which the lines below test for.
        const TStop *stop = stopno >= 1 && size_t(stopno) <= job->Stops.size() ? &job->Stops[size_t(stopno - 1)] : nullptr;
        const QDateTime held = !stop ? QDateTime() : kind == QLatin1String("leave") ? stop->SLeave : stop->SArrive;
        const QString sentText = c.value(QStringLiteral("time")).toString();
        const QDateTime sent = sentText.isEmpty() ? QDateTime() : QDateTime::fromString(sentText, kStamp);
        // The test of stop matters for a cleared time: a stop that is gone leaves held unset, and
        // that alone would match the unset sent time.
        const bool holds = stop && SameMinute(held, sent);
        // One time held and another not turns both flags false, which leads to the last finding,
        // the mixed one.
        all = all && holds;
        none = none && !holds;
        now.push_back({StopTimeLabel(stopno, kind), stop ? StopTimeText(held, QString()) : QStringLiteral("no such stop")});
    }
    if (all)
        return unanswered::Finding(cut + QStringLiteral(", but it went through: the job holds every time."), now);
    if (none)
        return unanswered::Finding(cut + QStringLiteral(", and the job holds none of the times: change them again if "
                                                        "they are still wanted."),
                                   now);
    return unanswered::Finding(cut + QStringLiteral(", and the job holds only some of the times: see the details, and "
                                                    "change the others again if they are still wanted."),
                               now);
}

void RegisterStopTimesLookUp()
{
    unanswered::RegisterLookUp(QLatin1String(StopTimesLookUpKind), LookUpStopTimes);
}
