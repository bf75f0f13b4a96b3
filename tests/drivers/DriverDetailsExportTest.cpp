/*
 * Checks the driver exports by writing each sheet to a real workbook, saving it and reading the
 * cells back, so values, types and styles are judged as they stand in the file. A test fills a
 * Sheet with title, headings and rows, and ExportedSheet does the round trip. Row 1 holds the
 * title, row 2 the headings, and the data starts at row 3.
 */
#include "drivers/DriverDetailsExport.h"
#include "platform/Workbook.h"
#include "support/XlsxReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using corvane::test::XlsxSheet;

namespace {

// The workbook lives in a temporary folder that is removed on return, after readXlsx has produced
// the result. The save is checked with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
XlsxSheet ExportedSheet(driverexport::Kind kind, const driverexport::Sheet &sheet, bool usa = false)
{
    QTemporaryDir dir;
    platform::Workbook book;
    driverexport::WriteSheet(book, kind, sheet, usa);
    const QString path = dir.filePath("export.xlsx");
    EXPECT_TRUE(book.save(path));
    return corvane::test::readXlsx(path);
}

}

TEST(DriverDetailsExport, TitlesOfTheFourExports)
{
    const QDate day(2026, 3, 1);
    // One space parts the number from the name and three part the name from the date. The last
    // argument puts the month first, as in the next check.
    EXPECT_EQ(driverexport::Title(driverexport::Kind::Messages, "12 BRV", "Ann Lee", day, false),
              "Driver Messages for Driver 12 BRV Ann Lee   01 Mar 2026");
    EXPECT_EQ(driverexport::Title(driverexport::Kind::CompletedWork, "12", "Ann", day, true),
              "Completed Jobs for Driver 12 Ann   Mar 01 2026");
    // 27 is the length of the expected prefix with its trailing space, so only the wording before
    // the driver's number is compared.
    EXPECT_EQ(driverexport::Title(driverexport::Kind::Paperwork, "12", "Ann", day, false).left(27), "Check Paperwork for Driver ");
    EXPECT_EQ(driverexport::Title(driverexport::Kind::GpsHistory, "12", "Ann", day, false).left(24), "Driver Audit for Driver ");
}

TEST(DriverDetailsExport, AnEmptyListGivesTheTitleAndHeadingsOnly)
{
    driverexport::Sheet sheet;
    sheet.title = QStringLiteral("Check Paperwork for Driver 12 Ann   01 Mar 2026");
    sheet.headings = driverexport::Headings(driverexport::Kind::Paperwork);
    const XlsxSheet x = ExportedSheet(driverexport::Kind::Paperwork, sheet);
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.text("A1"), sheet.title);
    EXPECT_TRUE(x.cells["A1"].bold);
    EXPECT_EQ(x.cells["A1"].size, 12);
    EXPECT_EQ(x.cells["A1"].align, "center");
    // The title is merged across as many columns as there are headings: eight here, A to H, and
    // twelve, A to L, for completed work.
    EXPECT_EQ(x.merges, QStringList({"A1:H1"}));
    EXPECT_EQ(x.text("A2"), "Job No");
    EXPECT_EQ(x.text("H2"), "Completed");
    EXPECT_TRUE(x.cells["H2"].bold);
    EXPECT_FALSE(x.has("A3"));
}

TEST(DriverDetailsExport, CellsReadAsIfTyped)
{
    driverexport::Sheet sheet;
    sheet.headings = driverexport::Headings(driverexport::Kind::Messages);
    sheet.title = QStringLiteral("Driver Messages for Driver 12 Ann   01 Mar 2026");
    sheet.rows.push_back({"09:15:30", "Dr Query", "anna", "1234", "7/1/21", "  Where to?  "});
    const XlsxSheet x = ExportedSheet(driverexport::Kind::Messages, sheet);
    EXPECT_TRUE(x.cells["A3"].number);
    // A time is stored as a fraction of a day: 09:15:30 is 33330 seconds, and 33330 / 86400 is
    // about 0.385764. The tolerance is far below one second, which is about 0.0000116.
    EXPECT_NEAR(x.text("A3").toDouble(), (9 * 3600 + 15 * 60 + 30) / 86400.0, 1e-9);
    EXPECT_EQ(x.cells["A3"].numberFormat, "h:mm:ss");
    EXPECT_EQ(x.cells["A3"].align, "left");
    EXPECT_EQ(x.text("B3"), "Dr Query");
    EXPECT_FALSE(x.cells["B3"].number);
    EXPECT_TRUE(x.cells["D3"].number);
    EXPECT_EQ(x.text("D3"), "1234");
    EXPECT_TRUE(x.cells["E3"].number); // a date: 7 January 2021
    // Dates are stored as days counted from 30 December 1899, which makes this one 44203. The day
    // is read first; month first would give 1 July.
    EXPECT_EQ(x.text("E3"), QString::number(QDate(1899, 12, 30).daysTo(QDate(2021, 1, 7))));
    EXPECT_EQ(x.text("F3"), "Where to?");
}

TEST(DriverDetailsExport, CompletedWorkKeepsItsQuantitiesAndTimesAsText)
{
    driverexport::Sheet sheet;
    sheet.headings = driverexport::Headings(driverexport::Kind::CompletedWork);
    sheet.title = QStringLiteral("Completed Jobs for Driver 12 Ann   01 Mar 2026");
    sheet.rows.push_back({"1234", "Acme", "Dock", "RYDE", "Bob", "PARRAMATTA", "STD f", "1:30", "09:00", "09:05", "09:15", "10/3 10:05"});
    const XlsxSheet x = ExportedSheet(driverexport::Kind::CompletedWork, sheet);
    EXPECT_TRUE(x.cells["A3"].number);
    // In the messages export such text would turn into a time; here it must stay as written, while
    // the job number in column A still becomes a number.
    EXPECT_EQ(x.text("H3"), "1:30");
    EXPECT_FALSE(x.cells["H3"].number);
    EXPECT_EQ(x.text("I3"), "09:00");
    EXPECT_FALSE(x.cells["L3"].number);
    EXPECT_EQ(x.text("L3"), "10/3 10:05");
    EXPECT_EQ(x.merges, QStringList({"A1:L1"}));
}

TEST(DriverDetailsExport, TheGpsExportMarksStopsInBoldRed)
{
    driverexport::Sheet sheet;
    sheet.headings = driverexport::Headings(driverexport::Kind::GpsHistory);
    sheet.title = QStringLiteral("Driver Audit for Driver 12 Ann   01 Mar 2026");
    // The selected rows 2 and 5 of the list, the second at a stop.
    sheet.rows.push_back({"09:00:00", "-33.800000", "151.200000", "40", "North", "RYDE"});
    sheet.rows.push_back({"09:20:00", "-33.810000", "151.210000", "", "", "1 High St, RYDE"});
    // Runs parallel to rows: entry 0 is sheet row 3 and entry 1 is row 4. The other tests leave it
    // empty, and their rows are still written.
    sheet.redRows = {false, true};
    const XlsxSheet x = ExportedSheet(driverexport::Kind::GpsHistory, sheet);
    EXPECT_FALSE(x.cells["A3"].bold);
    EXPECT_TRUE(x.cells["B3"].number);
    EXPECT_EQ(x.text("F4"), "1 High St, RYDE");
    for (const char *cell : {"A4", "B4", "F4"}) {
        EXPECT_TRUE(x.cells[cell].bold) << cell;
        // The colour is written as alpha, red, green, blue, so this is opaque red.
        EXPECT_EQ(x.cells[cell].fontColour, "FFFF0000") << cell;
    }
    // The red style must add to the cell's own formatting, not replace it: the time stays left
    // aligned.
    EXPECT_TRUE(x.cells["A4"].align == "left");
    EXPECT_FALSE(x.has("A5"));
}
