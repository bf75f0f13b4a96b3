#pragma once

// The unallocated work panel's rules with no widgets in them: which jobs it
// shows, how it sorts and groups them, its heading texts and its sizes.

#include "board/grid/SJob.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TListJob;

// What the rules read of the site and the clock, taken once per sort.
struct UnallocRules {
    QDateTime now;              // server time
    int advancedSortMins = 0;   // PrefAdvancedSortMins
    int advancedNotice = 0;     // PrefAdvancedNotice
    bool sortByPostcode = false;
    bool showUnallocETD = false;

    // From the preferences and the server clock.
    static UnallocRules Current();
};

// A job row as the comparators see it: the cached job and the panel's own
// view of its service area.
struct UnallocItem {
    const TListJob *job = nullptr;
    int sa = 0;
    // Keys worked out once per sort: local date-times are slow to compare.
    qint64 sortTime = 0;
    int overdue = 0;
};
UnallocItem MakeUnallocItem(const TListJob *job, int sa, const UnallocRules &r);

// Comparators: negative, 0 or positive; each a strict weak ordering.
using UnallocComparator = int (*)(const UnallocItem &, const UnallocItem &, const UnallocRules &);
int CompareTime(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareJobNum(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareOverDue(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareServiceArea(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareFromSuburb(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareToSuburb(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareClient(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareDriver(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareService(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareDespnote(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
int CompareOwnNumber(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r);
// Whether the order's rows or groups move with the clock (the overdue order,
// the ready-time groups).
bool UnallocClockOrdered(int order);
// Whether rows sorted and grouped under the rules `sorted` are as the rules
// `now` would have them: the same options and, for an order that moves with
// the clock, the same minute (the times it counts from are whole minutes).
bool UnallocOrderHolds(int order, const UnallocRules &sorted, const UnallocRules &now);
// The comparator of a sort order 0..12; null for an order that does not sort.
UnallocComparator UnallocComparatorOf(int order);

using JobOfKey = std::function<const TListJob *(const JobKey &)>;
// Sorts job rows (no group rows) by the order, reversed when asked.
void SortUnallocated(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, const UnallocRules &r);
// Puts added job rows into rows already sorted by the same order, reversal
// and rules, each where a full sort would put it: a flush that touched a few
// jobs costs a few searches, not a sort of the day.
void InsertUnallocated(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order,
                       bool reverse, const UnallocRules &r);
// The job rows with a group heading row in front of each run of one group key.
std::vector<SJob> AddUnallocGroups(int order, const std::vector<SJob> &rows, const JobOfKey &jobOf,
                                   const UnallocRules &r);
// The group key of each job row as the last walk found it: a pushed change
// works out those of its touched jobs only, not a look-up of every job.
struct UnallocGroupKeys {
    int order = -1;
    QHash<JobKey, QString> keys;
};
// The same, keeping known: the keys of rows not in touched are taken from it
// when it holds them for the order; no touched set works every key out anew.
std::vector<SJob> AddUnallocGroups(int order, const std::vector<SJob> &rows, const JobOfKey &jobOf,
                                   const UnallocRules &r, UnallocGroupKeys &known, const QSet<JobKey> *touched);
// Whether a pushed change of the touched jobs leaves the grid's rows, under
// the order and its group headings, exactly as they are (see
// TouchedStayInPlace); the touched rows' known group keys are brought up to date.
bool UnallocRowsStayInPlace(const std::vector<SJob> &grid, const QSet<JobKey> &touched,
                            const std::function<int(const JobKey &)> &gridRowOf,
                            const std::function<std::optional<SJob>(const JobKey &)> &rowOf, const JobOfKey &jobOf,
                            int order, bool reverse, const UnallocRules &r, UnallocGroupKeys &known);
// The ready-time bucket of a job ready at t.
QString GetTimeDescription(const QString &pickupbat, const QDateTime &t, const UnallocRules &r);

// The sort order a heading click on a column of that kind asks for; -1 none.
int HeadingClickOrder(int kind);
// A heading click: the new order and reversal.
void HeadingClick(int kind, int &sortorder, int &reverseSort);
// The column kind whose heading is bold under the order; -1 none.
int BoldKindOfOrder(int order);
QString GetSortDescription(int order, bool reverse, bool sortByPostcode);
// "        Unallocated Work by <description>: <n> Jobs"
QString UnallocHeading(int order, bool reverse, bool sortByPostcode, int jobCount);

// The advanced-jobs track bar: caption of "Advanced for next", and the span
// of the horizon in seconds (-1 for a position outside 0..16).
QString TrackBarCaption(int position);
qint64 TrackBarSpanSeconds(int position);

// Row height and suggested-driver box width for a detail size.
int RowHeightForFontSize(int size);
int SuggestBoxWidth(int size);

// Which jobs the panel shows; the rest wait in its advanced list.
struct UnallocVisibility {
    bool showAdvanced = false; // "Show Advanced Jobs (CTL-A)"
    int advanceOption = 1;     // 2 "Advanced for next", 5 "All jobs for a date", else neither
    int trackPosition = 0;
    bool onlyAdvanced = false; // "Show only advanced Jobs"
    QDate pickedDate;          // the date picker
};
bool IsVisibleJob(const TListJob &job, const UnallocVisibility &v, const UnallocRules &r);
