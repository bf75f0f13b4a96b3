/*
 * Picks the drivers to list, puts them in order and works out the texts, pictures and positions
 * that the grouped, detailed and list views show. Gathering hands out pointers to drivers that the
 * global handler's list owns, so a result must not outlive those entries. Sorting builds one key
 * per driver first and then compares only keys, with the display number as the last tie-break. The
 * grouped layout relies on drivers arriving with equal vehicle classes side by side. Vehicle names
 * and class ranks are looked up in the global reference tables, which must be loaded beforehand
 * for the lookups to find anything.
 */
#include "drivers/DriverListRules.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace driverlist {

namespace {

// Serves as the heading for drivers without a class, and GetClassNumber treats it like an empty
// class.
const QString kUnknownVehicle = QStringLiteral("Unknown Vehicle Type");

// Both dates are inclusive, and a missing date leaves that end open: a driver whose finish is
// today still counts, one whose start is tomorrow does not.
bool Engaged(const TdriverDetails &d, const QDate &today)
{
    return (!d.drfinish.isValid() || d.drfinish >= today) && (!d.drstart.isValid() || d.drstart <= today);
}

// Display numbers compared as the tie-break does; negative when a goes first.
int CompareNumbers(int anono, const QString &a, int bnono, const QString &b)
{
    // By value 9 comes before 10, where text would put "10" first. As soon as one side has no
    // number the texts decide, which can go round in a circle: 9 is before 10 by value, "10"
    // before "1A" by text, and "1A" before "9" by text.
    if (anono != 0 && bnono != 0)
        return anono < bnono ? -1 : anono > bnono ? 1 : 0;
    return a.compare(b, Qt::CaseInsensitive);
}

int CompareNumbers(const TdriverDetails &a, const TdriverDetails &b)
{
    return CompareNumbers(a.despnono, a.despno, b.despnono, b.despno);
}

// Limited to the 52 unaccented letters; QChar's own letter test would also accept accented and
// non-Latin ones.
bool AsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool AsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}

// listOrder counts only in the list view and hideVehicleGroups only in the grouped one. A list
// order that is not among the cases falls back to the display number.
Order OrderFor(View view, int listOrder, bool hideVehicleGroups)
{
    switch (view) {
    case View::Detailed: return Order::Number;
    case View::List:
        switch (listOrder) {
        case ByJobs: return Order::Jobs;
        case ByEarnings: return Order::Earnings;
        case ByJobsReverse: return Order::JobsReverse;
        case ByEarningsReverse: return Order::EarningsReverse;
        default: return Order::Number;
        }
    case View::Grouped: break;
    }
    return hideVehicleGroups ? Order::Number : Order::VehicleClass;
}

bool NumberBefore(const TdriverDetails &a, const TdriverDetails &b)
{
    return CompareNumbers(a, b) < 0;
}

// Gives the rank by which the grouped view orders classes; 0 stands for no class and for a rank
// the table does not reach.
int GetClassNumber(const QString &drclass)
{
    if (drclass.isEmpty() || drclass == kUnknownVehicle)
        return 0;
    int index = -1;
    for (int i = 0; i < __global_vehicles.size(); ++i)
        if (__global_vehicles[i].code.compare(drclass, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    // The rank table is shifted by one against the vehicle table: the vehicle at index 2 has its
    // rank in slot 3. A code that is not found leaves index at -1 and so reads slot 0.
    const int k = index + 1;
    return k >= 0 && k < int(__global_quick_vehicle.size()) ? __global_quick_vehicle[size_t(k)] : 0;
}

// Remembers each answer for the life of the object, so it must not be kept across a change of the
// vehicle tables. Codes are matched here with case, so "van" and "VAN" take two entries holding
// the same number.
int ClassNumbers::of(const QString &drclass)
{
    // A fleet has a handful of vehicle codes.
    for (const auto &[code, number] : m_seen)
        if (code == drclass)
            return number;
    const int number = GetClassNumber(drclass);
    m_seen.emplace_back(drclass, number);
    return number;
}

SortRule::SortRule(Order o, bool vf, const QDate &today)
    : order(o), vacantFirst(o == Order::Number && vf),
      unknownFree(QDateTime(today.addDays(1), QTime(12, 0)).toMSecsSinceEpoch())
{
}

// Returns the busy flag and the value to compare within it. The reverse orders get the same values
// as the forward ones, since KeyBefore does the turning round.
std::pair<int, qint64> SortValue(const TdriverDetails &d, const SortRule &rule, int allocated, ClassNumbers &classes)
{
    switch (rule.order) {
    case Order::Number:
        if (!rule.vacantFirst)
            return {0, 0};
        // Busy drivers all share the value 0, so among themselves only the display number decides.
        if (d.drJobs != 0 || allocated != 0)
            return {1, 0};
        // The earliest update goes first: a driver free since 08:00 is placed before one free
        // since 09:30.
        return {0, d.drUpdated.isValid() ? d.drUpdated.toMSecsSinceEpoch() : rule.unknownFree};
    case Order::Jobs:
    case Order::JobsReverse: return {0, d.drJobs};
    case Order::Earnings:
    case Order::EarningsReverse: return {0, d.drPay.raw()};
    case Order::VehicleClass: return {0, classes.of(d.drclass)};
    }
    return {0, 0};
}

SortKey SortKeyOf(const TdriverDetails &d, const SortRule &rule, int allocated, ClassNumbers &classes)
{
    SortKey k;
    std::tie(k.busy, k.value) = SortValue(d, rule, allocated, classes);
    k.despnono = d.despnono;
    k.despno = d.despno;
    return k;
}

// Folds both class tables into one number, so that a caller can notice a change without keeping
// copies. Position matters, because each step multiplies what came before. Different stamps mean
// different tables, while equal stamps only make a change very unlikely. Vehicle names are not
// included, so a new name alone leaves the stamp as it was.
quint64 ClassTablesStamp()
{
    quint64 h = 1469598103934665603ULL;
    const auto mix = [&h](quint64 v) { h = (h ^ v) * 1099511628211ULL; };
    for (int n : __global_quick_vehicle)
        mix(quint64(n));
    // Case is folded because GetClassNumber ignores it; a code changed only in case alters no
    // rank.
    for (const TVehicle &v : __global_vehicles)
        mix(qHash(v.code.toCaseFolded()));
    mix(quint64(__global_vehicles.size()));
    return h;
}

// Only the value is turned round in the reverse orders. With jobs 3, 5 and 3 in JobsReverse, the 5
// comes first and the two 3s still follow by ascending display number.
bool KeyBefore(const SortKey &a, const SortKey &b, const SortRule &rule)
{
    if (a.busy != b.busy)
        return a.busy < b.busy;
    if (a.value != b.value)
        return rule.order == Order::JobsReverse || rule.order == Order::EarningsReverse ? a.value > b.value
                                                                                          : a.value < b.value;
    return CompareNumbers(a.despnono, a.despno, b.despnono, b.despno) < 0;
}

// Accepts all digits with a positive numeric value, or a letter followed by letters and digits:
// "12" and "T12" pass, while "", "12A" and "T-12" do not. Digits come before letters in text, so
// plain numbers and lettered ones without a numeric value fit into one consistent order.
bool PlainDisplayNumber(const TdriverDetails &d)
{
    const QString &n = d.despno;
    if (n.isEmpty())
        return false;
    if (AsciiDigit(n.front())) {
        if (d.despnono <= 0)
            return false;
        return std::all_of(n.begin(), n.end(), AsciiDigit);
    }
    return AsciiLetter(n.front()) && std::all_of(n.begin(), n.end(), [](QChar c) { return AsciiLetter(c) || AsciiDigit(c); });
}

// Reorders the vector in place. Keys are built once per driver before sorting, so the allocated
// callback runs at most once for each and its answer cannot change between comparisons.
void SortDrivers(std::vector<TdriverDetails *> &drivers, Order order, bool vacantFirst, const QDate &today,
                 const std::function<int(int)> &allocated)
{
    const SortRule rule(order, vacantFirst, today);
    ClassNumbers classes;
    std::vector<std::pair<SortKey, TdriverDetails *>> entries;
    entries.reserve(drivers.size());
    for (TdriverDetails *d : drivers) {
        // The callback may be empty, and it is asked only when vacant drivers go first, as
        // SortValue ignores the count otherwise.
        const int a = rule.vacantFirst && allocated ? allocated(d->drNumber) : 0;
        entries.emplace_back(SortKeyOf(*d, rule, a, classes), d);
    }
    // The tie-break mixes numeric and text comparison, which is not a strict
    // order for every set of display numbers; a merge sort stays within the
    // list whatever the comparison answers.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto &a, const auto &b) { return KeyBefore(a.first, b.first, rule); });
    for (size_t i = 0; i < entries.size(); ++i)
        drivers[i] = entries[i].second;
}

// Pads to at least four digits, so 7 gives "0007" and 12345 stays "12345". The table is filled on
// demand and without a lock, so calls must not overlap on several threads.
QString ZoneKey(int drno)
{
    // Asked for every driver at every rebuild of a site that works by channel.
    static std::vector<QString> keys(10000);
    // Numbers outside 0 to 9999 have no slot and are formatted afresh on each call.
    if (drno < 0 || drno >= int(keys.size()))
        return QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
    QString &k = keys[size_t(drno)];
    if (k.isNull())
        k = QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
    return k;
}

// Works in two ways. Without channels, availability and the engagement dates decide and
// loggedOnOnly has no effect; with channels, membership of a worked zone and loggedOnOnly decide.
// The result keeps the handler's order.
std::vector<TdriverDetails *> GatherDrivers(bool loggedOnOnly, const QDate &today)
{
    std::vector<TdriverDetails *> out;
    if (!dlHandler)
        return out;
    if (!PrefDriversByChannel) {
        for (const auto &d : dlHandler->driverList())
            if (d->drAvailable && Engaged(*d, today))
                out.push_back(d.get());
        return out;
    }
    // The zones of the channels worked; a driver in several is taken once.
    std::vector<int> zones;
    // A zone index is used both for the zone table and for the handler's channels, so the smaller
    // of the two counts limits it.
    const int zoneCount = std::min(int(__global_sazones.size()), TDriverListHandler::ChannelCount);
    for (int i = 0; i < PrefChannels.size() && i < int(__global_channels.size()); ++i) {
        if (!__global_channels[size_t(i)])
            continue;
        for (int j = 0; j < zoneCount; ++j)
            if (PrefChannels[i].drzones.value(j, false) && std::find(zones.begin(), zones.end(), j) == zones.end())
                zones.push_back(j);
    }
    // Working no channel, or channels without zones, gives an empty list and not the full one.
    if (zones.empty())
        return out;
    for (const auto &d : dlHandler->driverList()) {
        if (loggedOnOnly && d->drloggedon == dsLoggedOff)
            continue;
        const QString key = ZoneKey(d->drNumber);
        if (std::any_of(zones.begin(), zones.end(), [&](int j) { return dlHandler->ChannelHolds(j, key); }))
            out.push_back(d.get());
    }
    return out;
}

// ---- pictures and texts -------------------------------------------------------------------

int GetImageIndexFromDriver(bool showPrealloc, const TdriverDetails &d, int p, int a)
{
    // Logged-off drivers use pictures 0 to 3 and the others 4 to 7. Within each four, neither
    // count gives 0, only a gives 1, both give 2 and only p gives 3; a driver not logged off with
    // both gets 6.
    if (showPrealloc) {
        const int base = d.drloggedon == dsLoggedOff ? 0 : 4;
        if (a > 0)
            return base + (p > 0 ? 2 : 1);
        return base + (p > 0 ? 3 : 0);
    }
    // The first match wins from here on, so a holding driver who has jobs gets picture 1 and not
    // 3.
    if (d.drloggedon == -1)
        return 0;
    if (d.drloggedon == dsLoggedOff)
        return 4;
    if (d.drloggedon == dsHolding)
        return 1;
    if (d.drJobs != 0 || d.drMulti != 0 || a != 0)
        return 3;
    return 5;
}

QString GetDriverButtonCaption(const TdriverDetails &d, const CaptionOptions &o)
{
    // The number is padded to five characters and the name cut or padded to fifteen, so captions
    // with names have equal length unless the number itself is longer.
    const QString name = o.showName ? QStringLiteral("%1 %2").arg(d.despno.leftJustified(5), d.drname.left(15).leftJustified(15))
                                    : d.despno;
    if (!o.showSuburb)
        return name;
    const int cut = o.showName ? 15 : 5;
    QString second;
    // The state wins over the suburb when both are asked for. An empty destination does not fall
    // back to the origin but ends as a dash below; only an empty GPS location passes on to the
    // origin suburb.
    if (o.destinationState)
        second = d.drtostate.left(15);
    else if (o.destinationSuburb)
        second = d.drtosub.left(15);
    else if (o.gpsSuburb && !d.drgpslocation.isEmpty())
        second = d.drgpslocation.left(cut);
    else
        second = d.drfromsub.left(cut);
    if (second.isEmpty())
        second = o.showName ? QStringLiteral("-") : QStringLiteral("  -");
    return name + QLatin1Char('\n') + second;
}

// A code missing from the vehicle table is its own heading, so its drivers still get a named
// group.
QString VehicleGroupName(const QString &drclass)
{
    if (drclass.isEmpty())
        return kUnknownVehicle;
    for (const TVehicle &v : __global_vehicles)
        if (v.code.compare(drclass, Qt::CaseInsensitive) == 0)
            return v.name;
    return drclass;
}

QSize ButtonSize(int fontSize, bool showName, bool showSuburb)
{
    // Font size 8 is the base with scale 1. At size 12 with name and suburb the button is 225 by
    // 45; at size 9 without either, 67.5 by 28.125 is cut to 67 by 28.
    const double scale = fontSize * 100.0 / 8 / 100;
    return QSize(int(std::floor(scale * (showName ? 150 : 60))), int(std::floor(scale * (showSuburb ? 30 : 25))));
}

// Places headings and buttons from left to right in one pass. With buttons 60 by 25 in a box 200
// wide, they stand at x 24 and 86; a third would need 148 + 60 + 10 = 218, so the next row starts
// 28 lower. A class that turns up again after another one gets a second heading.
GroupedLayout LayoutGrouped(const std::vector<const TdriverDetails *> &drivers, bool showGroups, QSize button,
                            int boxWidth, int labelHeight)
{
    GroupedLayout out;
    out.items.reserve(drivers.size() + 8);
    int x = 24, y = 16, bottom = 0;
    QString group;
    bool grouped = false; // no class has been headed yet
    for (size_t i = 0; i < drivers.size(); ++i) {
        const TdriverDetails &d = *drivers[i];
        // The flag is needed for a first driver without a class: his empty class equals the empty
        // starting group and would otherwise get no heading.
        if (showGroups && (!grouped || d.drclass.compare(group, Qt::CaseInsensitive) != 0)) {
            group = d.drclass;
            grouped = true;
            GroupedItem h;
            h.heading = true;
            h.text = VehicleGroupName(d.drclass);
            h.rect = QRect(10, y, 0, labelHeight);
            h.lineY = y + labelHeight + 2;
            h.lineWidth = boxWidth - 15;
            out.items.push_back(h);
            bottom = std::max(bottom, h.lineY);
            y += labelHeight + 7;
            x = 24;
        }
        GroupedItem b;
        b.index = int(i);
        b.drno = d.drNumber;
        b.rect = QRect(QPoint(x, y), button);
        out.items.push_back(b);
        bottom = std::max(bottom, y + button.height());
        x += button.width() + 2;
        // Looks one driver ahead so that y moves below an unfinished row before the next heading
        // is placed at it. Sharing one condition with the full row keeps the step from being taken
        // twice.
        const bool nextClassDiffers = showGroups && i + 1 < drivers.size()
                                      && drivers[i + 1]->drclass.compare(group, Qt::CaseInsensitive) != 0;
        if (x + button.width() + 10 > boxWidth || nextClassDiffers) {
            x = 24;
            y += button.height() + 3;
        }
    }
    // Taken from the lowest item and not from y, which may already have moved on to a row that
    // stays empty.
    out.height = bottom + 2;
    return out;
}

GridShape DetailedShape(int gridWidth, int drivers)
{
    GridShape s;
    // At least one column is kept, which also avoids a division by zero below. A width of 480
    // gives 6 columns, and 20 drivers then fill 3 rows and start a fourth.
    s.columns = std::max(1, (gridWidth - 30) / 75);
    s.rows = drivers / s.columns + (drivers % s.columns ? 1 : 0);
    return s;
}

bool IsFree(const TdriverDetails &d, int allocated)
{
    return d.drJobs == 0 && allocated == 0 && d.drMulti == 0;
}

DetailedCell DetailedCellText(const TdriverDetails &d, int allocated, bool showGpsSuburb, const QDate &today)
{
    DetailedCell c;
    // When the display number is just the driver's own number as text, the numeric form is shown
    // instead, without leading zeros.
    c.number = d.despno.compare(d.drno, Qt::CaseInsensitive) != 0 ? d.despno : QString::number(d.drNumber);
    // Five letters are tested because the texts may already be cut to five, where "Unknown" has
    // become "Unkno".
    const auto unknown = [](const QString &s) { return s.startsWith(QLatin1String("Unkno"), Qt::CaseInsensitive); };
    const QString origin = !d.drFromSubAbbrev.isEmpty() ? d.drFromSubAbbrev : d.drfromsub.left(5);
    // Tested before IsFree, so a driver on his way somewhere is not shown as free even when he has
    // no jobs.
    if (d.drloggedon == dsHeadingTo) {
        c.line = DetailedCell::Line::HeadingTo;
        c.left = QStringLiteral(">>>");
        c.right = origin;
    } else if (IsFree(d, allocated)) {
        c.line = DetailedCell::Line::Free;
        c.centre = (showGpsSuburb && !d.drgpslocation.isEmpty() ? d.drgpslocation : d.drfromsub).left(11);
        // A position not updated today is treated like an unknown one.
        if (unknown(c.centre) || !d.drUpdated.isValid() || d.drUpdated.date() != today)
            c.centre = QStringLiteral("-----");
    } else {
        c.line = DetailedCell::Line::Working;
        c.left = showGpsSuburb && !d.drgpslocation.isEmpty() ? d.drgpslocation.left(5) : origin;
        if (c.left.isEmpty() || unknown(c.left))
            c.left = QStringLiteral("-----");
        c.right = !d.drToSubAbbrev.isEmpty() ? d.drToSubAbbrev : d.drtosub.left(5);
    }
    return c;
}

// Must be called with the same flags as ListCellText, or headings and cells disagree.
QString ListHeaderText(int column, bool isEarnings, bool topUps)
{
    switch (column) {
    case 0: return QStringLiteral("DrNo");
    case 1: return QStringLiteral("Jobs");
    case 2: return isEarnings ? QStringLiteral("Earnings") : QStringLiteral("Name");
    case 3: return topUps && isEarnings ? QStringLiteral("Top Up") : QStringLiteral("Suburb");
    case 4: return QStringLiteral("Vehicle");
    case 5: return isEarnings ? QStringLiteral("Prev Hours") : QString();
    case 6: return isEarnings ? QStringLiteral("Prev Charge") : QString();
    case 7: return isEarnings ? QStringLiteral("Prev Pay") : QString();
    default: return {};
    }
}

QString ListCellText(const TdriverDetails &d, int column, bool isEarnings, bool topUps)
{
    switch (column) {
    case 0: return d.despno;
    case 1: return QString::number(d.drJobs);
    case 2:
        if (!isEarnings)
            return d.drname;
        // Drivers with an hourly rate show charges here, the weekly customer charge plus the
        // current one, and the others show their pay.
        return PrintDollar(d.drHourlyRate > Currency() ? d.drWeeklyCustCharge + d.drCharge : d.drPay);
    case 3:
        // The cell stays blank until the driver has started work, so no top-up is shown for a day
        // not begun.
        if (isEarnings && topUps)
            return d.startedWork() ? PrintDollar(d.drMinPay + d.drDailyRate) : QString();
        return d.drgpslocation;
    case 4: return d.drclass;
    case 5: return isEarnings ? QString::asprintf("%.2f Hrs", d.drPHours.toDouble()) : QString();
    case 6: return isEarnings ? PrintDollar(d.drPCharge) : QString();
    case 7: return isEarnings ? PrintDollar(d.drPPay) : QString();
    default: return {};
    }
}

// Collects the engaged drivers that the callback says are not shown, inserting each at its sorted
// place as it is found.
std::vector<TdriverDetails *> HiddenDrivers(const std::function<bool(const TdriverDetails &)> &shown,
                                            const QDate &today)
{
    std::vector<TdriverDetails *> out;
    if (!dlHandler)
        return out;
    for (const auto &dp : dlHandler->driverList()) {
        TdriverDetails *d = dp.get();
        if (shown(*d) || !Engaged(*d, today))
            continue;
        // Before the first entry it does not follow: numbers by value, then
        // the drivers without a number by their text.
        auto at = std::find_if(out.begin(), out.end(), [&](const TdriverDetails *e) {
            // With 3, 8 and "A1" in the list, 5 goes before the 8, and a later "B2" finds no place
            // and goes to the end. A number equal to one already there goes in front of it.
            if (d->despnono > 0)
                return e->despnono <= 0 || e->despnono >= d->despnono;
            return e->despnono <= 0 && e->despno.compare(d->despno, Qt::CaseInsensitive) >= 0;
        });
        out.insert(at, d);
    }
    return out;
}

QString HiddenDriverText(const TdriverDetails &d)
{
    // Short numbers are padded on the left to five characters; longer ones are kept whole.
    return QStringLiteral("%1 %2").arg(d.despno.rightJustified(5), d.drname);
}

}
