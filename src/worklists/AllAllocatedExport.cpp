#include "worklists/AllAllocatedExport.h"

#include "jobs/TListJob.h"
#include "platform/Workbook.h"
#include "worklists/AllAllocatedRules.h"

namespace allalloc {

namespace {

// The sheet's columns from 0 (A) and its rows from 0 (row 1).
enum { AaeColA = 0, AaeColJob = 1, AaeColPcs = 7, AaeColJ = 9 };
constexpr int AaeHeadingRow = 2;
constexpr int AaeFirstRow = 3;

// A stop of the job as suburb, name and address; a job without its stop
// list gives its own pickup or delivery.
QString AaeStop(const TListJob &j, size_t n)
{
    if (n < j.stops.size())
        return ExportStopText(j.stops[n].sub, j.stops[n].name, j.stops[n].addr);
    return n == 0 ? ExportStopText(j.fromsub, j.fname, j.faddr) : ExportStopText(j.tosub, j.tname, j.taddr);
}

}

void WriteAllAllocatedSheet(platform::Workbook &book, const std::vector<workexport::ExportRow> &rows)
{
    book.setTitle(0, AaeColA, AaeColJ, QStringLiteral("Allocated Work"));
    const char *const headings[] = {"Job No",      "Customer", "Reference", "From Address", "To Address",
                                    "Service",     "Pcs",      "cWeight",   "dWeight"};
    int col = AaeColJob;
    for (const char *h : headings)
        book.setText(AaeHeadingRow, col++, QString::fromLatin1(h));
    book.setBold(AaeHeadingRow, AaeColA, AaeColJ);
    int row = AaeFirstRow;
    for (const workexport::ExportRow &r : rows) {
        if (!r.job) {
            book.setTitle(row++, AaeColA, AaeColJ, r.caption);
            continue;
        }
        const TListJob &j = *r.job;
        book.setNumber(row, 1, j.book);
        book.setText(row, 2, j.client);
        book.setText(row, 3, j.cref1);
        book.setText(row, 4, AaeStop(j, 0));
        book.setText(row, 5, AaeStop(j, 1));
        book.setText(row, 6, j.rate);
        book.setNumber(row, 7, j.pcs);
        book.setNumber(row, 8, j.wgt);
        book.setNumber(row, 9, j.dwgt / 1000);
        ++row;
    }
    // The sums start at row 2, above the headings, as the export has always written them.
    for (int c = AaeColPcs; c <= AaeColJ; ++c) {
        const QString letter = platform::Workbook::columnName(c);
        book.setFormula(row, c, QStringLiteral("=SUM(") + letter + QStringLiteral("2:") + letter + QString::number(row)
                                    + QLatin1Char(')'));
    }
    book.fitColumns();
}

}
