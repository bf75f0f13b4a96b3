#pragma once

#include "jobs/ListJobRecords.h"

#include <QList>
#include <QPoint>
#include <QString>

class TDragDrop;
class TListJob;

// Allocation on the driver list: a job dropped on a driver, or the selected
// job given to a right-clicked driver, turned into the despatch commands.
// Nothing changes locally: the server pushes the changed job.
//
// Every question and request lets the event loop run, so the job is looked
// up again by its key (and the driver by number) after each one; a job that
// vanished from the active work, or was taken by another driver, meanwhile
// is left alone.
namespace driverdrop {

// Which view took the drop: the grouped view asks the split question for a
// box job that is already the driver's, the others allocate it at once.
enum class Target { Grouped, Detailed, List };

// A drag of the driver list's views: a TDragDrop carrying a job. The drag
// flag is set for the whole drop and cleared on every exit.
void DropOnDriver(int driver, const TDragDrop &drag, Target target, QPoint at);
// Why the drop of the job a drag carries on a driver can do nothing, before
// it is tried: a job from the allocated work split already, where the site
// splits between two drivers only. Empty when it may go on.
QString DropDoesNothing(const TDragDrop &drag);

// The three kinds of drop; at is where the split question opens.
void DropUnallocatedJob(int driver, const TListJob &carried);
void DropBoxJob(int driver, const TListJob &carried, const QList<TMultijob> &multiple, Target target, QPoint at);
void DropOtherJob(int driver, const TListJob &carried, QPoint at);

// Right click on a driver with the main window's selected job.
enum class RightClick {
    Nothing,   // no job, switched off, or the job is another driver's
    Split,     // the split question was asked (whatever the answer)
    Refused,   // the preallocation was refused
    Cancelled, // the times question was cancelled
    Confirmed, // the confirmation was sent
};
RightClick RightClickAllocate(int driver, const TListJob *selected, QPoint at);

}
