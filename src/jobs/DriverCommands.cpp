#include "jobs/DespatchCommandHooks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"

namespace {

bool SendDriverSuburb(const QString &command, int drno, const TSuburb &sub, const QDateTime &clearTime = QDateTime())
{
    DespatchCommand cmd(command);
    cmd.driver(drno).number("suburb", sub.code).number("company", sub.comp).optr();
    // The only time of the family without a date.
    if (clearTime.isValid())
        cmd.text("time", clearTime.toString(QStringLiteral("HHmm")));
    return cmd.send(DCConvention::Standard);
}

}

bool DCSetDriverClear(int drno, const TSuburb &sub, const QDateTime &t)
{
    return SendDriverSuburb(QStringLiteral("drclear"), drno, sub, t);
}

bool DCSetDriverHeadTo(int drno, const TSuburb &sub)
{
    return SendDriverSuburb(QStringLiteral("drheadto"), drno, sub);
}

bool DCSetDriverHold(int drno, const TSuburb &sub)
{
    return SendDriverSuburb(QStringLiteral("drhold"), drno, sub);
}

bool DCSetDriverLogOn(int drno, bool logOn)
{
    DespatchCommand cmd(QStringLiteral("logon"));
    cmd.driver(drno).optr().text("onoff", logOn ? QStringLiteral("on") : QStringLiteral("off"));
    return cmd.send(DCConvention::Standard);
}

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
