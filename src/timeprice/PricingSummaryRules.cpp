#include "timeprice/PricingSummaryRules.h"

#include "board/WindowPlacement.h"
#include "jobs/TListJob.h"
#include "link/FieldRules.h"
#include "link/Figures.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace pricingsummary {

namespace {

bool completed(const TListJob &job)
{
    return job.mobstat.toUpper() == QLatin1Char('F');
}

// Replaces the time of day, keeping the day; a moment not set yet takes the job's day.
QDateTime withTime(const QDateTime &stored, int bday, QTime t)
{
    QDate day = stored.isValid() ? stored.date() : DateFromJobDay(bday);
    return QDateTime(day, t);
}

// The Hours cell's text of a time line's minutes, in the form the site reads
// back: hours and minutes with a point where the site writes times so
// ("1.30"), else hours in the region's decimals ("1.5"); whole hours bare.
QString hoursText(int minutes)
{
    if (PrefTimesDotIsColon && minutes % 60 != 0)
        return QStringLiteral("%1.%2").arg(minutes / 60).arg(std::abs(minutes % 60), 2, 10, QLatin1Char('0'));
    return ShowFigureTrimmed(Currency::fromUnits(minutes).dividedBy(60), 2);
}

}

QString Caption(int column)
{
    static const char *const captions[ColumnCount] = {
        "Job", "Job Date", "Customer", "Driver", "Charging Service", "Pickup Wait", "Delivery Wait", "Items",
        "Weight", "Start", "Finish", "Hours", "Base Cost", "Nett Cost", "Base Charge", "Nett Charge", "Margin"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(captions[column]) : QString();
}

bool Admitted(const TListJob &job)
{
    // The completed status is one letter whatever its case: the filter's
    // "Complete Only" must find the jobs the summary took in.
    return job.time_a.isValid() || completed(job);
}

bool Passes(const TListJob &job, const Filters &f)
{
    switch (f.status) {
    case Status::AllocatedAndComplete:
        if (!Admitted(job))
            return false;
        break;
    case Status::AllocatedOnly:
        if (!job.time_a.isValid() || completed(job))
            return false;
        break;
    case Status::CompleteOnly:
        if (!completed(job))
            return false;
        break;
    }
    if (f.company != job.company)
        return false;
    if (!f.customer.isEmpty() && job.client.compare(f.customer, Qt::CaseInsensitive) != 0)
        return false;
    if (!f.driver.isEmpty() && job.drno != f.driver.trimmed().toInt())
        return false;
    return true;
}

QString Decimal2(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

QString CellText(const TListJob &job, int column)
{
    switch (column) {
    case Job: return QString::number(job.book);
    case JobDate: return DisplayZELXMLDate(job.bday);
    case Customer: return job.client;
    case Driver: return job.despno;
    case ChargingService: {
        QString s = job.rate;
        for (std::size_t n = 1; n < job.extra.size(); ++n)
            if (!QString(job.extra[n]).isEmpty())
                s += QLatin1Char('/') + QString(job.extra[n]);
        return s;
    }
    case PickupWait: return QString::number(job.wtpu);
    case DeliveryWait: return QString::number(job.wtdel);
    case Items: return QString::number(job.pcs);
    case Weight: return QString::number(job.wgt);
    case Start: return ZELPrintTime(job.time_ap);
    // The Finish cell shows the completion time its edits change.
    case Finish: return ZELPrintTime(job.time_mc);
    // In the form a despatcher types it back.
    case Hours: return job.basis.contains(QLatin1Char('T')) ? hoursText(job.qty) : QString();
    case BaseCost: return PrintDollar(job.baseCost);
    case NettCost: return PrintDollar(job.nettCost);
    case BaseCharge: return PrintDollar(job.chg);
    case NettCharge: return PrintDollar(job.nettCharge);
    case Margin: {
        if (job.nettCharge.isZero())
            return QStringLiteral("-");
        const Currency margin = job.nettCharge - job.nettCost;
        return PrintDollar(margin) + QStringLiteral(" : ") +
               Decimal2(margin.toDouble() / job.nettCharge.toDouble() * 100) + QLatin1Char('%');
    }
    default: return QString();
    }
}

bool Editable(const TListJob &job, int column)
{
    switch (column) {
    case PickupWait: case DeliveryWait: case Items: case Weight: case Start: case Finish: return true;
    case Hours: return job.basis.contains(QLatin1Char('T'));
    default: return false;
    }
}

PriceEdit EditOf(const TListJob &job)
{
    return {job.book, job.bday, job.wtpu, job.wtdel, job.pcs, job.wgt, job.time_ap, job.time_mc, job.qty};
}

std::optional<QString> ApplyEdit(PriceEdit &edit, int column, const QString &text)
{
    // A count, a weight or minutes of waiting in the regional grouping
    // ("1,000"), never below nothing nor past what its column can mean.
    const auto whole = [&text, column](int &target, qint64 largest) -> std::optional<QString> {
        const std::optional<qint64> v = ReadWholeFigure(text);
        if (!v)
            return QStringLiteral("Please enter a valid whole number");
        if (*v < 0)
            return Caption(column) + QStringLiteral(" cannot be negative.");
        if (*v > largest)
            return Caption(column) + QStringLiteral(" cannot be more than %1.").arg(ShowFigure(largest));
        target = int(*v);
        return std::nullopt;
    };
    const auto time = [&](QDateTime &target) -> std::optional<QString> {
        const QTime t = ValidTimeFromString(text.trimmed());
        // Midnight reads as no time here, as the time field reads it.
        if (!t.isValid() || t == QTime(0, 0))
            return QStringLiteral("Please enter a valid time (e.g. HHMM)");
        target = withTime(target, edit.bday, t);
        return std::nullopt;
    };
    switch (column) {
    case PickupWait: return whole(edit.puwt, MinutesInADay);
    case DeliveryWait: return whole(edit.delwt, MinutesInADay);
    case Items: return whole(edit.pieces, LargestCount);
    case Weight: return whole(edit.weight, LargestWeight);
    case Hours: {
        const QString t = text.trimmed();
        // The cell's own text is the job's minutes, however its hours round.
        if (t == hoursText(edit.qty))
            return std::nullopt;
        // The cell shows hours ("2", "1.5"): a whole figure is hours, as it
        // is shown; "1.5", "1:30", "90 mins" and "1.5 hrs" are durations,
        // the point read as the site writes times ("1.30" is 1:30 where it
        // stands for a colon). One reader takes them all, to a week at most.
        const MinutesReading duration =
            ReadMinutesAs(ReadWholeFigure(t) ? t + QStringLiteral(" hrs") : t, Caption(Hours), DurationBound::LineTime);
        if (!duration.ok())
            return duration.notATime ? QStringLiteral("Please enter a valid number of hours") : duration.error;
        edit.qty = *duration.minutes;
        return std::nullopt;
    }
    case Start: return time(edit.start);
    case Finish: return time(edit.finish);
    default: return QStringLiteral("This value cannot be changed here.");
    }
}

QString LongHoursQuestion(const PriceEdit &edit)
{
    return QStringLiteral("The hours of job %1 are %2, more than 24 hours.\rSave them as they are?")
        .arg(edit.book)
        .arg(ShowHoursAndMinutes(edit.qty));
}

namespace {

QColor Colour(int value)
{
    // 0x00BBGGRR, as the preferences keep them.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

bool IsSet(int colour) { return colour != ColourNone; }

// "Later than ready + m minutes", m negative meaning before; the threshold is
// a time of day, so whole days are dropped.
bool PastBy(const QDateTime &now, const QDateTime &ready, int m)
{
    if (!ready.isValid())
        return false;
    const int mins = std::abs(m) % 1440;
    return now > ready.addSecs(60LL * (m < 0 ? -mins : mins));
}

// A width value's name; the stored names compare without regard to case.
QString WidthName(int column) { return QStringLiteral("col") + Caption(column) + QStringLiteral("width"); }

std::optional<QString> FindValue(const QStringList &names, const QString &name)
{
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

}

RowLook RowColours(const TListJob &job, const QDateTime &now)
{
    RowLook look{QColor(Qt::white), QColor(Qt::black)};
    QColor &b = look.background;
    if (job.pri && IsSet(PrefPriorityColour))
        b = Colour(PrefPriorityColour);
    if (job.highlight && IsSet(PrefHighlightColour))
        b = Colour(PrefHighlightColour);
    if (QString(job.tolvanCode).compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        b = Colour(10677378);
    if (PrefHighlightInDespatchPriority && job.highlight && IsSet(PrefHighlightColour))
        b = Colour(PrefHighlightColour);
    if (IsSet(PrefInternetBookingColour) && job.bflags.contains(QLatin1Char('i')))
        b = Colour(PrefInternetBookingColour);
    if (IsSet(PrefDangerousGoodsColour) && !QString(job.dg).isEmpty())
        b = Colour(PrefDangerousGoodsColour);

    QColor &f = look.foreground;
    const int m1 = PrefUnallocatedMins1, m2 = PrefUnallocatedMins2;
    const int c1 = PrefUnallocatedColour1, c2 = PrefUnallocatedColour2;
    if (m1 != -9999 && IsSet(c1) && PastBy(now, job.time, m1))
        f = Colour(c1);
    if (m2 != -9999 && IsSet(c2) && PastBy(now, job.time, m2))
        f = Colour(c2);
    if (job.advanced && m1 != -9999 && m2 != -9999) {
        if (IsSet(c2) && PastBy(now, job.time, -m1))
            f = Colour(c2);
        if (IsSet(c1) && PastBy(now, job.time, -m2))
            f = Colour(c1);
    }
    return look;
}

Layout::Layout()
{
    active.fill(true);
    widths.fill(80);
}

platform::Registry LayoutKey()
{
    return DespatchUserKey(__global_regsetting + QStringLiteral("\\FpricingSummaryPelko"));
}

Layout ReadLayout(const platform::Registry &key)
{
    Layout l;
    const QStringList names = key.valueNames();
    if (FindValue(names, QStringLiteral("col0Active")))
        for (int c = 0; c < ColumnCount; ++c)
            if (const auto n = FindValue(names, QStringLiteral("col%1Active").arg(c)))
                l.active[std::size_t(c)] = key.readBool(*n, true);
    l.widthsSaved = FindValue(names, WidthName(0)).has_value();
    if (l.widthsSaved)
        for (int c = 0; c < ColumnCount; ++c)
            if (const auto n = FindValue(names, WidthName(c)))
                l.widths[std::size_t(c)] = key.readInteger(*n, 80);
    if (const auto n = FindValue(names, QStringLiteral("FpricingSummaryPelkoWidth")))
        l.width = key.readInteger(*n, l.width);
    if (const auto n = FindValue(names, QStringLiteral("FpricingSummaryPelkoHeight")))
        l.height = key.readInteger(*n, l.height);
    // A layout with nothing ticked would leave an empty grid.
    if (std::none_of(l.active.begin(), l.active.end(), [](bool a) { return a; }))
        l.active[0] = true;
    return l;
}

void WriteLayout(platform::Registry &key, const Layout &layout)
{
    for (int c = 0; c < ColumnCount; ++c) {
        key.writeBool(QStringLiteral("col%1Active").arg(c), layout.active[std::size_t(c)]);
        key.writeInteger(WidthName(c), layout.widths[std::size_t(c)]);
    }
    key.writeInteger(QStringLiteral("FpricingSummaryPelkoWidth"), layout.width);
    key.writeInteger(QStringLiteral("FpricingSummaryPelkoHeight"), layout.height);
    key.flush();
}

bool DetailsStayOpen(int selected, int topRow, int rowsInView)
{
    return selected >= 0 && selected >= topRow && selected <= topRow + rowsInView - 9;
}

int DetailsTopRow(int row, int topRow, int viewHeight, int panelHeight, int rowHeight)
{
    if (row < topRow || rowHeight <= 0)
        return row;
    if ((row - topRow) * rowHeight + rowHeight + panelHeight <= viewHeight)
        return topRow;
    // The rows that fit above the row and its panel, rounded up.
    const int over = row * rowHeight - (viewHeight - panelHeight - rowHeight);
    const int top = over <= 0 ? 0 : (over + rowHeight - 1) / rowHeight;
    return std::min(top, row);
}

QRect FirstPlace(const QSize &inside, const QMargins &frame, const QRect &mainWindow, const QList<QRect> &screens)
{
    const QRect around = mainWindow.isValid() ? mainWindow : screens.value(0);
    QRect r(QPoint(0, 0), inside);
    r.moveCenter(around.center());
    return KeepOnScreen(r, frame, screens);
}

}
