/*
 * Carries out OK on a firm's form in a fixed order: completion checks, vehicle registrations, job
 * times, then the job replacement. A failed check, or times that are refused or unanswered, ends
 * the save before the replacement is sent. The outcome reports closed only once the replacement is
 * accepted. Both job requests work on the caller's job, which takes over the new times in between.
 */
#include "jobedit/FirmSave.h"

#include "jobedit/FirmFormRequests.h"
#include "jobedit/FirmFormRules.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"
#include "jobs/VehicleChangeRequests.h"
#include "platform/Dialogs.h"

namespace {

bool blank(const QString &t)
{
    return t.trimmed().isEmpty();
}

// An empty or unreadable break becomes 0, so clearing a break sends 0 instead of leaving it out.
int minutesOf(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void saveVehicle(const TZELJob &job, const FirmSaveInput &in)
{
    const QString rego = in.rego.trimmed(), trego = in.trego.trimmed();
    // Nothing is sent without a driver, or when both registrations match the originals apart from
    // case and outer spaces.
    if (job.driver <= 0 || (!DiffersNoCase(rego, in.originalRego.trimmed()) && !DiffersNoCase(trego, in.originalTRego.trimmed())))
        return;
    const CommandAnswer a = vehiclechange::SendVehicleChange(job.driver, rego, trego);
    if (!a.answered)
        return;
    if (a.accepted)
        vehiclechange::KeepVehicleChange(job.driver, rego, trego);
    else
        platform::Dialogs::error(vehiclechange::VehicleChangeRefusal(a));
}

}

FirmSaveOutcome SaveFirmJob(TZELJob &job, const FirmSaveInput &in, const TNote &changeNote)
{
    FirmSaveOutcome out;
    if (in.completeJob && (blank(in.times[0]) || blank(in.times[1]))) {
        platform::Dialogs::error(QStringLiteral("You must enter a start and finish time on the job"));
        out.focusTime = 0;
        return out;
    }
    // The second set, at positions 2 and 3, is demanded only when the job needs a preload; the
    // focus then goes to its start.
    if (in.completeJob && job.requirePreload && (blank(in.times[2]) || blank(in.times[3]))) {
        platform::Dialogs::error(QStringLiteral(
            "You must enter two sets of start/finish times on this job as PRELOAD times are required"));
        out.focusTime = 2;
        return out;
    }
    if (in.keepsVehicle)
        saveVehicle(job, in);

    bool timesChanged = false;
    for (int i = 0; i < 4; ++i)
        timesChanged = timesChanged || DiffersNoCase(in.times[std::size_t(i)], in.oldTimes[std::size_t(i)]);
    // A break is part of the times: changing one alone must reach the server too.
    if (in.keepsBreaks)
        timesChanged = timesChanged || DiffersNoCase(in.break1.trimmed(), in.oldBreak1.trimmed()) ||
                       DiffersNoCase(in.break2.trimmed(), in.oldBreak2.trimmed());
    if (timesChanged) {
        BroxTimes t;
        t.start1 = ComposeJobTime(in.days[0], in.times[0], 0);
        t.finish1 = ComposeJobTime(in.days[1], in.times[1], 0);
        t.start2 = ComposeJobTime(in.days[2], in.times[2], 0);
        t.finish2 = ComposeJobTime(in.days[3], in.times[3], 0);
        if (in.keepsBreaks) {
            t.break1 = minutesOf(in.break1);
            t.break2 = minutesOf(in.break2);
        }
        const CommandAnswer a = SendBroxTimes(job, t);
        if (!a.answered) {
            // Stops without a message, since the server may have taken the times although no reply
            // came.
            out.unanswered = true;
            return out;
        }
        if (!a.accepted) {
            platform::Dialogs::error(QStringLiteral("Failed to save the job times.\r") + a.reason);
            return out;
        }
        // The replacement carries the times just saved, not those loaded.
        job.broxTime1 = {t.start1, t.finish1};
        job.broxTime2 = {t.start2, t.finish2};
        if (in.keepsBreaks) {
            // Both breaks were set above under the same keepsBreaks test, so they hold a value
            // here.
            job.breaks[0] = *t.break1;
            job.breaks[1] = *t.break2;
        }
    }

    // Sent even when the times did not change. If this fails after the times were accepted,
    // another OK with the same input sends the times again, because the old texts in `in` are not
    // updated here.
    const CommandAnswer a = SendFirmJobReplace(job, changeNote, in.noReprice, in.overridePay);
    if (!a.answered) {
        out.unanswered = true;
        return out;
    }
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + a.reason);
        return out;
    }
    out.closed = true;
    return out;
}
