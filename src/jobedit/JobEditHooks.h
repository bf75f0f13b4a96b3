#pragma once

#include "jobs/TNote.h"
#include "jobs/TRate.h"
#include "platform/HookRecord.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QWidget;
class TStop;
class TZELJob;
struct TCubic;

// A customer's frequent address, as the address picker returns it.
struct TAddress {
    QString name;
    QString addr1, addr2, addr3, addr4;
    QString suburb;
    int postcode = 0;
    int subno = 0;
};

// The pickers and dialogs the job form opens that belong to the job actions
// and details windows, which come later in the build. They fill these when
// they start; an empty hook does nothing and answers the neutral value
// (cancelled, nothing chosen).
struct TJobEditPickers {
    // "Customer Search" for the keys F5 to F7 (116..118); true with the choice.
    std::function<bool(QWidget *edit, QString &code, QString &name, int key)> ZELCustomerSearch;
    // "Frequent Address Search" for a customer; nothing when cancelled.
    std::function<std::optional<TAddress>(const QString &clno)> FindZELAddress;
    // "Set Suburb" at the screen point; true when the stop took a new suburb.
    std::function<bool(TZELJob &job, TStop &stop, int x, int y)> JobModModifySuburb;
    // "Change Ready Time" at the screen point; an invalid time when cancelled.
    std::function<QDateTime(int x, int y, const TZELJob &job, QString &reason)> ChangeReadyTime;
    // A new note with the default code, the login name and the server time,
    // opened for editing; nothing when cancelled.
    std::function<std::optional<TNote>(int book, const QString &name)> AddNote;
    // "Note Maintenance" on a note; true on OK.
    std::function<bool(int book, TNote &note, const QString &name)> ModifyNote;
    // The rate pop-up under a code edit: shown on the first call, following
    // the edit's text after; chosen calls back with the rate.
    std::function<void(QLineEdit *edit, const std::vector<TRate> &rates,
                       std::function<void(QLineEdit *edit, const TRate &rate)> chosen)>
        RunRateSearch;
    std::function<bool()> RateSearchVisible;
    // The rate at a shown pop-up's current row; none when none shows or its
    // row is no rate.
    std::function<std::optional<TRate>()> RateSearchRate;
    // Moves the focus into a visible pop-up; false when there is none.
    std::function<bool()> FocusRateSearch;
    std::function<void()> HideRateSearch;
    // Puts a shown pop-up back under its edit after the form moved.
    std::function<void()> MoveRateSearch;
    // Gives a registration box the asset look-up (over the trailers for a
    // trailer box); called once per box, the look-up lives with the box.
    std::function<void(QLineEdit *edit, bool trailer)> AttachAssetLookup;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("ZELCustomerSearch", ZELCustomerSearch, HookFiller::JobActions);
        fn("FindZELAddress", FindZELAddress, HookFiller::JobActions);
        fn("JobModModifySuburb", JobModModifySuburb, HookFiller::JobActions);
        fn("ChangeReadyTime", ChangeReadyTime, HookFiller::JobActions);
        fn("AddNote", AddNote, HookFiller::JobActions);
        fn("ModifyNote", ModifyNote, HookFiller::JobActions);
        fn("RunRateSearch", RunRateSearch, HookFiller::JobActions);
        fn("RateSearchVisible", RateSearchVisible, HookFiller::JobActions);
        fn("RateSearchRate", RateSearchRate, HookFiller::JobActions);
        fn("FocusRateSearch", FocusRateSearch, HookFiller::JobActions);
        fn("HideRateSearch", HideRateSearch, HookFiller::JobActions);
        fn("MoveRateSearch", MoveRateSearch, HookFiller::JobActions);
        fn("AttachAssetLookup", AttachAssetLookup, HookFiller::Drivers);
    }
};

TJobEditPickers &jobEditPickers();
void ResetJobEditPickers();

// The cubic calculator and the firm job-modify forms, filled by the forms
// themselves as they are added. A firm hook left empty falls through to the
// job form. Each returns whether the form closed with OK.
struct TJobFormExtensions {
    // The goods lines of the leg's second stop; true with the new weight and
    // pieces.
    std::function<bool(const std::vector<TNote> &dimNotes, const QString &clno, const QString &serviceCode,
                       std::vector<TCubic> &cubics, int &weight, int &pieces)>
        RunCubicDimentions;
    std::function<bool(int book, int bday)> RunModifyBroxJob;
    std::function<bool(int book, int bday)> RunModifyOGUJob;
    std::function<bool(int book, int bday)> RunModifyDWEJob;
    std::function<bool(int book, int bday, bool fromcompletedwork, bool fromdocket)> RunModifyGlimstrowJob;
    // The same forms on a full job (the job is not changed).
    std::function<bool(const TZELJob &job)> RunModifyBroxFullJob;
    std::function<bool(const TZELJob &job)> RunModifyOGUFullJob;
    std::function<bool(const TZELJob &job)> RunModifyDWEFullJob;
    std::function<bool(const TZELJob &job, bool fromcompletedwork, bool fromdocket)> RunModifyGlimstrowFullJob;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RunCubicDimentions", RunCubicDimentions, HookFiller::JobEdit);
        fn("RunModifyBroxJob", RunModifyBroxJob, HookFiller::JobEdit);
        fn("RunModifyOGUJob", RunModifyOGUJob, HookFiller::JobEdit);
        fn("RunModifyDWEJob", RunModifyDWEJob, HookFiller::JobEdit);
        fn("RunModifyGlimstrowJob", RunModifyGlimstrowJob, HookFiller::JobEdit);
        fn("RunModifyBroxFullJob", RunModifyBroxFullJob, HookFiller::JobEdit);
        fn("RunModifyOGUFullJob", RunModifyOGUFullJob, HookFiller::JobEdit);
        fn("RunModifyDWEFullJob", RunModifyDWEFullJob, HookFiller::JobEdit);
        fn("RunModifyGlimstrowFullJob", RunModifyGlimstrowFullJob, HookFiller::JobEdit);
    }
};

TJobFormExtensions &jobFormExtensions();
void ResetJobFormExtensions();
