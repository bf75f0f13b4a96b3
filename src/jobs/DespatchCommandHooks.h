#pragma once

#include <QDateTime>

#include <functional>

class TListJob;

// What the despatch commands call in later parts of the console: the main
// window, the completion-time dialog of the job actions and the extra-charges
// dialog of the work lists. Each of those fills its members when it starts; an
// empty member does nothing and gives the neutral value (false, null).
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
    // "Notify Customer of Extra Charges" at (x, y); true when closed with OK.
    std::function<bool(int x, int y, const TListJob &job)> RunCreateNotify;
};

DespatchCommandHooks &despatchCommandHooks();
void ResetDespatchCommandHooks();
