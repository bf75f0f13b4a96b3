/*
 * Decides which jobs belong to an asset and a day, and gives the headings, widths, cell texts and
 * sort order of their columns. The column number ties these together: it indexes the Columns table
 * and selects the case in CellText and Compare. SortsBefore reduces Compare's three-way result to
 * the yes or no that a sort needs.
 */
#include "drivers/JobsByAssetRules.h"

#include "jobs/TListJob.h"
#include "link/TAsset.h"
#include "link/ZELTools.h"

#include <array>

namespace jobsbyasset {

namespace {

struct ColumnDef {
    const char *heading;
    int width;
};
// Entries stand in the order of the Column enum, which indexes them directly; a column added or
// moved there must be added or moved here too.
constexpr std::array<ColumnDef, ColumnCount> Columns{{
    {"Job No", 38}, {"Date", 56}, {"Required", 86}, {"Cust Job#", 74}, {"Customer", 69}, {"Ref", 73},
    {"Ref", 79}, {"From Suburb", 115}, {"To Suburb", 104}, {"Driver", 64}, {"Allocated", 64},
    {"Picked Up", 64}, {"Completed", 64},
}};

QString TimeText(const QDateTime &t)
{
    // Midnight on 30 December 1899 is the zero of the date format and stands for no time, so it
    // shows as blank.
    return t.isValid() && t > QDateTime(QDate(1899, 12, 30), QTime()) ? PrintShortTime(t) : QString();
}

// -1, 0 or 1 as a is before, level with or after b.
template <class T>
int Order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int Texts(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ByJobNo(const TListJob &a, const TListJob &b)
{
    // Jobs with the same number are told apart by time_b.
    if (const int c = Order(a.book, b.book))
        return c;
    return Order(a.time_b, b.time_b);
}

int ByDate(const TListJob &a, const TListJob &b)
{
    if (const int c = Order(a.bday, b.bday))
        return c;
    return ByJobNo(a, b);
}

int Compare(const TListJob &a, const TListJob &b, int column)
{
    int c = 0;
    switch (column) {
    case ColJobNo: return ByJobNo(a, b);
    case ColDate: return ByDate(a, b);
    // Has no second key, so jobs with equal times compare level here, unlike in the other columns.
    case ColRequired: return Order(a.time, b.time);
    case ColCustJob: c = Texts(a.userno, b.userno); break;
    case ColCustomer: c = Texts(a.client, b.client); break;
    case ColRef1: c = Texts(a.cref1, b.cref1); break;
    case ColRef2: c = Texts(a.cref2, b.cref2); break;
    case ColFrom: c = Texts(a.fromsub, b.fromsub); break;
    case ColTo: c = Texts(a.tosub, b.tosub); break;
    case ColDriver: c = Order(a.drno, b.drno); break;
    // The three progress columns settle equal times by time_b and do not go on to the date.
    case ColAllocated: return (c = Order(a.time_a, b.time_a)) ? c : Order(a.time_b, b.time_b);
    case ColPickedUp: return (c = Order(a.time_p, b.time_p)) ? c : Order(a.time_b, b.time_b);
    case ColCompleted: return (c = Order(a.time_c, b.time_c)) ? c : Order(a.time_b, b.time_b);
    default: return 0;
    }
    // Level texts or driver numbers fall back to the day, then the job number, then time_b.
    return c ? c : ByDate(a, b);
}

}

QString Heading(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(Columns[std::size_t(column)].heading) : QString();
}

int Width(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[std::size_t(column)].width : 0;
}

bool Matches(const TListJob &job, int assetId, const QDate &day)
{
    // An invalid QDate compares as earlier than a valid one, so without the validity test a day
    // that is not set would be refused here instead of matching any day.
    if (day.isValid() && day < QDate(1899, 12, 30))
        return false;
    bool carries = false;
    for (const TAsset &a : job.assets)
        carries = carries || a.id == assetId;
    // The zero day counts as no day set, just like an invalid one.
    return carries && (!day.isValid() || day == QDate(1899, 12, 30) || job.time.date() == day);
}

QString CellText(const TListJob &job, int column, bool customerName, const QString &driverDespno)
{
    switch (column) {
    case ColJobNo: return QString::number(job.book);
    case ColDate: return DisplayZELDate(job.bday);
    case ColRequired: return job.time.isValid() ? ZELPrintDateTime(job.time, true) : QString();
    case ColCustJob: return job.userno;
    case ColCustomer: return customerName ? QString(job.CustName) : QString(job.client);
    case ColRef1: return job.cref1;
    case ColRef2: return job.cref2;
    case ColFrom: return job.fromsub;
    case ColTo: return job.tosub;
    case ColDriver: return job.drno > 0 ? driverDespno : QString();
    case ColAllocated: return TimeText(job.time_a);
    case ColPickedUp: return TimeText(job.time_p);
    case ColCompleted: return TimeText(job.time_c);
    default: return {};
    }
}

bool SortsBefore(const TListJob &a, const TListJob &b, int column)
{
    // Level jobs give false both ways round, as the standard sorts require of a comparison.
    return Compare(a, b, column) < 0;
}

}
