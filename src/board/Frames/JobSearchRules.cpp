/*
 * Decides which jobs a search finds, what each result cell reads and how two results compare, and
 * keeps no state between calls. The typed number goes through ParseSearchJobNo, each job is then
 * put to JobSearchMatches, and the grid takes its texts from JobSearchCell and its order from
 * JobSearchLess. Headings, texts and comparisons all go by JobSearchColumn, so a change to that
 * enum must be followed in each of them.
 */
#include "board/Frames/JobSearchRules.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

namespace {

// An empty prefix matches every text, so callers rule out an empty criterion first.
bool StartsWithCI(const QString &text, const QString &prefix)
{
    return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

int Cmp(const QDateTime &a, const QDateTime &b)
{
    // An invalid time counts as 0, so it sorts before any time after the 1970 epoch and equal to
    // another invalid one.
    const qint64 x = a.isValid() ? a.toMSecsSinceEpoch() : 0;
    const qint64 y = b.isValid() ? b.toMSecsSinceEpoch() : 0;
    return x < y ? -1 : x > y ? 1 : 0;
}

int Cmp(int a, int b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int CmpText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// Job number then booked time.
int ByNumber(const TListJob &a, const TListJob &b)
{
    if (int c = Cmp(a.book, b.book))
        return c;
    return Cmp(a.time_b, b.time_b);
}

int ByDate(const TListJob &a, const TListJob &b)
{
    if (int c = Cmp(a.bday, b.bday))
        return c;
    return ByNumber(a, b);
}

QString Time(const QDateTime &t)
{
    // A time that is invalid, or not after the epoch, leaves the cell blank.
    return t.isValid() && t.toMSecsSinceEpoch() > 0 ? PrintShortTime(t) : QString();
}

}

bool JobSearchCriteria::empty() const
{
    // Texts of spaces alone count as not asked, as they do in JobSearchMatches, which would
    // otherwise let every job through.
    return jobno == 0 && pickupSuburb == 0 && deliverySuburb == 0 && client.trimmed().isEmpty()
           && custJobNo.trimmed().isEmpty() && reference.trimmed().isEmpty() && rate.trimmed().isEmpty();
}

int ParseSearchJobNo(const QString &text)
{
    bool ok = false;
    // toInt clears ok on overflow as well as on letters: "12a", "-3" and "99999999999" give 0,
    // while " 42 " gives 42.
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

bool JobSearchMatches(const TListJob &job, const JobSearchCriteria &c, bool customerName)
{
    // Each criterion can only reject, and one left empty or 0 is passed over, so a job that
    // reaches the end meets them all.
    if (c.jobno && job.book != c.jobno)
        return false;
    if (c.pickupSuburb && job.frs != c.pickupSuburb)
        return false;
    if (c.deliverySuburb && job.tos != c.deliverySuburb)
        return false;
    const QString userno = c.custJobNo.trimmed();
    if (!userno.isEmpty() && userno.compare(job.userno, Qt::CaseInsensitive) != 0)
        return false;
    const QString ref = c.reference.trimmed();
    // Either of the job's two references may begin with the text: "AB" finds a job whose cref2 is
    // "abc1".
    if (!ref.isEmpty() && !StartsWithCI(job.cref1, ref) && !StartsWithCI(job.cref2, ref))
        return false;
    const QString rate = c.rate.trimmed();
    if (!rate.isEmpty() && rate.compare(job.rate.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (!c.client.trimmed().isEmpty()) {
        // By name, "flo" finds "Flower Shop"; by code, the whole code must agree apart from case.
        if (customerName ? !StartsWithCI(job.CustName, c.client)
                         : c.client.compare(job.client.trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString JobSearchHeader(int column)
{
    static const char *const kHeaders[jsColumnCount] = {"Job No", "Date", "Required", "Cust Job#", "Customer",
                                                        "Ref", "Ref", "From Suburb", "To Suburb", "Driver",
                                                        "Allocated", "Picked Up", "Completed"};
    return column >= 0 && column < jsColumnCount ? QString::fromLatin1(kHeaders[column]) : QString();
}

QString JobSearchCell(const TListJob &job, int column, bool customerName)
{
    switch (column) {
    case jsJobNo: return QString::number(job.book);
    case jsDate: return DisplayZELDate(job.bday);
    case jsRequired: return ZELPrintDateTime(job.time, true);
    case jsCustJobNo: return job.userno;
    case jsCustomer: return customerName ? job.CustName : job.client;
    case jsRef1: return job.cref1;
    case jsRef2: return job.cref2;
    case jsFrom: return job.fromsub;
    case jsTo: return job.tosub;
    case jsDriver: {
        const TdriverDetails *d = job.drno > 0 && dlHandler ? dlHandler->GetDriverDetails(job.drno) : nullptr;
        return d ? d->despno : QString();
    }
    case jsAllocated: return Time(job.time_a);
    case jsPickedUp: return Time(job.time_p);
    case jsCompleted: return Time(job.time_c);
    default: return {};
    }
}

bool JobSearchLess(const TListJob &a, const TListJob &b, int column)
{
    // An unknown column leaves c at 0, so neither job is less and a stable sort keeps the order it
    // had.
    int c = 0;
    switch (column) {
    case jsJobNo: c = ByNumber(a, b); break;
    case jsDate: c = ByDate(a, b); break;
    case jsRequired: c = Cmp(a.time, b.time); break;
    case jsCustJobNo: c = CmpText(a.userno, b.userno); if (!c) c = ByDate(a, b); break;
    case jsCustomer: c = CmpText(a.client, b.client); if (!c) c = ByDate(a, b); break;
    case jsRef1: c = CmpText(a.cref1, b.cref1); if (!c) c = ByDate(a, b); break;
    case jsRef2: c = CmpText(a.cref2, b.cref2); if (!c) c = ByDate(a, b); break;
    case jsFrom: c = CmpText(a.fromsub, b.fromsub); if (!c) c = ByDate(a, b); break;
    case jsTo: c = CmpText(a.tosub, b.tosub); if (!c) c = ByDate(a, b); break;
    // Orders by driver number, not by the despatch number the cell shows; jobs of one driver go by
    // date.
    case jsDriver: c = Cmp(a.drno, b.drno); if (!c) c = ByDate(a, b); break;
    // Jobs that tie, such as two not yet allocated, fall back to the booked time.
    case jsAllocated: c = Cmp(a.time_a, b.time_a); if (!c) c = Cmp(a.time_b, b.time_b); break;
    case jsPickedUp: c = Cmp(a.time_p, b.time_p); if (!c) c = Cmp(a.time_b, b.time_b); break;
    case jsCompleted: c = Cmp(a.time_c, b.time_c); if (!c) c = Cmp(a.time_b, b.time_b); break;
    default: break;
    }
    return c < 0;
}
