#pragma once

#include <QString>

class TListJob;
class TdriverDetails;

// What a drop may do with the job or the driver it lands on or carries, and
// for a drop that may do nothing, the words that tell the despatcher why.
// The words name the job as the lists show it, and the driver by his
// display number.
namespace driverdroprule {

// How a list of jobs takes a driver dropped on one of them.
enum class DriverOnJob {
    Offered, // the unallocated work: a job without a driver is preallocated
             // to him, one of another driver shared where several may be
    Refused, // the allocated work: no driver is dropped on a job there
};

// Why a driver (by number) dropped on the job sends nothing; empty when the
// drop goes on to the job.
QString DriverDropRefused(const TListJob &job, int driver, DriverOnJob list);

// Why a drop on the row of a job that left the list while the drag was on
// its way (the row held in place, greyed) sends nothing.
QString JobLeftBeforeDrop(const TListJob &job);

// The list a job was dragged from, which says what of the job's place
// counts: every list its driver and whether he is confirmed; the manifest
// builder's and the run sheet builder's lists its manifest too; the drop
// box its box and the driver it is preallocated to there.
enum class DraggedFrom { Work, Manifests, Box };

// Why the drop of a job dragged from a list, as it was when the drag began
// (then), sends nothing now that it is as now holds it (null when it left
// the active work): it left, or went to another driver, while the hand was
// on its way. Empty when the job is where it was.
QString DraggedJobMoved(const TListJob &then, const TListJob *now, DraggedFrom from);

// Why an answer about the job, as the lists held it when the act began
// (then), does not go on now that it is as now holds it (null when it left
// the list it was in): it left, went into or out of a box or to another's,
// went to another driver or lost him, was shared with a second driver, or
// went onto or off a manifest. Empty when it is where it was, whatever else of it
// changed (its ready time, its notes).
QString JobMovedSince(const TListJob &then, const TListJob *now);

// Why the drop of a driver dragged, or on a driver aimed at, sends nothing:
// he left the list shown (listed false), or logged off since the drag began
// (loggedOffThen his state then). Empty when he is as he was.
QString DriverMoved(const TdriverDetails &driver, bool listed, bool loggedOffThen);

}
