/*
 * Builds and sends the commands that clear, direct, hold or log a driver on or off, and the one
 * that recommends him for the selected job. The three suburb commands share one builder, while the
 * other two fill in their own fields. Each send runs as a callback inside
 * UnansweredSend::sendInOwnWords, next to a wording of what was sent. The DCSet functions keep
 * only the accepted flag of the answer.
 */
#include "jobs/DespatchCommandHooks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"

namespace {

// what: what it does to the driver, with %1 for him and %2 for the suburb
// ("driver %1 clear at %2").
CommandAnswer SendDriverSuburb(const QString &command, const QString &what, int drno, const TSuburb &sub,
                               const QDateTime &clearTime = QDateTime())
{
    // The company is taken from the suburb record, so code and company always belong together. An
    // invalid clearTime, the default, leaves the time out; 14:05 goes as 1405.
    DespatchCommand cmd(command);
    cmd.driver(drno).number("suburb", sub.code).number("company", sub.comp).optr();
    // The only time of the family without a date.
    if (clearTime.isValid())
        cmd.text("time", clearTime.toString(QStringLiteral("HHmm")));
    // A blank name falls back to the code: driver 12 held at unnamed suburb 340 reads "the hold of
    // driver 12 at 340".
    const QString suburb = sub.name.trimmed().isEmpty() ? QString::number(sub.code) : sub.name.trimmed();
    return UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Driver"), QString::number(drno)},
                                                      {QStringLiteral("Suburb"), suburb}},
                                           .what = what.arg(drno).arg(suburb),
                                           .happened = QStringLiteral("gone through")},
                                          [&] { return SendCommand(cmd, DCConvention::Standard); });
}

}

CommandAnswer SetDriverClear(int drno, const TSuburb &sub, const QDateTime &t)
{
    // The time travels in the command but is not part of the wording.
    return SendDriverSuburb(QStringLiteral("drclear"), QStringLiteral("the clearing of driver %1 at %2"), drno, sub, t);
}

CommandAnswer SetDriverHeadTo(int drno, const TSuburb &sub)
{
    return SendDriverSuburb(QStringLiteral("drheadto"), QStringLiteral("the heading of driver %1 to %2"), drno, sub);
}

CommandAnswer SetDriverHold(int drno, const TSuburb &sub)
{
    return SendDriverSuburb(QStringLiteral("drhold"), QStringLiteral("the hold of driver %1 at %2"), drno, sub);
}

CommandAnswer SetDriverLogOn(int drno, bool logOn)
{
    DespatchCommand cmd(QStringLiteral("logon"));
    // One command serves both directions; only this value and the wording differ.
    cmd.driver(drno).optr().text("onoff", logOn ? QStringLiteral("on") : QStringLiteral("off"));
    return UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Driver"), QString::number(drno)}},
         .what = (logOn ? QStringLiteral("the log-on of driver %1") : QStringLiteral("the log-off of driver %1")).arg(drno),
         .happened = QStringLiteral("gone through")},
        [&] { return SendCommand(cmd, DCConvention::Standard); });
}

bool DCSetDriverClear(int drno, const TSuburb &sub, const QDateTime &t) { return SetDriverClear(drno, sub, t).accepted; }
bool DCSetDriverHeadTo(int drno, const TSuburb &sub) { return SetDriverHeadTo(drno, sub).accepted; }
bool DCSetDriverHold(int drno, const TSuburb &sub) { return SetDriverHold(drno, sub).accepted; }
bool DCSetDriverLogOn(int drno, bool logOn) { return SetDriverLogOn(drno, logOn).accepted; }

bool DCRecomendDriver(int drno)
{
    // The hook may be unset, or may give no job; either way the result is false and nothing is
    // sent.
    const auto &selected = despatchCommandHooks().selectedJob;
    const TListJob *job = selected ? selected() : nullptr;
    if (!job)
        return false;
    DespatchCommand cmd(QString(), "recommend");
    cmd.driver(drno).book(job->book).bday(job->bday);
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the recommendation of driver %1 for job %2").arg(drno).arg(job->book), job->book, drno),
        [&] { return cmd.send(DCConvention::Sent); });
}
