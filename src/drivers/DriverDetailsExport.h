#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {
class Workbook;
}

// The driver details window's "Export Excel": a page's list copied into a
// new spreadsheet, the title across the columns of row 1, the headings in
// row 2 and the rows from row 3, each cell as if its text had been typed.
namespace driverexport {

enum class Kind { Messages, CompletedWork, Paperwork, GpsHistory };

struct Sheet {
    QString title;
    QStringList headings;
    std::vector<QStringList> rows;
    std::vector<bool> redRows; // the GPS export's stop rows, in bold red
};

// "Driver Messages for Driver " and the others, with the header's despatch
// number and name and the date ("dd MMM yyyy", month first under the US option).
QString Title(Kind kind, const QString &despatchNo, const QString &driverName, const QDate &date, bool usa);
QStringList Headings(Kind kind);

void WriteSheet(platform::Workbook &book, Kind kind, const Sheet &sheet, bool usa);

// Writes the sheet into a new file and opens it with the desktop's program;
// a failure is shown to the despatcher.
bool Export(Kind kind, const Sheet &sheet, bool usa);

}
