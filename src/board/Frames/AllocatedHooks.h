#pragma once

#include "board/Frames/JobActionHooks.h"

#include <QPoint>

#include <functional>

class QDateTime;
class QString;
class TListJob;

// The dialogs of later subsystems only the allocated panel opens (the ones
// both work panels open are jobActionHooks(); drivers, SMS and printing are
// driverServices() and manifestServices()); each is empty (does nothing, the
// neutral answer) until its subsystem fills it.
struct AllocatedHooks {
    std::function<void(int drno, int x, int y)> SetDriverClearSuburb;
    std::function<void(int drno, int x, int y)> SetDriverHoldSuburb;
    // False when cancelled; empty means no proof is asked and nothing sent.
    std::function<bool(const TListJob &job, int leg, QDateTime &t, QString &name)> SetPODInfo;
    std::function<bool(const TListJob &job, int leg, QDateTime &t, QString &name)> SetReferenceInfo;
    std::function<void(const TListJob &job, int leg, const QDateTime &t, const QString &name)> SendPODQuery;
    std::function<bool(int x, int y, const TListJob &job, int &futileno, QString &reason)> SetFutile;
    std::function<bool(const TListJob &job, bool fromcompletedwork, bool fromdocket)> RunModifyJob;
    // Centres the driver map on the driver; nothing while the map is not shown.
    std::function<void(double lat, double lng, int drno)> MoveMapTo;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("SetDriverClearSuburb", SetDriverClearSuburb, HookFiller::JobActions);
        fn("SetDriverHoldSuburb", SetDriverHoldSuburb, HookFiller::JobActions);
        fn("SetPODInfo", SetPODInfo, HookFiller::JobActions);
        fn("SetReferenceInfo", SetReferenceInfo, HookFiller::JobActions);
        fn("SendPODQuery", SendPODQuery, HookFiller::JobActions);
        fn("SetFutile", SetFutile, HookFiller::JobActions);
        fn("RunModifyJob", RunModifyJob, HookFiller::JobActions);
        fn("MoveMapTo", MoveMapTo, HookFiller::Board);
    }
};

AllocatedHooks &allocatedHooks();
