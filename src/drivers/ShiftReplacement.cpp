#include "drivers/ShiftReplacement.h"

#include "drivers/DriverHoursRequests.h"
#include "link/UnansweredJournal.h"

#include <QJsonObject>
#include <QLocale>

namespace shiftreplacement {
namespace {

const QString kShiftStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString ShiftStampOf(const QDateTime &t)
{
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
    return finish.isValid() ? QStringLiteral("from %1 to %2").arg(ShiftClock(start), ShiftClock(finish))
                            : QStringLiteral("from %1, open").arg(ShiftClock(start));
}

bool ShiftSameMinute(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && b.isValid() && a.date() == b.date() && a.time().hour() == b.time().hour()
           && a.time().minute() == b.time().minute();
}

}

void OnFile(UnansweredSend::Send &words, const QString &driverText, const QDate &day, const QDateTime &start,
            const std::optional<driverhours::TDrHours> &replaced, const driverhours::HoursElement &added)
{
    QJsonObject record{{QStringLiteral("driver"), driverText},
                       {QStringLiteral("day"), day.toString(Qt::ISODate)},
                       {QStringLiteral("start"), ShiftStampOf(start)},
                       {QStringLiteral("newFinish"), ShiftStampOf(added.finish)}};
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
}

std::optional<QString> Settle(const QJsonObject &record)
{
    const QString driver = record.value(QStringLiteral("driver")).toString();
    const QDate day = QDate::fromString(record.value(QStringLiteral("day")).toString(), Qt::ISODate);
    const QDateTime start = ShiftTimeOf(record.value(QStringLiteral("start")));
    const QDateTime newFinish = ShiftTimeOf(record.value(QStringLiteral("newFinish")));
    if (driver.isEmpty() || !day.isValid() || !start.isValid())
        return QString();
    const QString replacing = QStringLiteral("When the console last ended, driver %1's shift from %2 on %3 was being "
                                             "replaced by one %4.")
                                  .arg(driver, ShiftClock(start), QLocale().toString(day, QLocale::ShortFormat),
                                       ShiftSpan(start, newFinish));
    bool answered = false;
    const std::vector<driverhours::TDrHours> onFile = driverhours::SearchHours(driver, day, QString(), 0, {}, &answered);
    if (!answered)
        return std::nullopt;
    for (const driverhours::TDrHours &h : onFile) {
        if (!ShiftSameMinute(h.start, start))
            continue;
        const bool isNew = ShiftSameMinute(h.finish, newFinish) || (!h.finish.isValid() && !newFinish.isValid());
        return replacing + QLatin1Char(' ')
               + (isNew ? QStringLiteral("The server holds the new one.")
                        : QStringLiteral("The server holds a shift %1: the new one was not added.").arg(ShiftSpan(h.start, h.finish)));
    }
    const QJsonObject old = record.value(QStringLiteral("old")).toObject();
    if (old.isEmpty())
        return replacing + QStringLiteral(" The server holds no shift from %1 for him: the new one was not added.").arg(ShiftClock(start));
    const int minutes = old.value(QStringLiteral("break")).toInt();
    const driverhours::HoursElement back{ShiftTimeOf(old.value(QStringLiteral("start"))), ShiftTimeOf(old.value(QStringLiteral("finish"))),
                                         old.value(QStringLiteral("rego")).toString(),
                                         minutes > 0 ? QString::number(minutes) : QString(), true};
    const CommandAnswer put = driverhours::AddHours(driver, {back});
    if (!put.answered)
        return std::nullopt;
    if (!put)
        // Refused: a shift of that start came on file since the look.
        return replacing + QStringLiteral(" The server holds a shift from %1 again; the new one was not added.").arg(ShiftClock(start));
    const QString lost = driverhours::CarriedWords(old.value(QStringLiteral("fault")).toString(),
                                                   old.value(QStringLiteral("signature")).toInt());
    return replacing
           + QStringLiteral(" The old one had been deleted without it, so it was put back (%1)").arg(ShiftSpan(back.start, back.finish))
           + (lost.isEmpty() ? QStringLiteral(".") : QStringLiteral(", but it carried %1, which the shift put back does not have.").arg(lost))
           + QStringLiteral(" The new one was not added.");
}

void RegisterLookUp()
{
    unanswered::RegisterLookUp(QLatin1String(Kind), [](const unanswered::Entry &e) { return Settle(e.record); });
}

}
