#include "jobs/DespatchCommandHooks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"

namespace {

CommandAnswer SendDriverSuburb(const QString &command, int drno, const TSuburb &sub,
                               const QDateTime &clearTime = QDateTime())
{
    DespatchCommand cmd(command);
    cmd.driver(drno).number("suburb", sub.code).number("company", sub.comp).optr();
    // The only time of the family without a date.
    if (clearTime.isValid())
        cmd.text("time", clearTime.toString(QStringLiteral("HHmm")));
    return SendCommand(cmd, DCConvention::Standard);
}

}

CommandAnswer SetDriverClear(int drno, const TSuburb &sub, const QDateTime &t)
{
    return SendDriverSuburb(QStringLiteral("drclear"), drno, sub, t);
}

CommandAnswer SetDriverHeadTo(int drno, const TSuburb &sub)
{
    return SendDriverSuburb(QStringLiteral("drheadto"), drno, sub);
}

CommandAnswer SetDriverHold(int drno, const TSuburb &sub)
{
    return SendDriverSuburb(QStringLiteral("drhold"), drno, sub);
}

CommandAnswer SetDriverLogOn(int drno, bool logOn)
{
    DespatchCommand cmd(QStringLiteral("logon"));
    cmd.driver(drno).optr().text("onoff", logOn ? QStringLiteral("on") : QStringLiteral("off"));
    return SendCommand(cmd, DCConvention::Standard);
}

bool DCSetDriverClear(int drno, const TSuburb &sub, const QDateTime &t) { return SetDriverClear(drno, sub, t).accepted; }
bool DCSetDriverHeadTo(int drno, const TSuburb &sub) { return SetDriverHeadTo(drno, sub).accepted; }
bool DCSetDriverHold(int drno, const TSuburb &sub) { return SetDriverHold(drno, sub).accepted; }
bool DCSetDriverLogOn(int drno, bool logOn) { return SetDriverLogOn(drno, logOn).accepted; }

bool DCRecomendDriver(int drno)
{
    const auto &selected = despatchCommandHooks().selectedJob;
    const TListJob *job = selected ? selected() : nullptr;
    if (!job)
        return false;
    DespatchCommand cmd(QString(), "recommend");
    cmd.driver(drno).book(job->book).bday(job->bday);
    return cmd.send(DCConvention::Sent);
}
