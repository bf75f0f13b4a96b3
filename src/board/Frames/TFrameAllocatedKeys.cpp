// The allocated panel's keys.
#include "board/Frames/TFrameAllocated.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedJobActions.h"
#include "board/DriverServices.h"
#include "board/TFZELDespatch.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "link/ZELTools.h"
#include "platform/StateReset.h"

#include <QLabel>
#include <QTableView>

namespace {
// Decides what a key does while the allocated grid has the focus. Keypress offers it in turn to
// the function keys, the driver number entry, the field editors and the single-key commands, and
// the first taker ends the search. A false result means the key was not used here.
int lastjob = 0; // the job last completed with F3, shared by every allocated panel
// The constant exists so that its initialiser registers the reset at start-up; the value itself is
// not needed.
const bool allocatedRepeatGuardReset = platform::addStateReset(platform::StateLayer::Board, [] { lastjob = 0; });
}

bool TFrameAllocated::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers)
{
    if (!JobList->hasFocus())
        return false;
    // Only the row the despatcher chose is acted on.
    const std::optional<TListJob> job = chosenJob();

    if (fkey != 0) {
        // F11 presses the toolbar's button for the chosen row, whether or
        // not the toolbar is there.
        return allocated::FunctionKey(fkey, job,
                                      {[this] { clearEntry(); }, &lastjob,
                                       [this] { SplitJob(JobList->mapToGlobal(QPoint(0, 0))); }});
    }

    // An answer here is final, whether true or false. An empty optional lets the key go on to the
    // field and command keys.
    if (const std::optional<bool> taken = driverEntryKey(key))
        return *taken;
    const char16_t c = key.unicode();
    if (const FieldKey field = FieldKeyOf(c); field != FieldKey::None) {
        if (!job)
            return false;
        OpenFieldEditor(field, *job, cellScreenPoint(6), cellScreenPoint(12));
        return true;
    }
    const QPoint heading = AllocHeading->mapToGlobal(QPoint(0, 0));
    switch (c) {
    case '=':
        if (driverServices().ShowDriverDetails)
            driverServices().ShowDriverDetails(currentDriver);
        return true;
    case '^':
    case '/':
        if (!job)
            return false;
        // The toolbar's action is used while the toolbar is up; otherwise the pickup is sent
        // directly for the chosen job.
        if (ControlPanel->isVisible())
            m_actions->pickup();
        else
            DCPickup(*job, 0);
        clearEntry();
        return true;
    case 'C':
    case 'c':
    case 'H':
    case 'h': return allocated::DriverSuburbKey(key.unicode(), currentDriver, heading);
    case 'Q':
    case 'q':
        if (!job)
            return false;
        queryJob(*job);
        return true;
    case 13: {
        // The number is read before the entry is cleared. A result of 0 selects nobody, yet Enter
        // still counts as used.
        const int drno = GetDriverNumber(LMDPanelFill1->text());
        LMDPanelFill1->clear();
        if (drno != 0 && FZELDespatch)
            FZELDespatch->SelectDriver(drno);
        return true;
    }
    default: return false;
    }
}

