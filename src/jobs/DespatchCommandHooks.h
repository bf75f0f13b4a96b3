#pragma once

#include "platform/HookRecord.h"

#include <QDateTime>

#include <functional>

class TListJob;

// What the despatch commands call in later parts of the console: the main
// window and the completion-time dialog of the job actions (the extra-charges
// dialog is a work-list service). Each of those fills its members when it
// starts; an empty member does nothing and gives the neutral value (false, null).
struct DespatchCommandHooks {
    // Main window: every panel's message-to-driver callback hears of the driver.
    std::function<void(int drno)> SendMessageToDriver;
    // Main window: selects the driver in every panel.
    std::function<void(int drno)> SelectDriver;
    // Main window: the list job it last showed (selectedJob); null when none.
    // Read at once, never kept.
    std::function<const TListJob *()> selectedJob;
    // "Set Complete Time" for the job: true with the chosen time in t, false
    // when cancelled. t starts invalid.
    std::function<bool(const TListJob &job, QDateTime &t)> SetCompletedTime;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("SendMessageToDriver", SendMessageToDriver, HookFiller::Board);
        fn("SelectDriver", SelectDriver, HookFiller::Board);
        fn("selectedJob", selectedJob, HookFiller::Board);
        fn("SetCompletedTime", SetCompletedTime, HookFiller::JobActions);
    }
};

DespatchCommandHooks &despatchCommandHooks();
void ResetDespatchCommandHooks();
