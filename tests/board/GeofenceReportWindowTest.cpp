/*
 * Drives the geofence report window against a server seeded with one day's visits: pick a date,
 * run, then export. The window keeps the visits in items and shows them through model, which holds
 * one empty row when items is empty. Exported workbooks are real files, caught on their way to the
 * desktop, read back and removed when the test ends. A last test checks the hooks that lead to the
 * geofence windows.
 */
#include "GeofenceFixture.h"

#include "board/Frames/HeadingHooks.h"
#include "board/geofence/GeofenceInstall.h"
#include "board/geofence/GeofenceReportModel.h"
#include "board/geofence/TFGeofenceReport.h"
#include "devserver/GeofenceReportServer.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "platform/Shell.h"
#include "support/TestClock.h"
#include "support/XlsxReader.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QUrl>

using corvane::test::dialogs;

namespace {

// Reads through the model's display data, as a view does; a cell without data gives an empty
// string.
QStringList RowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.index(row, c).data().toString();
    return out;
}

QStringList Headings(const QAbstractItemModel &m)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

}

class GeofenceReportWindowTest : public GeofenceFixture {
protected:
    void SetUp() override
    {
        GeofenceFixture::SetUp();
        // The base SetUp has the server listening by now; this adds the visits of Day and the
        // handler that answers for them.
        visits.seed(Day);
        visits.install(server);
    }
    void TearDown() override
    {
        // The opener set by exportSheet refers to a local string of that method, so none is left
        // set after the test.
        platform::Shell::setOpener(nullptr);
        for (const QString &path : std::as_const(exported))
            QFile::remove(path);
        GeofenceFixture::TearDown();
    }
    // Exports the report and reads back the workbook the desktop was asked to open.
    corvane::test::XlsxSheet exportSheet(TFGeofenceReport &report)
    {
        QString opened;
        // Stands in for the desktop: it notes the path and returns true, as if the file had been
        // opened, so no spreadsheet program starts.
        platform::Shell::setOpener([&opened](const QUrl &url) {
            opened = url.toLocalFile();
            return true;
        });
        report.exportBtnClick();
        // Kept so that TearDown can remove the file.
        exported << opened;
        EXPECT_TRUE(report.exportBtn->isEnabled());
        return corvane::test::readXlsx(opened);
    }
    const QDate Day{2021, 1, 7};
    devserver::GeofenceReportServer visits;
    QStringList exported;
};

TEST_F(GeofenceReportWindowTest, RunShowsTheDaysVisits)
{
    // With the clock fixed, the window and the test agree on today even if the run crosses
    // midnight.
    corvane::test::FixClockAt();
    TFGeofenceReport report;
    report.FormShow();
    EXPECT_EQ(report.DateTimePicker1->date(), LocalToday());
    EXPECT_EQ(report.DateTimePicker1->maximumDate(), LocalToday()) << "no later day can be picked";
    EXPECT_EQ(Headings(*report.model),
              (QStringList{"Drno", "Customer", "Location", "Arrived", "Departed", "Time on site"}));
    ASSERT_EQ(report.model->rowCount(), 1) << "one empty row before any run";
    EXPECT_EQ(RowTexts(*report.model, 0), QStringList(6, QString()));

    report.DateTimePicker1->setDate(Day);
    report.Button1Click();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_TRUE(report.Button1->isEnabled());
    // The run replaces the empty row with the four visits; it does not add to it.
    ASSERT_EQ(report.model->rowCount(), 4);
    EXPECT_EQ(RowTexts(*report.model, 1), (QStringList{"7", "GLOBEX", "Globex Head Office", "08:10", "09:25", "1:15"}));
    EXPECT_EQ(RowTexts(*report.model, 3), (QStringList{"21", "WAYNE", "Wayne Freight", "11:30", "", "0:00"}))
        << "still on site: no departure";

    // The four visits shown must go when a later run finds none. items is then empty while the
    // model still has its one blank row, so the two counts differ.
    report.DateTimePicker1->setDate(Day.addDays(1));
    report.Button1Click();
    EXPECT_TRUE(report.items.isEmpty());
    ASSERT_EQ(report.model->rowCount(), 1) << "a day without visits shows one empty row";
    EXPECT_EQ(RowTexts(*report.model, 0), QStringList(6, QString()));
}

TEST_F(GeofenceReportWindowTest, ServerFailuresLeaveAnEmptyList)
{
    // Three ways to fail: an answer marked FAILED, an answer with the wrong root element, and no
    // answer at all. The FAILED answer carries a visit, so a reader that ignored STATUS would show
    // one row. The first two share a message because the server did answer.
    const std::pair<devserver::Handler, const char *> failures[] = {
        {[](const devserver::Request &) {
             return devserver::Reply::zel(QStringLiteral("<geofence STATUS=\"FAILED\"><v drno=\"1\"/></geofence>"));
         },
         "There was an error getting the data from the server"},
        {[](const devserver::Request &) { return devserver::Reply::zel(QStringLiteral("<other STATUS=\"SUCCESS\"/>")); },
         "There was an error getting the data from the server"},
        {[](const devserver::Request &) { return devserver::Reply::hangUp(); },
         "Data was not received from the server in time"},
    };
    for (const auto &[handler, message] : failures) {
        TFGeofenceReport report;
        report.FormShow();
        report.DateTimePicker1->setDate(Day);
        report.Button1Click();
        // A good run comes first so that there are four visits to lose; otherwise the empty list
        // below would prove nothing.
        ASSERT_EQ(report.items.size(), 4);
        dialogs().clear();
        // Takes the place of the visits handler for the same request.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("geofence"), handler);
        report.Button1Click();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QString::fromLatin1(message)});
        EXPECT_TRUE(report.items.isEmpty()) << message;
        EXPECT_EQ(report.model->rowCount(), 1) << message;
        EXPECT_TRUE(report.Button1->isEnabled()) << message;
        // Puts the good handler back, since the next turn begins with a run that must succeed.
        visits.install(server);
    }
}

TEST_F(GeofenceReportWindowTest, ExportWritesTitleHeadingsAndVisits)
{
    TFGeofenceReport report;
    report.FormShow();
    report.DateTimePicker1->setDate(Day);
    // No run has been made yet, so the title takes the date in the picker.
    const auto empty = exportSheet(report);
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.text("A1"), QStringLiteral("Geofence Report for 07 Jan 2021"));
    EXPECT_EQ(empty.text("F2"), QStringLiteral("Time on site"));
    EXPECT_FALSE(empty.has("A3")) << "before a run: only the title and the headings";

    report.Button1Click();
    // Moves the picker to 4 January after the run. The title must still say 7 January, the day
    // whose visits are listed.
    report.DateTimePicker1->setDate(Day.addDays(-3));
    __global_usa = true;
    const auto sheet = exportSheet(report);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text("A1"), QStringLiteral("Geofence Report for Jan 07 2021")) << "the day of the run, US order";
    EXPECT_EQ(sheet.merges, QStringList{"A1:F1"});
    EXPECT_EQ(sheet.cells["A1"].size, 12);
    const char *headings[] = {"Drno", "Customer", "Location", "Arrived", "Departed", "Time on site"};
    for (int c = 0; c < 6; ++c) {
        // Column letters count up from A, so c = 5 gives F2, the last heading.
        const QString ref = QChar(u'A' + c) + QStringLiteral("2");
        EXPECT_EQ(sheet.text(ref), QString::fromLatin1(headings[c]));
        EXPECT_TRUE(sheet.cells[ref].bold) << ref.toStdString();
    }
    const char *rows[][6] = {
        {"12", "ACME", "Acme Warehouse", "07:05", "07:40", "0:35"},
        {"7", "GLOBEX", "Globex Head Office", "08:10", "09:25", "1:15"},
        {"12", "STARK", "Stark Loading Bay", "10:02", "10:07", "0:05"},
        {"21", "WAYNE", "Wayne Freight", "11:30", "", "0:00"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            // Row 1 holds the title and row 2 the headings, so visit r is on row r + 3. The fourth
            // visit is on row 6 and row 7 must be empty.
            const QString ref = QChar(u'A' + c) + QString::number(r + 3);
            EXPECT_EQ(sheet.text(ref), QString::fromLatin1(rows[r][c])) << ref.toStdString();
        }
    EXPECT_FALSE(sheet.has("A7"));
    EXPECT_GT(sheet.widths.value(3), sheet.widths.value(1)) << "columns fitted to their contents";
}

TEST(GeofenceInstall, TheHeadingBarsGeofencingItemsOpenTheirWindows)
{
    // Reset first so that hooks set earlier cannot satisfy the checks, and again at the end so
    // that none stay behind.
    ResetHeadingHooks();
    InstallGeofenceWindows();
    // Checks that both hooks are set; neither is called, so no window opens here.
    EXPECT_TRUE(headingHooks().RunGeofenceReport);
    EXPECT_TRUE(headingHooks().RunGeofenceMaintenance);
    ResetHeadingHooks();
}
