#pragma once

// The allocated work panel's rules with no widgets in them: how it sorts and
// groups a driver's rows, which jobs belong to it, and its heading texts.

#include "board/grid/SJob.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class TListJob;
class TdriverDetails;

namespace allocated {

// A job row as the comparators see it: the cached job and the keys worked
// out once per sort (local date-times are slow to compare).
struct Item {
    const TListJob *job = nullptr;
    qint64 ready = 0;   // ms since the epoch, 0 for none
    qint64 overdue = 0; // signed whole minutes past the ETD
    qint64 etd = 0;
};
// now: the server time the overdue key is taken against.
Item MakeItem(const TListJob *job, const QDateTime &now);

// What the ready-time order reads of a job, as plain numbers: manifest
// work by manifest and place first, other work by ready time, then by job.
struct TimeKey {
    int manid = 0;
    int manseq = 0;
    qint64 ready = 0; // ms since the epoch, 0 for none
    int book = 0;
    int bday = 0;
};
TimeKey TimeKeyOf(const TListJob &job);
// The ready-time order over the keys: negative, 0 or positive.
int CompareTimeKeys(const TimeKey &a, const TimeKey &b);

// Comparators: negative, 0 or positive, ascending; each a strict weak ordering.
using Comparator = int (*)(const Item &, const Item &);
// The ready-time order of the items' keys.
int CompareTime(const Item &a, const Item &b);
int CompareOverDue(const Item &a, const Item &b);
int CompareServiceArea(const Item &a, const Item &b);
int CompareClient(const Item &a, const Item &b);
int CompareService(const Item &a, const Item &b);
int CompareTimeA(const Item &a, const Item &b);
int CompareTimeC(const Item &a, const Item &b);
int CompareTimeP(const Item &a, const Item &b);
int CompareFromSuburb(const Item &a, const Item &b);
int CompareToSuburb(const Item &a, const Item &b);
int CompareTimeETD(const Item &a, const Item &b);
int CompareStatus(const Item &a, const Item &b);
int CompareOwnNumber(const Item &a, const Item &b);
int CompareDriverNumber(const Item &a, const Item &b);
// 1 for a negative result, -1 for a positive one, 0 for 0.
int ReverseIt(int r);
// The comparator of a sort order; null for an order that keeps the rows as added.
Comparator ComparatorOf(int order, bool allDrivers);
int StatusRank(QChar mobstat);

using JobOfKey = std::function<const TListJob *(const JobKey &)>;
// Sorts job rows (no group rows) by the order, reversed when asked.
void SortRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, bool allDrivers,
              const QDateTime &now);
// Puts added job rows into rows SortRows sorted by the same order, reversal,
// drivers and now, each where a full sort would put it.
void InsertRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order, bool reverse,
                bool allDrivers, const QDateTime &now);

// What the group rows read of the driver cache.
struct GroupContext {
    bool allDrivers = false;
    bool showDates = false;
    bool usa = false;
    // The caption of a driver's group; empty for a driver the cache does not know.
    std::function<QString(int drno)> driverCaption;
    // The idle drivers to list as "VACANT" between the groups, ascending by
    // number: number and caption.
    std::vector<std::pair<int, QString>> vacant;
    // The name of a service area.
    std::function<QString(int sa)> areaName;
};
// The sorted job rows with a group row in front of each run of one group key.
std::vector<SJob> AddGroups(int order, const std::vector<SJob> &rows, const JobOfKey &jobOf, bool preallocated,
                            const GroupContext &g);
QString GetTimeDescription(const QDateTime &t, bool usa);
// A driver group's caption from the driver's record.
QString DriverGroupCaption(const TdriverDetails &d);
// The "VACANT" caption of an idle driver; empty when he neither cleared nor
// reported on today's date.
QString VacantCaption(const TdriverDetails &d, const QDate &today);
// The time that caption shows: his report today, else his clear today;
// invalid when neither falls on today.
QDateTime VacantSince(const TdriverDetails &d, const QDate &today);
// The caption of a driver idle since that (valid) time.
QString VacantCaptionSince(const TdriverDetails &d, const QDateTime &since);

// The column kind whose heading is bold under the order; -1 none.
int BoldKindOfOrder(int order);
// The sort order a heading click on a column of that kind asks for; -1 none.
int HeadingClickOrder(int kind);
// A heading click: the new order and reversal. A column without an order
// reverses the last one and leaves the rows unsorted.
void HeadingClick(int kind, int &sortorder, int &reverseSort);
QString GetSortDescription(int order, bool reverse);

// Which panel list a job joins on a rebuild.
enum class Place { None, Allocated, Advanced, Preallocated, Multi };
struct Membership {
    int currentDriver = 0;
    bool allDrivers = false;
    bool allowMultiDriver = false;
    // With all drivers: the job's driver is known, visible and on the despatcher's channels.
    std::function<bool(int drno)> driverShown;
};
bool IsPreallocDriver(const TListJob &job, const Membership &m);
Place PlaceOnRebuild(const TListJob &job, bool visible, const Membership &m);
// Whether a pushed insert (else change) of a job that neither had nor got a
// row still refreshes the panel: an insert of a job of a driver shown, a
// change of an allocated job of the driver shown or, with all drivers, of any.
bool RefreshesWithoutRow(bool insert, const TListJob &job, const Membership &m);

}
