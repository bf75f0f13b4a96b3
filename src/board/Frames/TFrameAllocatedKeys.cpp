// The allocated panel's keys.
#include "board/Frames/TFrameAllocated.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/DriverServices.h"
#include "board/TFZELDespatch.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "link/ZELTools.h"

#include <QLabel>
#include <QTableView>

bool TFrameAllocated::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers)
{
    if (!JobList->hasFocus())
        return false;
    // Only the row the despatcher chose is acted on.
    const std::optional<TListJob> job = chosenJob();

    if (fkey != 0) {
        switch (fkey) {
        case Qt::Key_F7:
        case Qt::Key_F8: {
            const std::function<void()> step = allocated::DriverStep(fkey == Qt::Key_F8);
            if (!step)
                return false;
            // The driver number typed so far goes with the driver shown.
            clearEntry();
            step();
            return true;
        }
        case Qt::Key_F5:
            if (!job)
                return false;
            clearEntry();
            DCDeallocate(*job);
            return true;
        case Qt::Key_F3:
            if (!job)
                return false;
            clearEntry();
            return completeOne(*job);
        case Qt::Key_F11:
            if (!job || job->drno2 != 0)
                return false;
            // The key presses the toolbar's button for the chosen row,
            // whether or not the toolbar is there.
            SplitJob(JobList->mapToGlobal(QPoint(0, 0)));
            return true;
        default: return false;
        }
    }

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
        if (ControlPanel->isVisible())
            PickupJob();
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
        const int drno = GetDriverNumber(LMDPanelFill1->text());
        LMDPanelFill1->clear();
        if (drno != 0 && FZELDespatch)
            FZELDespatch->SelectDriver(drno);
        return true;
    }
    default: return false;
    }
}

namespace {
int lastjob = 0; // the job last completed with F3, shared by every allocated panel
}

bool TFrameAllocated::completeOne(TListJob job)
{
    if (!allocated::KeyMayComplete(lastjob, job, allocated::TodayJobDay()))
        return false;
    allocated::CompleteWithChecks(job);
    return true;
}
