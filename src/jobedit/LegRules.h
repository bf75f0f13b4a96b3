#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TCustomer;
class TZELJob;

// Leg L of a job runs from stop L to stop L + 1; its service lines live on
// stop L + 1. These change the stops and lines; the form moves its boxes to match.
namespace legs {

constexpr int MaxStops = 45;

enum class AddRefusal { None, TooManyStops, NoService };
// Whether an add operation may grow the job; withService is false only for
// the return leg, which does not need a priced first leg.
AddRefusal CanAddStop(const TZELJob &job, bool withService = true);

// "Add a stop before" on the leg's left box: a copy of stop L + 1 at L.
void AddStopBeforeLeft(TZELJob &job, int L);
// "Add a stop before" on the leg's right box: a copy of stop L + 1 at L + 1.
void AddStopBeforeRight(TZELJob &job, int L);
// "Add a stop after": stop L + 1 with its first line only, at L + 2.
void AddStopAfter(TZELJob &job, int L, const TCustomer *customer, bool clearServices);
// The return leg: as add after, at the address of stop 0.
void AddReturnLeg(TZELJob &job, int L, const TCustomer *customer, bool clearServices);
// "Delete this stop" on the left box (stop L) or the right box (stop L + 1).
void DeleteLeftStop(TZELJob &job, int L);
void DeleteRightStop(TZELJob &job, int L);
// Stops L and L + 1 change places; the lines stay with the leg positions.
void SwapLegStops(TZELJob &job, int L);

// A stop box's five lines as a stop address: blank lines after the last
// filled one are dropped, the others kept as typed.
QString JoinAddressLines(const QStringList &lines);

// The job's stops' address with the pick-up marker ("*** P/U ... ***", 27
// characters) set to time, or blanked when time is not valid. The first
// stop's marker is used, else the second's. The stop changed, or -1.
int SetPickupMarker(TZELJob &job, const QDateTime &time, bool usa);

}
