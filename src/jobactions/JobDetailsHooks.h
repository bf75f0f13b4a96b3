#pragma once

#include "platform/HookRecord.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

struct NoteStore;
class TZELJob;

// The windows the job details open. The action dialogs are the job actions'
// own, behind hooks that tests replace; the time editor comes later in the
// build order, and the services of the drivers, work lists and manifests are
// driverServices(), workListServices() and manifestServices(). Each is filled
// when its library is installed; an empty hook does nothing and answers false.
struct JobDetailsHooks {
    // Delay dialog: minutes and reason; false when cancelled.
    std::function<bool(QPoint at, const TZELJob &job, int &minutes, QString &reason)> SetJobDelay;
    // ETD dialog: minutes, reason and the new estimate; false when cancelled.
    std::function<bool(QPoint at, const TZELJob &job, int &minutes, QString &reason, QDateTime &etd)> SetJobETD;
    // Note dialog for the job, which stores the note in store before it
    // closes; true when stored, false when cancelled.
    std::function<bool(int book, const QString &customerName, const NoteStore &store)> AddNote;
    // Cancel reason dialog; false when cancelled.
    std::function<bool(QPoint at, const TZELJob &job, QString &reason)> CancelJobDetails;
    std::function<bool(QPoint at, const TZELJob &job)> ChangeDespatchNote;
    std::function<bool(const TZELJob &job, bool fromCompletedWork, bool fromDocket)> RunModifyJob;
    // The Set Time editor; not as a completion.
    std::function<bool(const TZELJob &job)> SetJobTime;
    std::function<bool(const TZELJob &job)> SetEventCode;
    std::function<bool(const TZELJob &job)> CreateModifyStopTimes;
    std::function<void(QPoint at, int book, const QDate &bday)> GetSplitJobDriverAdvanced;
    std::function<void(int book, const QDate &bday)> ShowProjectWindow;
    // The driver map: the job shown (nullptr clears it); nothing while the map is closed.
    std::function<void(const TZELJob *job)> ShowJobOnMap;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("SetJobDelay", SetJobDelay, HookFiller::JobActions);
        fn("SetJobETD", SetJobETD, HookFiller::JobActions);
        fn("AddNote", AddNote, HookFiller::JobActions);
        fn("CancelJobDetails", CancelJobDetails, HookFiller::JobActions);
        fn("ChangeDespatchNote", ChangeDespatchNote, HookFiller::JobActions);
        fn("RunModifyJob", RunModifyJob, HookFiller::JobActions);
        fn("SetJobTime", SetJobTime, HookFiller::TimePrice);
        fn("SetEventCode", SetEventCode, HookFiller::JobActions);
        fn("CreateModifyStopTimes", CreateModifyStopTimes, HookFiller::JobActions);
        fn("GetSplitJobDriverAdvanced", GetSplitJobDriverAdvanced, HookFiller::JobActions);
        fn("ShowProjectWindow", ShowProjectWindow, HookFiller::JobActions);
        fn("ShowJobOnMap", ShowJobOnMap, HookFiller::JobActions);
    }
};

JobDetailsHooks &jobDetailsHooks();
void ResetJobDetailsHooks();
