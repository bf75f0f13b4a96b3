#pragma once

#include <QPoint>

#include <functional>

class QDateTime;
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
};

JobActionHooks &jobActionHooks();
