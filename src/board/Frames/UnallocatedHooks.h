#pragma once

#include "board/Frames/JobActionHooks.h"

#include <functional>

class QDateTime;
class QString;
class TListJob;

// The dialogs of later subsystems only the unallocated panel opens (the ones
// both work panels open are jobActionHooks()); each is empty (does nothing,
// the neutral answer) until its subsystem fills it.
struct UnallocatedHooks {
    std::function<void()> RunJobSearch;
    // The split dialogs: the chosen driver (0 for none or cancelled), with the
    // percentage and the move choice.
    std::function<int(QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)>
        GetSplitJobDriver;
    std::function<int(QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)>
        GetSplitJobDriverAdvanced;
    std::function<void(int drno, const QString &mobile, const QString &text, const QString &description, int book,
                       int bday)>
        SendAnSMS;
};

UnallocatedHooks &unallocatedHooks();
