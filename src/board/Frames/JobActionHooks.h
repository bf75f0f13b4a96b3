#pragma once

#include "platform/HookRecord.h"

#include <QPoint>

#include <functional>
#include <memory>

class QDateTime;
class QString;
class QWidget;
class SuburbPopup;
class TListJob;

// The job-action dialogs of later subsystems that both work panels
// (unallocated and allocated) open, and the suburb pop-up of the job search;
// each is empty (does nothing, the neutral answer) until its subsystem fills it.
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
    // A new suburb pop-up owned by the caller, shown over the owner's window.
    std::function<std::unique_ptr<SuburbPopup>(QWidget *owner)> MakeSuburbPopup;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RecommendJob", RecommendJob, HookFiller::JobActions);
        fn("ChangeVehicle", ChangeVehicle, HookFiller::JobActions);
        fn("ChangeDespatchNote", ChangeDespatchNote, HookFiller::JobActions);
        fn("SetJobTime", SetJobTime, HookFiller::TimePrice);
        fn("GetSplitJobDriver", GetSplitJobDriver, HookFiller::JobActions);
        fn("GetSplitJobDriverAdvanced", GetSplitJobDriverAdvanced, HookFiller::JobActions);
        fn("MakeSuburbPopup", MakeSuburbPopup, HookFiller::JobActions);
    }
};

JobActionHooks &jobActionHooks();

// The keys of the work panels that open a field editor of the chosen job
// beside its cell: "V" the vehicle, "D" or "N" the despatch note.
enum class FieldKey { None, Vehicle, DespatchNote };
FieldKey FieldKeyOf(char16_t key);
// Opens the field's editor for job at the top left of its cell on screen
// (vehicleCell or noteCell); nothing while the editor is not there.
void OpenFieldEditor(FieldKey field, const TListJob &job, QPoint vehicleCell, QPoint noteCell);
