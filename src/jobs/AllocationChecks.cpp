/*
 * Decides whether a job may be allocated to a driver, through separate checks that return true to
 * go on and false to stop. Some refuse outright with an error message, others put a question and
 * return the despatcher's reply. Where a driver is passed in, a null one lets the job through, as
 * does a check whose preference or limit is off. The checks keep no state between them, but
 * several read the preferences, the login globals and the active job list, and the hours check
 * also asks the server. TallyPayload decides nothing and only adds up the driver's other work.
 */
#include "jobs/AllocationChecks.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Numbers.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QLocale>

using platform::Dialogs::error;
using platform::Dialogs::question;

namespace allocation {

namespace {

// The finishing day itself still counts as worked: with drfinish on the 10th a driver passes on
// the 10th and is refused from the 11th. No driver or no valid date means not finished.
bool FinishedBeforeToday(const TdriverDetails *driver)
{
    return driver && driver->drfinish.isValid() && driver->drfinish < LocalToday();
}

bool SameText(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Only the customer is put in upper case, so an entry of the preference is found only if it is
// held in upper case itself.
bool IsMixedFreightCustomer(const QString &client)
{
    return PrefMixedFreightCustomerList.contains(client.trimmed().toUpper());
}

// A question about allocating the job, naming it first.
bool AskAbout(const TListJob &job, const QString &text)
{
    return question(AllocationJobText(job) + QLatin1Char('\r') + text);
}

// "hh:nn" of a duration; a negative one keeps its sign.
QString DurationText(int minutes)
{
    // The sign is written separately because -30 / 60 is 0 and would lose it: -30 gives "-00:30"
    // and 125 gives "02:05". Hours do not wrap at a day, so 1500 gives "25:00".
    const int m = qAbs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(m / 60, 2, 10, QLatin1Char('0'))
        .arg(m % 60, 2, 10, QLatin1Char('0'));
}

}

bool CheckDriverNotFinished(const TdriverDetails *driver)
{
    if (!FinishedBeforeToday(driver))
        return true;
    platform::Shell::beep();
    error(QStringLiteral("Driver %1 has finished work on %2").arg(driver->despno, ZELPrintDate(driver->drfinish)));
    return false;
}

bool CheckSameCompany(const TListJob &job, const TdriverDetails *driver)
{
    if (!PrefNoCrossCompany || __global_companycount <= 1 || !driver)
        return true;
    // A company number outside the table gives an empty code instead of a read past the array.
    // That code then matches only a driver whose company is blank too.
    const QString jobCompany = job.company >= 0 && job.company < CompanySlots ? __global_companyCodes[job.company] : QString();
    // The affiliation "CR" and the rates "RTN" and "XPU" let the job through whatever the two
    // companies are.
    if (SameText(driver->drcompany, jobCompany) || SameText(driver->draffil, QStringLiteral("CR"))
        || SameText(job.rate, QStringLiteral("RTN")) || SameText(job.rate, QStringLiteral("XPU")))
        return true;
    platform::Shell::beep();
    error(QStringLiteral("You can not allocate jobs from one company directly to another companies drivers"));
    return false;
}

bool CheckHasDriver(const TListJob &job)
{
    if (job.drno > 0)
        return true;
    error(AllocationJobText(job)
          + QStringLiteral("\rThis job has no driver to allocate it to.\rPreallocate it to a driver first."));
    return false;
}

// Looks for a clash between two different customers of the preference list, on one driver and one
// day. A customer outside the list neither causes nor meets a refusal.
bool CheckMixedLoad(const TListJob &job)
{
    if (PrefMixedFreightCustomerList.isEmpty() || !IsMixedFreightCustomer(job.client) || !jlHandler)
        return true;
    QString other;
    jlHandler->ForEachActiveJob([&](TListJob &j) {
        // The walk over the jobs is not broken off, so once a clash is found the rest are passed
        // over here and the message names the first.
        if (!other.isEmpty() || j.drno != job.drno || !j.time_a.isValid())
            return;
        // Jobs of the same customer never clash, which also keeps the job being allocated from
        // clashing with itself.
        if (SameText(j.client, job.client) || j.time.date() != job.time.date() || !IsMixedFreightCustomer(j.client))
            return;
        other = j.client;
    });
    if (other.isEmpty())
        return true;
    error(QStringLiteral("Driver %1 has a job for customer %2 already assigned\rYou cannot allocate jobs for %3 to this driver as well")
              .arg(GetDriverDisplayNumber(job.drno), other, job.client));
    return false;
}

bool CheckMaxDistance(const TListJob &job)
{
    // The limit itself is still allowed: with 50 set, a quantity of 50 passes and 51 asks. Bases
    // other than "D" are not measured, as their quantity is compared with nothing here.
    if (__global_alloc_maxdist <= 0 || job.basis != QLatin1StringView("D") || job.qty <= __global_alloc_maxdist)
        return true;
    return AskAbout(job, __global_maxdist_message);
}

bool CheckFutureDate(const TListJob &job)
{
    if (!PrefConfirmFutureAlloc || !job.time.isValid())
        return true;
    QDate last = LocalToday();
    // This setting moves the last unquestioned day on by one. If today is the 10th, a job for the
    // 11th asks elsewhere but passes here, and one for the 12th asks in both. Past dates never
    // ask.
    if (__global_specific.compare(QLatin1StringView("lorimes"), Qt::CaseInsensitive) == 0)
        last = last.addDays(1);
    if (job.time.date() <= last)
        return true;
    return AskAbout(job, QStringLiteral("This job is for a future date. Are you sure you want to allocate this?"));
}

bool CheckDespatchNote(const TListJob &job)
{
    if (!PrefDespatchNoteOnAllocation || job.despnote.trimmed().isEmpty())
        return true;
    return AskAbout(job, job.despnote + QStringLiteral("\rDo you still want to allocate this job?"));
}

// Applies the same test as CheckDriverNotFinished, differing in the wording, the date format and
// the missing beep, so a change to the rule belongs in FinishedBeforeToday.
bool CheckDriverStillWorking(const TdriverDetails *driver)
{
    if (!FinishedBeforeToday(driver))
        return true;
    error(QStringLiteral("Driver %1 Finished on %2, you can't allocate work to them")
              .arg(driver->despno, QLocale().toString(driver->drfinish, QLocale::ShortFormat)));
    return false;
}

bool CheckCarryWeight(const TListJob &job, const TdriverDetails *driver)
{
    // A maximum of 0 or less means that none is set, and a job of exactly the maximum passes.
    if (!driver || driver->drMaxCarryWeight <= 0 || job.wgt <= driver->drMaxCarryWeight)
        return true;
    return AskAbout(job, QStringLiteral("This job is greater than the drivers maximum carry weight of %1kgs\rDo you still "
                                        "want to allocate this job?")
                             .arg(driver->drMaxCarryWeight));
}

bool CheckDangerousGoods(const TListJob &job, const TdriverDetails *driver)
{
    if (!PrefWarnDG || !driver || job.dg.trimmed().isEmpty() || driver->isdg)
        return true;
    return AskAbout(job, QStringLiteral("This load contains Dangerous Goods. Driver does not have placards. Ok to continue?"));
}

QString AllocationJobText(const TListJob &job)
{
    const QString own = job.userno.trimmed();
    // The four texts go in with one arg() call, which replaces the markers in a single pass: a
    // "%1" typed into a suburb or userno is not taken for a marker.
    return QStringLiteral("Job %1%2 from %3 to %4")
        .arg(QString::number(job.book), own.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(own),
             job.fromsub.trimmed(), job.tosub.trimmed());
}

QString DriverHoursText(const TdriverDetails &driver, const QDateTime &start, int workedMinutes, int availableMinutes,
                        const QDateTime &now)
{
    QString text = QStringLiteral("Driver %1 %2\r").arg(driver.despno, driver.drname);
    if (driver.drBreakStart.isValid())
        text += QStringLiteral("\rDRIVER ON BREAK - Break Started at %1 (%2 Mins)")
                    .arg(ZELPrintTime(driver.drBreakStart))
                    .arg(driver.drBreakStart.secsTo(now) / 60);
    text += QStringLiteral("\rStarted work @%1 Driver has worked %2 hours and has %3 hours available")
                .arg(ZELPrintTime(start), DurationText(workedMinutes), DurationText(availableMinutes));
    text += QStringLiteral("\r\rAre you sure you want to allocate this job?");
    return text;
}

// Cheap tests come first, so the server is asked only for a driver with a known start and a job
// that is due soon enough.
bool CheckDriverHours(const TListJob &job, const TdriverDetails *driver)
{
    // IsDriverNumber has to hold before job.drno is used as an index into driverCounterStart
    // below.
    if (PrefCheckMinutesOnAllocation <= 0 || !driver || !IsDriverNumber(job.drno))
        return true;
    if (job.time.isValid() && job.time >= LocalNow().addSecs(12 * 3600))
        return true;
    QDateTime start = driverCounterStart[job.drno];
    if (!start.isValid())
        return true;

    int extra = 0;
    DespatchCommand hours(QStringLiteral("today"), "drhours");
    hours.reads();
    hours.number("drno", job.drno);
    hours.send(DCConvention::Sent);
    // A refusal or no answer is not an error here: the check goes on with the locally known start
    // and no extra minutes.
    if (hours.accepted()) {
        const QDateTime started = XMLGetNodeDateTime(hours.reply(), u"started");
        // The server's start replaces the local one. Only without it are its minutes added to the
        // time since the local start, and a negative figure counts as 0.
        if (started.isValid())
            start = started;
        else
            extra = qMax(0, XMLGetNodeInteger(hours.reply(), u"mins"));
    }

    const QDateTime now = LocalNow();
    // The start and the extra minutes come from the server: held within an int.
    const int elapsed = SaturatedInt(start.secsTo(now) / 60);
    // The sum is made in 64 bits and then held within an int, so large values cannot overflow.
    // With 570 minutes elapsed and 30 extra, worked is 600 and 120 of the 12 hours remain, shown
    // as "02:00".
    const int worked = SaturatedInt(qint64(elapsed) + extra);
    // Reaching the limit already asks: with 600 set, 599 passes and 600 does not. The elapsed time
    // counts without its sign, so a start far in the future asks as well.
    if (qAbs(qint64(elapsed)) + extra < PrefCheckMinutesOnAllocation)
        return true;
    return AskAbout(job, DriverHoursText(*driver, start, worked, SaturatedInt(12 * 60 - qint64(worked)), now));
}

// Covers the driver's other active jobs that have time_a but not yet time_c; time_p then decides
// between on board and pending. Without a job list handler all sums are as PayloadTally starts
// them.
PayloadTally TallyPayload(const TListJob &job)
{
    PayloadTally t;
    if (!jlHandler)
        return t;
    jlHandler->ForEachActiveJob([&](TListJob &j) {
        // The job being allocated is left out by its number, so a caller that wants the full load
        // has to add it.
        if (j.drno != job.drno || !j.time_a.isValid() || j.time_c.isValid() || j.book == job.book)
            return;
        if (j.time_p.isValid()) {
            ++t.onBoardCount;
            t.onBoardWeight += j.dwgt / 1000;
        } else {
            ++t.pendingCount;
            t.pendingWeight += j.dwgt / 1000;
        }
    });
    return t;
}

}
