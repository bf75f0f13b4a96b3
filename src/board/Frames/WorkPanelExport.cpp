/*
 * Writes job lists into a workbook in two layouts, then saves it and has the desktop open it. Both
 * layouts put a title in the first row and headings in the third, and get their common cells from
 * WriteJobFields; the allocated one has a connote column, which moves the fields after it one
 * column to the right. AllocatedWorkOfDay chooses and orders the second job list that
 * WriteUnallocatedSheet takes. Rows and columns count from 0 in the code, while the formula text
 * uses the sheet's own row numbers from 1.
 */
#include "board/Frames/WorkPanelExport.h"

#include "board/Frames/AllocatedOrder.h"
#include "jobs/TListJob.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Workbook.h"

#include <algorithm>

namespace workexport {
namespace {

// The sheet's columns, from 0 (A).
enum { ColA = 0, ColJ = 9, ColPcs = 9, ColCWeight = 10, ColDWeight = 11 };
constexpr int HeadingRow = 2; // row 3 of the sheet
constexpr int FirstRow = 3;

QString Address(const TListJobStop &s)
{
    return s.sub + QStringLiteral(", ") + s.name + QStringLiteral(", ") + s.addr;
}

// An invalid time gives an empty string, so a caller that writes the result gets an empty text.
QString Stamp(const QDateTime &t, const char *format)
{
    return t.isValid() ? t.toString(QLatin1String(format)) : QString();
}

// Job number to dead weight, from the given column on; the connote only
// where the sheet has its column.
int WriteJobFields(platform::Workbook &book, int row, int col, const TListJob &j, bool connote)
{
    book.setNumber(row, col++, j.book);
    book.setText(row, col++, j.client);
    if (connote)
        book.setText(row, col++, j.connote);
    book.setText(row, col++, j.cref1);
    book.setText(row, col++, j.cref2);
    book.setText(row, col++, Address(j.stops[0]));
    book.setText(row, col++, Address(j.stops[1]));
    book.setText(row, col++, j.rate);
    book.setNumber(row, col++, j.pcs);
    book.setNumber(row, col++, j.wgt);
    book.setNumber(row, col++, j.dwgt / 1000);
    // Starting from column 1 this is 12 with the connote and 11 without it. WriteAllocatedSheet
    // puts the allocated date there, but WriteUnallocatedSheet names column 11 itself, so a field
    // added above means changing that number too.
    return col;
}

void WriteHeadings(platform::Workbook &book, int col, const QStringList &headings)
{
    for (const QString &h : headings)
        book.setText(HeadingRow, col++, h);
}

// Arrival and departure times of the pickup and of the delivery stop, each
// only once it is set.
void WriteStopTimes(platform::Workbook &book, int row, const TListJobStop &pickup, const TListJobStop &delivery)
{
    const QDateTime times[] = {pickup.time_ap, pickup.time_p, delivery.time_ad, delivery.time_ld};
    int col = 13;
    for (const QDateTime &t : times) {
        if (t.isValid())
            book.setText(row, col, Stamp(t, "yyyy-MM-dd HH:mm:ss"));
        // Moves on for an unset time too, so a missing pickup time leaves its cell empty and the
        // delivery times stay under their own headings.
        ++col;
    }
}

}

void WriteAllocatedSheet(platform::Workbook &book, const QString &title, const std::vector<ExportRow> &rows)
{
    book.setTitle(0, ColA, ColJ, title);
    WriteHeadings(book, 1,
                  {QStringLiteral("Job No"), QStringLiteral("Customer"), QStringLiteral("Connote"), QStringLiteral("Reference"),
                   QStringLiteral("Reference 2"), QStringLiteral("From Address"), QStringLiteral("To Address"),
                   QStringLiteral("Service"), QStringLiteral("Pcs"), QStringLiteral("cWeight"), QStringLiteral("dWeight"),
                   QStringLiteral("Allocated Date"), QStringLiteral("Allocated Time")});
    book.setBold(HeadingRow, 0, 13);
    int row = FirstRow;
    for (const ExportRow &r : rows) {
        if (!r.job) {
            book.setTitle(row++, ColA, ColJ, r.caption);
            continue;
        }
        const TListJob &j = *r.job;
        // Both addresses need stops 0 and 1. The row is not advanced, so a skipped job leaves no
        // gap.
        if (j.stops.size() < 2)
            continue;
        const int col = WriteJobFields(book, row, 1, j, true);
        book.setText(row, col, Stamp(j.time_a, "yyyy-MM-dd"));
        book.setText(row, col + 1, Stamp(j.time_a, "HH:mm:ss"));
        ++row;
    }
    // The sums start at row 2, above the headings, as the panel has always written them.
    for (int col : {ColPcs, ColCWeight, ColDWeight}) {
        // row is now the index of the free row under the data, and the same figure counted from 1
        // names the last data row. Two jobs fill indexes 3 and 4, row is 5, and the sheet's sixth
        // row gets =SUM(J2:J5) in column J. SUM passes over text, so headings inside the range add
        // nothing.
        const QString letter = platform::Workbook::columnName(col);
        book.setFormula(row, col, QStringLiteral("=SUM(") + letter + QStringLiteral("2:") + letter + QString::number(row) + QLatin1Char(')'));
    }
    book.fitColumns();
}

void WriteUnallocatedSheet(platform::Workbook &book, const QString &title, const std::vector<const TListJob *> &unallocated,
                           const std::vector<const TListJob *> &allocated,
                           const std::function<QString(int drno)> &driverText)
{
    book.setTitle(0, ColA, ColJ, title);
    WriteHeadings(book, 0,
                  {QStringLiteral("Driver"), QStringLiteral("Job No"), QStringLiteral("Customer"), QStringLiteral("Reference"),
                   QStringLiteral("Reference 2"), QStringLiteral("From Address"), QStringLiteral("To Address"),
                   QStringLiteral("Service"), QStringLiteral("Pcs"), QStringLiteral("cWeight"), QStringLiteral("dWeight"),
                   QStringLiteral("Allocated Date"), QStringLiteral("Allocated Time"), QStringLiteral("Arrive Pickup"),
                   QStringLiteral("Picked Up"), QStringLiteral("Arrive Delivery"), QStringLiteral("Delivered")});
    book.setBold(HeadingRow, 0, 12);
    int row = FirstRow;
    for (const TListJob *j : unallocated) {
        if (!j || j->stops.size() < 2)
            continue;
        WriteJobFields(book, row, 1, *j, false);
        if (j->time_a.isValid()) {
            book.setText(row, 11, Stamp(j->time_a, "yyyy-MM-dd"));
            book.setText(row, 12, Stamp(j->time_a, "HH:mm:ss"));
        }
        WriteStopTimes(book, row, j->stops[0], j->stops[1]);
        ++row;
    }
    for (const TListJob *j : allocated) {
        if (!j || j->stops.size() < 2)
            continue;
        book.setText(row, 0, driverText ? driverText(j->drno) : QString());
        WriteJobFields(book, row, 1, *j, false);
        book.setText(row, 11, Stamp(j->time_a, "yyyy-MM-dd"));
        book.setText(row, 12, Stamp(j->time_a, "HH:mm:ss"));
        // A job of several legs: its second stop's address, its last stop's times.
        WriteStopTimes(book, row, j->stops[0], j->stops.back());
        row += 2;
    }
    book.fitColumns();
}

QString UnallocatedTitle(const QDateTime &now, const QDate &picked)
{
    return QStringLiteral("Jobs In Despatch As At ") + ZELPrintDateTime(now, false) + QStringLiteral(" For ")
           + ZELPrintDate(picked);
}

// With today the 10th, picking the 10th or the 5th takes work ready on the 8th and work with no
// ready day, but not work ready on the 12th. Picking the 12th takes only work ready on the 12th,
// because the test for a future day comes before the wider one in the last line.
bool OnPickedDay(const QDate &ready, const QDate &picked, const QDate &today)
{
    if (ready == picked)
        return true;
    if (picked > today)
        return false;
    return !ready.isValid() || ready <= today;
}

std::vector<const TListJob *> AllocatedWorkOfDay(const std::vector<const TListJob *> &active, const QDate &picked,
                                                 const QDate &today, const std::function<bool(int drno)> &driverKnown,
                                                 const QDateTime &now)
{
    std::vector<allocated::Item> items;
    for (const TListJob *j : active) {
        // The null test has to stay first, and driverKnown is asked only about a non-zero driver
        // number. A job without a valid allocation time is left out, so the date and time cells of
        // this list have something to show.
        if (j && j->drno != 0 && driverKnown(j->drno) && j->time_a.isValid() && OnPickedDay(j->time.date(), picked, today))
            items.push_back(allocated::MakeItem(j, now));
    }
    // A stable sort keeps jobs that compare equal by driver in the order they had in active.
    std::stable_sort(items.begin(), items.end(),
                     [](const allocated::Item &a, const allocated::Item &b) { return allocated::CompareDriverNumber(a, b) < 0; });
    // The result holds the same pointers as active, not copies, so the jobs must outlive it.
    std::vector<const TListJob *> out;
    for (const allocated::Item &it : items)
        out.push_back(it.job);
    return out;
}

bool SaveAndOpen(platform::Workbook &book, const QString &baseName)
{
    const QString path = platform::Shell::savedFileName(baseName + QStringLiteral(".xlsx"));
    QString error;
    if (!book.save(path, &error)) {
        platform::Dialogs::error(QStringLiteral("The spreadsheet could not be written.\r") + error);
        return false;
    }
    // How the opening went does not reach the caller: true says only that the save worked.
    platform::Shell::openSaved(path);
    return true;
}

}
