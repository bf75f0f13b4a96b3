#pragma once

#include "platform/HookRecord.h"

#include <QPoint>

#include <functional>

class QDateTime;
class QString;
class TListJob;

// The job-action dialogs of later subsystems that both work panels
// (unallocated and allocated) open; each is empty (does nothing, the neutral
// answer) until its subsystem fills it.
struct JobActionHooks {
    std::function<void(const TListJob &job)> RecommendJob;
    std::function<void(QPoint p, const TListJob &job)> ChangeVehicle;
    std::function<void(QPoint p, const TListJob &job)> ChangeDespatchNote;
    // False stops the action; empty means no times are asked.
    std::function<bool(const TListJob &job, QDateTime &start, QDateTime &finish, bool ask)> SetJobTime;
    // The split dialogs: the chosen driver (0 for none or cancelled), with the
    // percentage and the move choice.
    std::function<int(QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)>
        GetSplitJobDriver;
    std::function<int(QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)>
        GetSplitJobDriverAdvanced;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RecommendJob", RecommendJob, HookFiller::JobActions);
        fn("ChangeVehicle", ChangeVehicle, HookFiller::JobActions);
        fn("ChangeDespatchNote", ChangeDespatchNote, HookFiller::JobActions);
        fn("SetJobTime", SetJobTime, HookFiller::TimePrice);
        fn("GetSplitJobDriver", GetSplitJobDriver, HookFiller::JobActions);
        fn("GetSplitJobDriverAdvanced", GetSplitJobDriverAdvanced, HookFiller::JobActions);
    }
};

JobActionHooks &jobActionHooks();
