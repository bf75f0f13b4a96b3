#pragma once

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class TdriverDetails;

// What the driver list shows and in which order: plain functions over the
// driver and job caches, without widgets.
namespace driverlist {

// The three views, as the tabs of the options panel number them.
enum class View { Grouped = 0, Detailed = 1, List = 2 };

// "Sort By:" of the list view, in the order the drop-down lists them.
enum ListOrder { ByNumber = 0, ByJobs = 1, ByEarnings = 2, ByJobsReverse = 3, ByEarningsReverse = 4 };

enum class Order { Number, Jobs, JobsReverse, Earnings, EarningsReverse, VehicleClass };

// The order a rebuild sorts by.
Order OrderFor(View view, int listOrder, bool hideVehicleGroups);

// The tie-break every order ends with: both display numbers numeric and
// nonzero by value, otherwise as text without regard to case.
bool NumberBefore(const TdriverDetails &a, const TdriverDetails &b);

// The display position of a vehicle type code: its entry of the quick
// vehicle order, 0 for an empty code or "Unknown Vehicle Type".
int GetClassNumber(const QString &drclass);

// Sorts the drivers. allocated(drno) gives the driver's allocated counter;
// vacantFirst puts drivers without work first (longest free first) in the
// number order. today is the server's date.
void SortDrivers(std::vector<TdriverDetails *> &drivers, Order order, bool vacantFirst, const QDate &today,
                 const std::function<int(int drno)> &allocated);

// What an order reads of one driver, so that a driver's place can be found
// again without reading every other driver.
struct SortKey {
    int busy = 0;      // the number order with vacant drivers first: 1 for a driver with work
    qint64 value = 0;  // jobs, earnings, class number, or since when a vacant driver waits
    int despnono = 0;
    QString despno;
    bool operator==(const SortKey &o) const
    {
        return busy == o.busy && value == o.value && despnono == o.despnono && despno == o.despno;
    }
};

// How one order sorts: the order, vacant drivers first, and the time a
// vacant driver without a known time counts from (noon of tomorrow).
struct SortRule {
    Order order = Order::Number;
    bool vacantFirst = false;
    qint64 unknownFree = 0;
    SortRule() = default;
    SortRule(Order o, bool vacantFirst, const QDate &today);
    bool operator==(const SortRule &) const = default;
};

// Class numbers looked up once per vehicle code while a rebuild runs.
class ClassNumbers {
public:
    int of(const QString &drclass);

private:
    std::vector<std::pair<QString, int>> m_seen;
};

SortKey SortKeyOf(const TdriverDetails &d, const SortRule &rule, int allocated, ClassNumbers &classes);
// The key's order values alone (busy, value), without the display number.
std::pair<int, qint64> SortValue(const TdriverDetails &d, const SortRule &rule, int allocated, ClassNumbers &classes);
// Changes whenever the vehicle tables that give class numbers change.
quint64 ClassTablesStamp();
// a goes before b; the tie-break last.
bool KeyBefore(const SortKey &a, const SortKey &b, const SortRule &rule);

// A display number the tie-break orders the same against any other such
// number: digits with a nonzero value, or text of letters and digits that
// starts with a letter. Between such numbers the order is a strict one, so a
// driver's place is the same however the others came to be sorted.
bool PlainDisplayNumber(const TdriverDetails &d);

// The drivers the panel shows: the zone lists of the channels worked when the
// site works drivers by channel (logged-off drivers left out with
// loggedOnOnly), else every available driver engaged today. Each driver once.
std::vector<TdriverDetails *> GatherDrivers(bool loggedOnOnly, const QDate &today);

// The zone lists' key of a driver number ("0042").
QString ZoneKey(int drno);

// ---- pictures and texts -----------------------------------------------------------------

// The state picture: with "Show Prealloc Jobs" one of eight pictures of the
// preallocated (p) and allocated (a) counts, else one of the plain states.
int GetImageIndexFromDriver(bool showPrealloc, const TdriverDetails &d, int p, int a);

struct CaptionOptions {
    bool showName = false;
    bool showSuburb = false;
    bool destinationState = false;
    bool destinationSuburb = false;
    bool gpsSuburb = false;
};
// A driver button's caption; a second line after a line feed with "Show Suburb".
QString GetDriverButtonCaption(const TdriverDetails &d, const CaptionOptions &o);

// The heading of a vehicle group: the vehicle's name, else the code, or
// "Unknown Vehicle Type" for an empty code.
QString VehicleGroupName(const QString &drclass);

// Button size of the grouped view for a font size.
QSize ButtonSize(int fontSize, bool showName, bool showSuburb);

// One placed item of the grouped view: a vehicle group heading (with its rule
// under it) or a driver's button (index into the sorted drivers).
struct GroupedItem {
    bool heading = false;
    int index = -1;  // the driver of a button: his place in the order laid out
    int drno = 0;    // and his number
    QString text;    // the heading's text
    QRect rect;      // a button's rectangle; a heading's top-left
    int lineY = 0;   // a heading's rule
    int lineWidth = 0;
};
struct GroupedLayout {
    std::vector<GroupedItem> items;
    int height = 0; // the scroll range
};
// Lays the buttons out in rows across a box of boxWidth, each vehicle class
// under its heading unless the groups are hidden.
GroupedLayout LayoutGrouped(const std::vector<const TdriverDetails *> &drivers, bool showGroups, QSize button,
                            int boxWidth, int labelHeight);

// The detailed view's grid for a width: columns of 75 pixels (at least one)
// and the rows the drivers need.
struct GridShape {
    int columns = 1;
    int rows = 0;
};
GridShape DetailedShape(int gridWidth, int drivers);

// What a detailed cell writes: the number, and under it either an arrow and
// where the driver heads from, one centred place, or from and to.
struct DetailedCell {
    enum class Line { HeadingTo, Free, Working };
    QString number;
    Line line = Line::Working;
    QString left;   // ">>>" or the origin
    QString right;  // the origin or the destination
    QString centre; // a free driver's place
};
DetailedCell DetailedCellText(const TdriverDetails &d, int allocated, bool showGpsSuburb, const QDate &today);

// The list view: its header and cells.
inline constexpr int ListColumns = 8;
QString ListHeaderText(int column, bool isEarnings, bool topUps);
QString ListCellText(const TdriverDetails &d, int column, bool isEarnings, bool topUps);

// A driver free for work: no jobs, none allocated and none shared.
bool IsFree(const TdriverDetails &d, int allocated);

// The drivers the panel does not show that the selection panel offers, in
// display-number order.
std::vector<TdriverDetails *> HiddenDrivers(const std::function<bool(const TdriverDetails &)> &shown,
                                            const QDate &today);
// An entry of the selection panel: "%5s %s".
QString HiddenDriverText(const TdriverDetails &d);

}
