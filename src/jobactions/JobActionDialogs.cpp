/*
 * Fills the hooks of the job details, the job form, the work panels, the allocated work and the
 * despatch commands with lambdas that pass the call on to the job action dialogs. Callers reach a
 * dialog through a hook record and need no include of its header. The lambdas also bridge
 * differences between the two sides: some turn a job reference into a pointer, others make the
 * bool a hook must answer. They capture nothing, so running the install again merely assigns equal
 * hooks anew.
 */
#include "jobactions/JobActionDialogs.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/Screens/TFCancelJob.h"
#include "jobactions/Screens/TFDelayJob.h"
#include "jobactions/Screens/TFDespatchNote.h"
#include "jobactions/Screens/TFEventCodeEntry.h"
#include "jobactions/Screens/TFFutileJob.h"
#include "jobactions/Screens/TFModifyStopTimes.h"
#include "jobactions/Screens/TFNote.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobactions/Screens/TFSetCompleteTime.h"
#include "jobactions/Screens/TFSetJobETD.h"
#include "jobactions/Screens/TFSetPickupTime.h"
#include "jobactions/Screens/TFSetPOD.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobactions/Screens/TFVehicle.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobMod.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/TZELJob.h"

void InstallJobActionDialogs()
{
    JobDetailsHooks &details = jobDetailsHooks();
    details.SetJobDelay = [](QPoint at, const TZELJob &job, int &minutes, QString &reason) {
        return SetJobDelay(at, job, minutes, reason);
    };
    details.SetJobETD = [](QPoint at, const TZELJob &job, int &minutes, QString &reason, QDateTime &etd) {
        return SetJobETD(at, job, minutes, reason, etd);
    };
    details.CancelJobDetails = [](QPoint at, const TZELJob &job, QString &reason) {
        return CancelJobDetails(at, job, reason);
    };
    details.ChangeDespatchNote = [](QPoint at, const TZELJob &job) { return ChangeDespatchNote(at, job); };
    // The hook has to answer a bool, so true here means that the call has returned, not that a
    // code was entered.
    details.SetEventCode = [](const TZELJob &job) {
        SetEventCode(job);
        return true;
    };
    // As with the event code, true tells only that the call came back.
    details.CreateModifyStopTimes = [](const TZELJob &job) {
        CreateModifyStopTimes(job);
        return true;
    };
    details.ShowProjectWindow = [](int book, const QDate &bday) { ShowProjectWindow(book, bday); };
    // Only whether AddNote's answer holds a value is passed on; the value itself is dropped.
    details.AddNote = [](int book, const QString &customer, const NoteStore &store) {
        return AddNote(book, customer, store).has_value();
    };
    details.RunModifyJob = [](const TZELJob &job, bool fromCompleted, bool fromDocket) {
        return RunModifyJob(job, fromCompleted, fromDocket);
    };

    // reason goes by reference, so a text put there by the dialog reaches the caller of the hook.
    jobEditPickers().ChangeReadyTime = [](int x, int y, const TZELJob &job, QString &reason) {
        return ChangeReadyTime(x, y, &job, reason);
    };

    JobActionHooks &panels = jobActionHooks();
    panels.ChangeVehicle = [](QPoint at, const TListJob &job) { ChangeVehicle(at, job); };
    panels.ChangeDespatchNote = [](QPoint at, const TListJob &job) { ChangeDespatchNote(at, job); };

    AllocatedHooks &allocated = allocatedHooks();
    allocated.SetDriverClearSuburb = [](int drno, int x, int y) { SetDriverClearSuburb(drno, x, y); };
    allocated.SetDriverHoldSuburb = [](int drno, int x, int y) { SetDriverHoldSuburb(drno, x, y); };
    // The time and the name are open to change in the caller's own variables; SendPODQuery below
    // takes both as const and can only read them.
    allocated.SetPODInfo = [](const TListJob &job, int leg, QDateTime &t, QString &name) {
        return SetPODInfo(&job, leg, t, name);
    };
    allocated.SetReferenceInfo = [](const TListJob &job, int leg, QDateTime &t, QString &name) {
        return SetReferenceInfo(&job, leg, t, name);
    };
    allocated.SendPODQuery = [](const TListJob &job, int leg, const QDateTime &t, const QString &name) {
        SendPODQuery(job, leg, t, name);
    };
    allocated.SetFutile = [](int x, int y, const TListJob &job, int &futileno, QString &reason) {
        return SetFutile(x, y, &job, futileno, reason);
    };
    allocated.RunModifyJob = [](const TListJob &job, bool fromCompleted, bool fromDocket) {
        return RunModifyJob(job, fromCompleted, fromDocket);
    };

    despatchCommandHooks().SetCompletedTime = [](const TListJob &job, QDateTime &t) { return SetCompletedTime(job, t); };
}
