// The allocated panel's keys.
#include "board/Frames/TFrameAllocated.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/DriverServices.h"
#include "board/TFZELDespatch.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TZELJob.h"
#include "jobs/WorkListsServices.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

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
            if (!FZELDespatch || !FZELDespatch->selectPrevDriver)
                return false;
            LMDPanelFill1->clear();
            FZELDespatch->selectPrevDriver(FZELDespatch->selectDriverData);
            driverEnterMode = false;
            return true;
        case Qt::Key_F8:
            if (!FZELDespatch || !FZELDespatch->selectNextDriver)
                return false;
            clearEntry();
            FZELDespatch->selectNextDriver(FZELDespatch->selectDriverData);
            return true;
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
    case 'V':
    case 'v':
        if (!job)
            return false;
        if (jobActionHooks().ChangeVehicle)
            jobActionHooks().ChangeVehicle(cellScreenPoint(6), *job);
        return true;
    case 'D':
    case 'd':
    case 'N':
    case 'n':
        if (!job)
            return false;
        if (jobActionHooks().ChangeDespatchNote)
            jobActionHooks().ChangeDespatchNote(cellScreenPoint(12), *job);
        return true;
    case 'C':
    case 'c':
    case 'H':
    case 'h': return allocated::DriverSuburbKey(key.unicode(), currentDriver, heading);
    case 'Q':
    case 'q': {
        if (!job)
            return false;
        std::unique_ptr<TZELJob> full = job->CreateZELJob();
        const QPoint p = JobList->mapToGlobal(QPoint(100, JobList->height() / 2 - 145));
        RunQueryJob(p.x(), p.y(), full.get(), nullptr);
        return true;
    }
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

// F3: the same job twice in a row only forgets it, so a repeated key does
// not complete twice.
bool TFrameAllocated::completeOne(TListJob job)
{
    if (job.book == lastjob) {
        lastjob = -1;
        return false;
    }
    if (allocated::TodayJobDay() < job.bday) {
        platform::Dialogs::error(QStringLiteral("Permanent Job for a future date can not be completed"));
        return false;
    }
    lastjob = job.book;
    allocated::CompleteWithChecks(job);
    return true;
}
