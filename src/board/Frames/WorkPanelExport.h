#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class TListJob;
class TdriverDetails;

namespace platform {
class Workbook;
}

// The "Export to Excel" of the two work panels: their work written into a
// new spreadsheet that the desktop opens for the despatcher.
namespace workexport {

// A row of the allocated grid as exported: a group caption or a job.
struct ExportRow {
    QString caption;              // a group row's caption
    const TListJob *job = nullptr; // null for a group row
};

// The allocated panel's sheet: the driver line as title, the headings, one
// row per job of two stops or more, a bold merged row per group, and sums of
// pieces and weights under the rows.
void WriteAllocatedSheet(platform::Workbook &book, const QString &title, const std::vector<ExportRow> &rows);

// The unallocated panel's sheet: the unallocated jobs shown, then the
// allocated work of the day (already chosen and ordered) each followed by an
// empty row, with the times of each job's stops. driverText gives the
// "Driver" cell of a driver's job.
void WriteUnallocatedSheet(platform::Workbook &book, const QString &title, const std::vector<const TListJob *> &unallocated,
                           const std::vector<const TListJob *> &allocated,
                           const std::function<QString(int drno)> &driverText);

// The title of the unallocated sheet at that moment for the picker's day.
QString UnallocatedTitle(const QDateTime &now, const QDate &picked);

// The day test of the allocated work in the unallocated export: the picker's
// day itself, or with the picker on today or before, any work up to today.
bool OnPickedDay(const QDate &ready, const QDate &picked, const QDate &today);

// The allocated work of the unallocated export: jobs of a known driver,
// allocated, of the picked day, ordered by driver as the driver groups are.
std::vector<const TListJob *> AllocatedWorkOfDay(const std::vector<const TListJob *> &active, const QDate &picked,
                                                 const QDate &today, const std::function<bool(int drno)> &driverKnown,
                                                 const QDateTime &now);

// Saves the sheet as a new file and has the desktop open it; false when it
// could not be saved. A failure either way is shown to the despatcher, the
// opening's when the opener has answered.
bool SaveAndOpen(platform::Workbook &book, const QString &baseName);

}
