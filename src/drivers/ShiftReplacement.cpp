/*
 * Keeps the replacement of a shift on file, and works out after a restart how far it got. OnFile
 * writes the record and the parts before the delete goes; Settle later reads that record, asks the
 * server for the driver's shifts of the day and gives a state to the parts the entry has. SendAdd
 * turns a stored add back into shifts and sends it. Times go through one stamp format in both
 * directions, and parts are found by their position, so the writing and reading sides must change
 * together.
 */
#include "drivers/ShiftReplacement.h"

#include "drivers/DriverHoursRequests.h"
#include "link/UnansweredJournal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

namespace shiftreplacement {
namespace {

// Whole seconds and no time zone: milliseconds are lost on the way through the record.
const QString kShiftStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString ShiftStampOf(const QDateTime &t)
{
    // An invalid time, such as the finish of an open shift, becomes empty text, which ShiftTimeOf
    // turns back into an invalid time. So an open shift is still open when read back.
    return t.isValid() ? t.toString(kShiftStamp) : QString();
}

QDateTime ShiftTimeOf(const QJsonValue &v)
{
    const QString text = v.toString();
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, kShiftStamp);
}

QString ShiftClock(const QDateTime &t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

QString ShiftSpan(const QDateTime &start, const QDateTime &finish)
{
    // Clock times without a date: a shift from 22:00 to 06:00 the next day reads "from 22:00 to
    // 06:00", and one without a finish "from 22:00, open".
    return finish.isValid() ? QStringLiteral("from %1 to %2").arg(ShiftClock(start), ShiftClock(finish))
                            : QStringLiteral("from %1, open").arg(ShiftClock(start));
}

// Stored with the parts and registered in RegisterLookUp under the same text. If it changes, parts
// already on file no longer match their sender.
const char kShiftAddKind[] = "shift-add";

QJsonObject ElementJson(const driverhours::HoursElement &e)
{
    return {{QStringLiteral("start"), ShiftStampOf(e.start)},
            {QStringLiteral("finish"), ShiftStampOf(e.finish)},
            {QStringLiteral("rego"), e.rego},
            {QStringLiteral("break"), e.breakText},
            {QStringLiteral("withBreak"), e.withBreak}};
}

// The reverse of ElementJson: the keys must be the same in both, and the values stand in the order
// of HoursElement's fields.
driverhours::HoursElement ElementFrom(const QJsonObject &o)
{
    return {ShiftTimeOf(o.value(QStringLiteral("start"))), ShiftTimeOf(o.value(QStringLiteral("finish"))),
            o.value(QStringLiteral("rego")).toString(), o.value(QStringLiteral("break")).toString(),
            o.value(QStringLiteral("withBreak")).toBool()};
}

// An add of shifts as a part's request carries it.
QJsonObject AddRequest(const QString &driver, const std::vector<driverhours::HoursElement> &elements)
{
    QJsonArray shifts;
    for (const driverhours::HoursElement &e : elements)
        shifts.append(ElementJson(e));
    return {{QStringLiteral("driver"), driver}, {QStringLiteral("shifts"), shifts}};
}

CommandAnswer SendAdd(const unanswered::Part &part)
{
    std::vector<driverhours::HoursElement> elements;
    for (const QJsonValue &v : part.request.value(QStringLiteral("shifts")).toArray())
        elements.push_back(ElementFrom(v.toObject()));
    const QString driver = part.request.value(QStringLiteral("driver")).toString();
    // An add without a driver or shifts is not sent. It comes back as answered, with a reason, so
    // that it is not taken for a silent server.
    if (driver.isEmpty() || elements.empty())
        return {.answered = true, .reason = QStringLiteral("What it was to add could not be read back")};
    return driverhours::AddHours(driver, elements);
}

// Seconds are left out: 06:00:05 and 06:00:40 on one day are the same start. An invalid time
// equals nothing, not even another invalid one, so two open finishes need their own test in
// Settle.
bool ShiftSameMinute(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && b.isValid() && a.date() == b.date() && a.time().hour() == b.time().hour()
           && a.time().minute() == b.time().minute();
}

}

void OnFile(UnansweredSend::Send &words, const QString &driverText, const QDate &day, const QDateTime &start,
            const std::optional<driverhours::TDrHours> &replaced, const std::vector<driverhours::HoursElement> &added)
{
    // The first added shift alone gives the finish on record, by which Settle later knows the new
    // shift. With nothing added, or an open shift, it is stored as empty text.
    const QDateTime newFinish = added.empty() ? QDateTime() : added.front().finish;
    QJsonObject record{{QStringLiteral("driver"), driverText},
                       {QStringLiteral("day"), day.toString(Qt::ISODate)},
                       {QStringLiteral("start"), ShiftStampOf(start)},
                       {QStringLiteral("newFinish"), ShiftStampOf(newFinish)}};
    if (replaced)
        record.insert(QStringLiteral("old"), QJsonObject{{QStringLiteral("start"), ShiftStampOf(replaced->start)},
                                                         {QStringLiteral("finish"), ShiftStampOf(replaced->finish)},
                                                         {QStringLiteral("rego"), replaced->rego},
                                                         {QStringLiteral("break"), replaced->dhBreak},
                                                         // Kept to say what a shift put back no longer has.
                                                         {QStringLiteral("fault"), replaced->fault},
                                                         {QStringLiteral("signature"), replaced->dhSig}});
    words.lookUp = QLatin1String(Kind);
    words.inFull = QStringLiteral("the replacement of driver %1's shift from %2 on %3")
                       .arg(driverText, ShiftClock(start), QLocale().toString(day, QLocale::ShortFormat));
    words.readBack = record;
    // The order must follow DeletePart, AddPart and PutBackPart, since Settle addresses the parts
    // by those indexes. The delete has no kind or request here, whereas the new shift carries all
    // that SendAdd needs to send it later.
    words.parts = {{QStringLiteral("the old shift's delete"),
                    QStringLiteral("the delete of driver %1's shift from %2").arg(driverText, ShiftClock(start))},
                   {QStringLiteral("the new shift"),
                    QStringLiteral("the shift %1 for driver %2").arg(ShiftSpan(start, newFinish), driverText),
                    unanswered::PartState::NotSent, QString(), QLatin1String(kShiftAddKind),
                    AddRequest(driverText, added)}};
    // Without the old shift's details there is nothing to put back, and the act has two parts
    // instead of three.
    if (!replaced)
        return;
    // The break goes back as text: 30 becomes "30", while 0 becomes empty text. What an add cannot
    // carry is named in the part's words through CarriedWords.
    const driverhours::HoursElement back{replaced->start, replaced->finish, replaced->rego,
                                         replaced->dhBreak > 0 ? QString::number(replaced->dhBreak) : QString(), true};
    const QString lost = driverhours::CarriedWords(*replaced);
    unanswered::Part putBack{QStringLiteral("the old shift put back"),
                             QStringLiteral("the shift %1 is put back").arg(ShiftSpan(back.start, back.finish))
                                 + (lost.isEmpty() ? QString()
                                                   : QStringLiteral(", but it carried %1, which the shift put back does "
                                                                    "not have")
                                                         .arg(lost)),
                             unanswered::PartState::NotSent,
                             QString(),
                             QLatin1String(kShiftAddKind),
                             AddRequest(driverText, {back})};
    // Marks this part as the alternative to the new shift. Without it the put-back would stand as
    // an ordinary part beside the add, though the two have the same start.
    putBack.ifDeclined = true;
    words.parts.push_back(std::move(putBack));
}

std::optional<unanswered::Finding> Settle(const unanswered::Entry &entry)
{
    const QJsonObject &record = entry.record;
    const QString driver = record.value(QStringLiteral("driver")).toString();
    const QDate day = QDate::fromString(record.value(QStringLiteral("day")).toString(), Qt::ISODate);
    const QDateTime start = ShiftTimeOf(record.value(QStringLiteral("start")));
    const QDateTime newFinish = ShiftTimeOf(record.value(QStringLiteral("newFinish")));
    // A record that cannot be read gives an empty finding, which is not the same as nullopt:
    // nullopt means that the server did not answer.
    if (driver.isEmpty() || !day.isValid() || !start.isValid())
        return unanswered::Finding();
    const QString replacing = QStringLiteral("When the console last ended, driver %1's shift from %2 on %3 was being "
                                             "replaced by one %4.")
                                  .arg(driver, ShiftClock(start), QLocale().toString(day, QLocale::ShortFormat),
                                       ShiftSpan(start, newFinish));
    bool answered = false;
    const std::vector<driverhours::TDrHours> onFile = driverhours::SearchHours(driver, day, QString(), 0, {}, &answered);
    // An unanswered search also leaves no shifts in hand. Going on would read that as "no shift of
    // that start" and offer an add for a shift the server may well hold.
    if (!answered)
        return std::nullopt;
    // Each part as the server's shifts show it; the rest are said as they stood.
    const bool asAct = entry.parts.size() > AddPart;
    std::vector<unanswered::PartFound> parts;
    // Parts the entry does not have are passed over, so an entry with two parts gets no state for
    // a put-back.
    const auto settle = [&](std::size_t part, unanswered::PartState state, const QString &found) {
        if (part < entry.parts.size())
            parts.push_back({part, state, found});
    };
    for (const driverhours::TDrHours &h : onFile) {
        if (!ShiftSameMinute(h.start, start))
            continue;
        // With a start of 06:00 and a new finish of 14:00, a held shift from 06:00 to 14:00 is the
        // new one, and one from 06:00 to 12:00 means that the new one was not added. Two open
        // finishes also count as the same. The first shift with the right start decides, as both
        // branches lead to the return below.
        const bool isNew = ShiftSameMinute(h.finish, newFinish) || (!h.finish.isValid() && !newFinish.isValid());
        if (isNew) {
            settle(DeletePart, unanswered::PartState::Answered, QStringLiteral("done"));
            settle(AddPart, unanswered::PartState::Answered, QStringLiteral("on the server"));
        } else {
            // The delete keeps the state it had on file, as the shift found does not tell what
            // became of it. The test for empty parts is needed here because the argument is read
            // before settle checks the index.
            settle(DeletePart, entry.parts.empty() ? unanswered::PartState::NotSent : entry.parts[DeletePart].state,
                   QStringLiteral("the server holds a shift %1").arg(ShiftSpan(h.start, h.finish)));
            settle(AddPart, unanswered::PartState::Refused, QStringLiteral("not added"));
        }
        // The server holds a shift of this start in both cases, so there is no gap for the old one
        // to fill.
        settle(PutBackPart, unanswered::PartState::Refused, QStringLiteral("not needed"));
        return unanswered::Finding(
            replacing + QLatin1Char(' ')
                + (isNew ? QStringLiteral("The server holds the new one.")
                         : QStringLiteral("The server holds a shift %1: the new one was not added.").arg(ShiftSpan(h.start, h.finish))),
            {}, parts);
    }
    // No shift of that start: the old one went and the new one did not
    // come. Nothing is sent here; the new shift is offered, and the old one
    // goes back only if the despatcher declines it.
    settle(DeletePart, unanswered::PartState::Answered, QStringLiteral("done"));
    settle(AddPart, unanswered::PartState::NotSent, QString());
    settle(PutBackPart, unanswered::PartState::NotSent, QString());
    // Empty when the replacement was filed without the old shift's details; the words then do not
    // claim that a shift was deleted.
    const QJsonObject old = record.value(QStringLiteral("old")).toObject();
    QString said = replacing + QStringLiteral(" The server holds no shift from %1 for him: ").arg(ShiftClock(start));
    if (old.isEmpty())
        said += QStringLiteral("the new one was not added.");
    else
        said += QStringLiteral("the old one (%1) had been deleted, and the new one was not added.")
                    .arg(ShiftSpan(ShiftTimeOf(old.value(QStringLiteral("start"))), ShiftTimeOf(old.value(QStringLiteral("finish")))));
    // An entry without an add part has no new shift that could be offered, so the despatcher is
    // told to enter it by hand.
    if (!asAct)
        said += QStringLiteral(" Add the shift again on the Driver Hours page.");
    return unanswered::Finding(said, {}, parts);
}

void RegisterLookUp()
{
    // Both registrations are needed: the first finds Settle by the name OnFile puts in lookUp, the
    // second sends the adds. The new shift and the old one put back share the one sender.
    unanswered::RegisterLookUp(QLatin1String(Kind), [](const unanswered::Entry &e) { return Settle(e); });
    unanswered::RegisterPartSender(QLatin1String(kShiftAddKind), SendAdd);
}

}
