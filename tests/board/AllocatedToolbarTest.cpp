// The allocated panel's options, filter and totals, its print and SMS
// buttons and the spreadsheet exports of the work panels.
#include "board/AllocatedJobs.h"
#include "board/DespatchBoardFixture.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"

#include "board/ColourBox.h"
#include "board/DriverServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedPrint.h"
#include "board/Frames/AllocatedTotals.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/WorkPanelExport.h"
#include "board/ManifestServices.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevServer.h"
#include "devserver/PrintServer.h"
#include "devserver/RefDataServer.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using corvane::test::Job;
using corvane::test::Today;

using corvane::test::readXlsx;
using corvane::test::waitFor;

// Builds a stop from the three texts the exports print as one address, "NEWTOWN, Shop, 1 King St".
// The null QDateTime leaves the stop without a time; tests that need stop times set the fields
// afterwards.
TListJobStop Stop(const char *sub, const char *name, const char *addr)
{
    return TListJobStop(0, QString::fromLatin1(sub), QString::fromLatin1(name), QString::fromLatin1(addr), 2000, 0,
                        QDateTime(), 0, 0, 0);
}

// The result borrows from the given vector and owns nothing, so that vector must outlive it and
// must not grow or shrink meanwhile. Keep the jobs in a named variable, as the tests here do.
std::vector<const TListJob *> Pointers(const std::vector<TListJob> &jobs)
{
    std::vector<const TListJob *> out;
    for (const TListJob &j : jobs)
        out.push_back(&j);
    return out;
}

// Reduces jobs to their book numbers in the given order, so one comparison checks both which jobs
// were chosen and how they were sorted.
QList<int> Books(const std::vector<TListJob> &jobs)
{
    QList<int> out;
    for (const TListJob &j : jobs)
        out << j.book;
    return out;
}

// ---- rules --------------------------------------------------------------------------------------

TEST(AllocatedToolbarRules, TotalsAndRowHeights)
{
    corvane::test::FixClockAt();
    TListJob plain = Job(1), boxed = Job(2), onBoard = Job(3), delivered = Job(4);
    // Each job stands for one rule. Without the box job the sums are 10 + 5 + 7 = 22 for weight
    // and 2 + 1 + 3 = 6 for pieces; with it they become 122 and 26.
    plain.wgt = 10, plain.pcs = 2, plain.dwgt = 1500;
    boxed.wgt = 100, boxed.pcs = 20, boxed.dwgt = 50000, boxed.boxstat = QStringLiteral("b");
    onBoard.wgt = 5, onBoard.pcs = 1, onBoard.dwgt = 2600, onBoard.time_p = Today(9, 30);
    delivered.wgt = 7, delivered.pcs = 3, delivered.dwgt = 900, delivered.time_p = Today(9, 10),
    delivered.time_c = Today(9, 50);
    const std::vector<TListJob> jobs{plain, boxed, onBoard, delivered};
    // The on-board figure counts work that is picked up but not completed. That is the 2600 grams
    // of the third job, cut to 2; if the delivered job's 900 counted too, 3500 would give 3.
    struct Case {
        const char *what;
        bool countBoxJobs;
        int weight, pieces, dead, onBoardDead;
    };
    const Case cases[] = {
        // Dead weights are summed in grams, then whole kilograms: 1500 + 2600 + 900 = 5000.
        {"the heading leaves box jobs out", false, 22, 6, 5, 2},
        {"the totals click counts them", true, 122, 26, 55, 2},
    };
    for (const Case &c : cases) {
        std::vector<const TListJob *> rows = Pointers(jobs);
        // A row without a job must be passed over. The expected sums are the same as for the four
        // jobs alone, so a null pointer may neither crash nor count.
        rows.push_back(nullptr);
        const allocated::Totals t = allocated::SumTotals(rows, c.countBoxJobs);
        EXPECT_EQ(t.weight, c.weight) << c.what;
        EXPECT_EQ(t.pieces, c.pieces) << c.what;
        EXPECT_EQ(t.deadWeight, c.dead) << c.what;
        EXPECT_EQ(t.deadWeightOnBoard, c.onBoardDead) << c.what;
    }
    // The heights follow no single simple rule: 7, 12 and 20 give twice the size less one, but 9
    // gives 18, which is exactly twice. Replacing the function with 2 * size - 1 would fail on 9.
    for (const auto &[size, height] : {std::pair{9, 18}, {7, 13}, {20, 39}, {12, 23}})
        EXPECT_EQ(allocated::DetailRowHeight(size), height) << size;
}

TEST(AllocatedToolbarRules, PrintRequestElements)
{
    corvane::test::FixClockAt();
    // Job 13 has driver 0, and PrintedJobs must drop it whatever the flag. Of the two allocated
    // jobs just 11 has a pickup time, so it alone is left once the flag asks for picked-up work.
    TListJob a = Job(11), b = Job(12), unallocated = Job(13, 0);
    a.pcs = 3, a.time_p = Today(9, 20);
    b.pcs = 5;
    const std::vector<TListJob> rows{a, b, unallocated};
    EXPECT_EQ(Books(allocated::PrintedJobs(Pointers(rows), false)), (QList<int>{11, 12}));
    EXPECT_EQ(Books(allocated::PrintedJobs(Pointers(rows), true)), (QList<int>{11})) << "picked-up jobs only";

    const QString day = QString::number(a.bday);
    struct Case {
        const char *what;
        bool labels, perPiece;
        QString expected;
    };
    // The expected strings fix the attribute order as well as the values. Copies come from each
    // job's pieces, 3 and 5, and appear where both flags are set; the last case shows that the
    // per-piece flag has no effect on connotes.
    const Case cases[] = {
        {"labels, one per piece", true, true,
         "<zel><job command=\"printconnote\" printtype=\"label\" book=\"11\" bday=\"" + day
             + "\" copies=\"3\" printer=\"Laser &amp; Co\"/><job command=\"printconnote\" printtype=\"label\" "
               "book=\"12\" bday=\""
             + day + "\" copies=\"5\" printer=\"Laser &amp; Co\"/></zel>"},
        {"labels", true, false,
         "<zel><job command=\"printconnote\" printtype=\"label\" book=\"11\" bday=\"" + day
             + "\" printer=\"Laser &amp; Co\"/><job command=\"printconnote\" printtype=\"label\" book=\"12\" bday=\""
             + day + "\" printer=\"Laser &amp; Co\"/></zel>"},
        {"connotes carry neither type nor copies", false, true,
         "<zel><job command=\"printconnote\" book=\"11\" bday=\"" + day
             + "\" printer=\"Laser &amp; Co\"/><job command=\"printconnote\" book=\"12\" bday=\"" + day
             + "\" printer=\"Laser &amp; Co\"/></zel>"},
    };
    for (const Case &c : cases) {
        pugi::xml_document doc;
        // The printer name holds an ampersand to show that it is written as an XML attribute value
        // and so comes out as &amp; in the text.
        allocated::AddPrintElements(doc.append_child("zel"), {a, b}, QStringLiteral("Laser & Co"), c.labels, c.perPiece);
        std::ostringstream out;
        // Raw format writes no indentation or line breaks, which lets the output be compared as
        // one exact string.
        doc.document_element().print(out, "", pugi::format_raw);
        EXPECT_EQ(out.str(), c.expected.toStdString()) << c.what;
    }
}

TEST(AllocatedToolbarRules, JobsSplitByDriverInOrderOfTheirFirstJob)
{
    corvane::test::FixClockAt();
    // The drivers come as 8, 7, 8, 9, 7. Groups must follow first appearance, 8 then 7 then 9, so
    // a map sorted by driver number would fail here. Within a group the jobs keep their input
    // order.
    const std::vector<TListJob> jobs{Job(1, 8), Job(2, 7), Job(3, 8), Job(4, 9), Job(5, 7)};
    const auto groups = allocated::JobsByDriver(jobs);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, 8);
    EXPECT_EQ(Books(groups[0].second), (QList<int>{1, 3}));
    EXPECT_EQ(groups[1].first, 7);
    EXPECT_EQ(Books(groups[1].second), (QList<int>{2, 5}));
    EXPECT_EQ(groups[2].first, 9);
    EXPECT_TRUE(allocated::JobsByDriver({}).empty());
}

// ---- spreadsheets -------------------------------------------------------------------------------

class WorkPanelExportTest : public ::testing::Test {
protected:
    // Today's jobs, whatever the hour the test runs at.
    void SetUp() override { corvane::test::FixClockAt(); }

    // Saves the workbook and reads the file back, so the tests check what really reaches the disk.
    // The path is the same each time: a second call in one test replaces the first file, whose
    // contents have been read by then. The save is checked with EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    corvane::test::XlsxSheet written(platform::Workbook &book)
    {
        const QString path = dir.filePath(QStringLiteral("export.xlsx"));
        EXPECT_TRUE(book.save(path));
        return readXlsx(path);
    }
    // Rows are numbered from one as in the spreadsheet, columns from zero, and both ends are
    // included: row(s, 5, 1, 13) reads B5 to N5. A cell with nothing in it is expected to read as
    // empty text.
    QStringList row(const corvane::test::XlsxSheet &s, int r, int from, int to)
    {
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << s.text(platform::Workbook::columnName(c) + QString::number(r));
        return out;
    }
    // Each test gets its own fixture object and so its own directory, which is removed with its
    // contents when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(WorkPanelExportTest, AllocatedSheet)
{
    TListJob a = Job(501), b = Job(502), oneStop = Job(503);
    a.client = QStringLiteral("ACME"), a.connote = QStringLiteral("C1"), a.cref1 = QStringLiteral("R1"),
    a.cref2 = QStringLiteral("R2"), a.rate = QStringLiteral("VAN"), a.pcs = 2, a.wgt = 30, a.dwgt = 12500;
    // A fixed date and time with different digits in each place, so that a mix-up of day and month
    // or a lost leading zero shows in the two text columns.
    a.time_a = QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9));
    a.stops = {Stop("NEWTOWN", "Shop", "1 King St"), Stop("ALEXANDRIA", "Depot", "9 Bourke Rd")};
    // 999 grams is just under a kilogram and must be written as 0, not rounded up to 1. In the
    // same way the 12500 grams of the first job become 12.
    b.pcs = 1, b.wgt = 4, b.dwgt = 999;
    b.stops = {Stop("A", "B", "C"), Stop("D", "E", "F")};
    oneStop.stops = {Stop("X", "Y", "Z")};
    platform::Workbook book;
    // An entry with a name and no job is a group row; one with a job is a job row. The title takes
    // row 1 and the headings row 3, so the group lands in row 4, the jobs in 5 and 6, and the
    // totals in 7.
    workexport::WriteAllocatedSheet(book, QStringLiteral("7 Fred Smith"),
                                    {{QStringLiteral("Sydney"), nullptr}, {{}, &a}, {{}, &oneStop}, {{}, &b}});
    const auto s = written(book);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text("A1"), QStringLiteral("7 Fred Smith"));
    EXPECT_TRUE(s.cells["A1"].bold);
    EXPECT_EQ(s.cells["A1"].size, 12);
    EXPECT_EQ(row(s, 3, 0, 13),
              (QStringList{"", "Job No", "Customer", "Connote", "Reference", "Reference 2", "From Address", "To Address",
                           "Service", "Pcs", "cWeight", "dWeight", "Allocated Date", "Allocated Time"}));
    for (int c = 0; c < 14; ++c)
        EXPECT_TRUE(s.cells[platform::Workbook::columnName(c) + "3"].bold) << c;
    EXPECT_EQ(s.text("A4"), QStringLiteral("Sydney")) << "a group row";
    EXPECT_TRUE(s.cells["A4"].bold);
    // The title and the group row both span A to J. The job rows are not in the list, since
    // merging them would swallow their cells.
    EXPECT_EQ(s.merges, (QStringList{"A1:J1", "A4:J4"}));
    EXPECT_EQ(row(s, 5, 1, 13),
              (QStringList{"501", "ACME", "C1", "R1", "R2", "NEWTOWN, Shop, 1 King St", "ALEXANDRIA, Depot, 9 Bourke Rd",
                           "VAN", "2", "30", "12", "2026-03-04", "07:08:09"}));
    EXPECT_EQ(s.text("B6"), QStringLiteral("502")) << "a job of one stop takes no row";
    EXPECT_EQ(s.text("L6"), QStringLiteral("0"));
    // The sum starts at row 2, above the headings, which does no harm because SUM passes over text
    // in a range. Its end must follow the last job row, here 6.
    EXPECT_EQ(s.cells["J7"].formula, QStringLiteral("SUM(J2:J6)"));
    EXPECT_EQ(s.cells["K7"].formula, QStringLiteral("SUM(K2:K6)"));
    EXPECT_EQ(s.cells["L7"].formula, QStringLiteral("SUM(L2:L6)"));
    // The total cells carry a computed value beside the formula, for programs that read without
    // calculating. The dead weight adds the whole kilograms of the rows, 12 + 0 = 12; adding grams
    // first, 12500 + 999, would give 13 and disagree with the column.
    EXPECT_EQ(row(s, 7, 9, 11), (QStringList{"3", "34", "12"}));
    EXPECT_FALSE(s.widths.isEmpty()) << "columns fitted";

    // With no rows at all the totals still appear, in row 4, and the ranges still run forward,
    // from 2 to 3.
    platform::Workbook empty;
    workexport::WriteAllocatedSheet(empty, QString(), {});
    const auto e = written(empty);
    EXPECT_EQ(e.cells["J4"].formula, QStringLiteral("SUM(J2:J3)")) << "totals directly under the headings";
    EXPECT_EQ(e.cells["L4"].formula, QStringLiteral("SUM(L2:L3)"));
}

TEST_F(WorkPanelExportTest, UnallocatedSheet)
{
    TListJob waiting = Job(601, 0), legs = Job(602, 7);
    // A null allocation time must leave both the date and the time column blank instead of
    // printing a made-up or invalid date.
    waiting.time_a = QDateTime();
    waiting.stops = {Stop("A", "B", "C"), Stop("D", "E", "F")};
    waiting.stops[0].time_ap = QDateTime(QDate(2026, 3, 4), QTime(8, 0));
    // Three stops tell the second stop from the last one. The To Address column shows the second,
    // S, T, U, while the delivery columns take their times from the third.
    legs.stops = {Stop("P", "Q", "R"), Stop("S", "T", "U"), Stop("LAST", "V", "W")};
    legs.time_a = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
    legs.stops[0].time_p = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 1));
    // This time sits on the middle stop and must not reach the sheet: the Delivered column of row
    // 5 is expected empty, because the last stop has no such time.
    legs.stops[1].time_ld = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    legs.stops[2].time_ad = QDateTime(QDate(2026, 3, 4), QTime(11, 0));
    platform::Workbook book;
    // The allocated job is passed twice so that the spacing between two allocated rows can be
    // seen: rows 5 and 7, with row 6 blank between them.
    workexport::WriteUnallocatedSheet(book, QStringLiteral("Jobs In Despatch"), {&waiting}, {&legs, &legs},
                                      [](int drno) { return QStringLiteral("D%1 Fred").arg(drno); });
    const auto s = written(book);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(row(s, 3, 0, 16),
              (QStringList{"Driver", "Job No", "Customer", "Reference", "Reference 2", "From Address", "To Address",
                           "Service", "Pcs", "cWeight", "dWeight", "Allocated Date", "Allocated Time", "Arrive Pickup",
                           "Picked Up", "Arrive Delivery", "Delivered"}));
    // Bold ends at column M, the allocated time; the four stop time headings from N on are plain.
    EXPECT_TRUE(s.cells["M3"].bold);
    EXPECT_FALSE(s.cells["N3"].bold);
    EXPECT_EQ(row(s, 4, 0, 2), (QStringList{"", "601", ""}));
    EXPECT_EQ(row(s, 4, 11, 16), (QStringList{"", "", "2026-03-04 08:00:00", "", "", ""})) << "only the times set";
    EXPECT_EQ(row(s, 5, 0, 1), (QStringList{"D7 Fred", "602"}));
    EXPECT_EQ(s.text("G5"), QStringLiteral("S, T, U")) << "the second stop's address";
    EXPECT_EQ(row(s, 5, 11, 16), (QStringList{"2026-03-04", "09:05:00", "", "2026-03-04 09:30:01", "2026-03-04 11:00:00", ""}))
        << "the last stop's times";
    EXPECT_TRUE(row(s, 6, 0, 16).join(QString()).isEmpty()) << "an empty row after each allocated job";
    EXPECT_EQ(s.text("B7"), QStringLiteral("602"));
}

TEST_F(WorkPanelExportTest, AllocatedWorkOfTheDayByDriver)
{
    const QDate today = LocalToday();
    // Both numbers are days from today: the day the job is ready and the day picked.
    struct DayCase {
        int ready, picked;
        bool expected;
    };
    // For today or an earlier picked day, work ready up to today counts, so work three days late
    // is still in. For a later day just that day's own work counts: with day 2 picked, jobs ready
    // on day 0 or day 1 are out.
    const DayCase days[] = {{0, 0, true}, {-3, 0, true}, {1, 0, false}, {2, 2, true}, {0, 2, false}, {1, 2, false},
                            {-1, -1, true}, {0, -1, true}};
    for (const DayCase &c : days)
        EXPECT_EQ(workexport::OnPickedDay(today.addDays(c.ready), today.addDays(c.picked), today), c.expected)
            << c.ready << " " << c.picked;

    // Four jobs must fall out, each for its own reason: driver 5 is refused by the callback, one
    // has no allocation time, one is ready tomorrow and one has driver 0.
    TListJob a = Job(1, 9), b = Job(2, 7), c = Job(3, 7), unknown = Job(4, 5), notAllocated = Job(5, 7),
             tomorrow = Job(6, 7), noDriver = Job(7, 0);
    // Ready at eight, this job goes ahead of the other job of driver 7 although it comes later in
    // the input. The result 3, 2, 1 therefore needs both sort keys, driver first.
    c.time = Today(8, 0);
    notAllocated.time_a = QDateTime();
    tomorrow.time = tomorrow.time.addDays(1);
    const std::vector<TListJob> active{a, b, c, unknown, notAllocated, tomorrow, noDriver};
    const auto chosen = workexport::AllocatedWorkOfDay(Pointers(active), today, today, [](int drno) { return drno != 5; },
                                                       LocalNow());
    QList<int> books;
    for (const TListJob *j : chosen)
        books << j->book;
    EXPECT_EQ(books, (QList<int>{3, 2, 1})) << "by driver, then ready time";

    // The prefix is exactly 23 characters long. Just the two ends of the title are compared; the
    // date and time between them are left unchecked.
    EXPECT_EQ(workexport::UnallocatedTitle(QDateTime(today, QTime(14, 5)), QDate(2026, 1, 7)).left(23),
              QStringLiteral("Jobs In Despatch As At "));
    EXPECT_TRUE(workexport::UnallocatedTitle(QDateTime(today, QTime(14, 5)), QDate(2026, 1, 7))
                    .endsWith(QStringLiteral(" For ") + ZELPrintDate(QDate(2026, 1, 7))));
}

// ---- the panel ----------------------------------------------------------------------------------

class AllocatedToolbarTest : public ::testing::Test, protected DespatchJobsServer {
protected:
    // The driver the panel is opened on. Driver 8 is there as well, so that tests can show that
    // another driver's work stays out.
    static constexpr int kDriver = 7;

    // Puts the global state back to a known start before the drivers are added, because the hooks
    // and the driver list are shared by all tests in the program.
    void SetUp() override
    {
        // Fixes the default locale so that dates and money formatted through it come out the same
        // on each machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetListCacheHooks();
        corvane::test::ResetBoardState();
        allocatedHooks() = AllocatedHooks{};
        corvane::test::SelectServiceAreas();
        addDriver(kDriver, QStringLiteral("Fred"), QStringLiteral("0412345678"));
        // Mary has no mobile number, which the test of the SMS button depends on.
        addDriver(8, QStringLiteral("Mary"), QString());
    }
    // Copes with whatever a test leaves behind. The panel may already be gone, and tests that
    // never called startServer have no server to stop, which is why the global link is compared
    // with the fixture's own first. The panel is detached and destroyed before the server and the
    // board state it works with.
    void TearDown() override
    {
        if (panel)
            panel->detach();
        panel.reset();
        if (FZELP == &zelp)
            stopDespatchServer();
        corvane::test::ClearBoardState();
        allocatedHooks() = AllocatedHooks{};
        QLocale::setDefault(QLocale::system());
    }

    // Adds a driver through a record as the board would read it, then sets the dispatch number and
    // the mobile directly on the details. The returned object is not owned here; tests reach the
    // same one later through dlHandler->GetDriverDetails.
    static void addDriver(int number, const QString &first, const QString &mobile)
    {
        TdriverDetails *d = corvane::test::AddVisibleDriver(
            QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%1\" dr_fname=\"%2\" dr_sname=\"Smith\"/>")
                .arg(number)
                .arg(first));
        d->despno = QString::number(number);
        d->drmobile = mobile;
    }
    // The print handlers are installed from the callback given to the server start. A failed
    // ASSERT_TRUE leaves just this helper, so the test that called it carries on with a recorded
    // failure.
    void startServer()
    {
        ASSERT_TRUE(startDespatchServer([this] { devserver::installPrintHandlers(server); }));
    }
    // Opens a panel on driver 7. The parent matters: under the main window the panel's options are
    // kept for the user, without one its changes stay its own. A panel with a parent must be reset
    // before that parent is destroyed, or Qt would delete it as a child and the unique_ptr would
    // delete it again.
    void openPanel(QWidget *parent = nullptr)
    {
        panel = std::make_unique<TFrameAllocated>(parent);
        panel->resize(1000, 400);
        panel->show();
        panel->attach(nullptr);
        panel->SelectDriver(kDriver);
    }
    // A job of today on the server, allocated to the driver, pushed to the cache.
    void serverJob(int book, int drno, const QString &extra = QString())
    {
        // The extra attributes are put in last, so that nothing in them can be taken for a
        // placeholder by a later arg call. They are raw XML and must be quoted and escaped by the
        // caller.
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" sa=\"5\" driver=\"%3\" timea=\"%4\" %5")
                            .arg(book)
                            .arg(JobDayFromDate(LocalToday()))
                            .arg(drno)
                            .arg(XMLGetStringDateTime(Today(9, 0)))
                            .arg(extra));
        // The push arrives asynchronously, so this waits until the job can be copied from the list
        // handler. Without it a test could look at the panel before the job is known at all.
        ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(book, JobDayFromDate(LocalToday())).has_value(); }));
    }
    // The despatch requests' elements, "book:attributes" after the command.
    QStringList printed() const
    {
        // Gives one bracketed text per request received, its elements split by a bar and their
        // attributes written as name=value. A request without elements gives "[]". Requests pile
        // up in the server, so a test clears them just before the action it wants to see.
        QStringList out;
        for (const auto &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            QStringList elements;
            for (pugi::xml_node e : doc.document_element().children()) {
                QStringList attrs;
                // The job day is left out because it changes with the date of the run, and the
                // expected texts are constants.
                for (pugi::xml_attribute a : e.attributes())
                    if (QLatin1String(a.name()) != QLatin1String("bday"))
                        attrs << QStringLiteral("%1=%2").arg(a.name(), QString::fromUtf8(a.value()));
                elements << attrs.join(' ');
            }
            out << QStringLiteral("[%1]").arg(elements.join(QStringLiteral(" | ")));
        }
        return out;
    }

    std::unique_ptr<TFrameAllocated> panel;
};

TEST_F(AllocatedToolbarTest, FilterOnFinishedWorkAndDays)
{
    openPanel();
    const QDate today = GetTimeNow().date();
    // Picked and ready are days from today; mobstat F marks finished work in these cases.
    struct Case {
        const char *what;
        bool hideFinished, byDate, inDriverDetails;
        int picked, ready;
        QChar mobstat;
        bool expected;
    };
    // The two filters work independently: hiding finished work needs no date filter. In the driver
    // details window the date filter is ignored even when ticked, yet finished work is still
    // hidden there.
    const Case cases[] = {
        {"finished work hidden without the date filter", true, false, false, 0, 0, 'F', false},
        {"finished work shown", false, false, false, 0, 0, 'F', true},
        {"no date filter shows future work", false, false, false, 0, 3, 'A', true},
        {"today: earlier work", false, true, false, 0, -2, 'A', true},
        {"today: future work hidden", false, true, false, 0, 1, 'A', false},
        {"a later day: that day's work", false, true, false, 2, 2, 'A', true},
        {"a later day: today's work hidden", false, true, false, 2, 0, 'A', false},
        {"the driver details window shows every day", false, true, true, 0, 5, 'A', true},
        {"finished work hidden also there", true, true, true, 0, 0, 'F', false},
    };
    for (const Case &c : cases) {
        panel->HideFinishedWork->setChecked(c.hideFinished);
        panel->ShowJobsByDate->setChecked(c.byDate);
        panel->runningInDriverDetails = c.inDriverDetails;
        panel->DateTimePicker->setDate(today.addDays(c.picked));
        TListJob j = Job(1);
        j.time = QDateTime(today.addDays(c.ready), QTime(9, 0));
        j.mobstat = c.mobstat;
        // Asks the filter directly about a job that is in no list, so this test needs neither a
        // server nor rows in the grid.
        EXPECT_EQ(panel->IsVisibleJob(j), c.expected) << c.what;
    }
    // The last case leaves this flag on, so it is cleared before the date buttons are tried.
    panel->runningInDriverDetails = false;

    // The picker never goes before today, and names today's work.
    panel->ShowJobsByDate->setChecked(true);
    panel->DateTimePicker->setDate(today.addDays(1));
    EXPECT_NE(panel->DateTimePicker->text(), QStringLiteral("Current Work"));
    // One step back from tomorrow reaches today, where the text changes from a date to Current
    // Work. The second click must stop there.
    panel->SpeedButton9->click();
    EXPECT_EQ(panel->DateTimePicker->date(), today);
    EXPECT_EQ(panel->DateTimePicker->text(), QStringLiteral("Current Work"));
    panel->SpeedButton9->click();
    EXPECT_EQ(panel->DateTimePicker->date(), today) << "Previous Day on today leaves today";
    panel->SpeedButton10->click();
    EXPECT_EQ(panel->DateTimePicker->date(), today.addDays(1));
}

TEST_F(AllocatedToolbarTest, HeadingAndTotals)
{
    startServer();
    openPanel();
    // The first job is picked up and the second is not, so the on-board weight is 1500 grams,
    // shown as 1. The full dead weight is 1500 + 2500 = 4000 grams, shown as 4; cutting each job
    // to kilograms first would give 1 + 2 = 3.
    serverJob(101, kDriver, "pcs=\"2\" wgt=\"10\" dwgt=\"1500\" timep=\"" + XMLGetStringDateTime(Today(9, 30)) + "\"");
    serverJob(102, kDriver, "pcs=\"3\" wgt=\"20\" dwgt=\"2500\"");
    // Large numbers for another driver, so that if this job slipped into the totals they would be
    // plainly wrong.
    serverJob(103, 8, "pcs=\"50\" wgt=\"50\"");
    panel->flushNow();
    dlHandler->GetDriverDetails(kDriver)->drCharge = Currency::fromCents(12345);

    // Visibility is asked relative to the panel, which gives the widget's own state without
    // depending on whether the panel itself is on screen.
    EXPECT_FALSE(panel->TotalsFields->isVisibleTo(panel.get()));
    panel->ShowTotalCompleted->setChecked(true);
    panel->DisplayTotals->setChecked(true);
    // The panel's own rows only: another driver's job does not count.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(panel->totalWeight->text(), QStringLiteral("30"));
        EXPECT_EQ(panel->totalPieces->text(), QStringLiteral("5"));
        EXPECT_EQ(panel->totalDeadWeight->text(), QStringLiteral("4"));
        EXPECT_EQ(panel->totalDeadWeightOB->text(), QStringLiteral("1"));
        // Drawing the heading again must leave the totals as they were, neither cleared nor
        // doubled, so the second pass reads them once more. None of these jobs is set up as a box
        // job, so whether those are counted makes no difference here.
        panel->ShowHeading();
    }
    EXPECT_EQ(panel->TotalCharge->text(), PrintDollar(Currency::fromCents(12345)));
    EXPECT_TRUE(panel->TotalCharge->isVisibleTo(panel.get()));

    // The mobile number joins the driver line at the next heading, not at once.
    const QString line = panel->DriverName->text();
    panel->showMobileNumber->setChecked(true);
    // Ticking the box changes nothing yet; the text follows when ShowHeading runs next.
    EXPECT_EQ(panel->DriverName->text(), line);
    panel->ShowHeading();
    EXPECT_EQ(panel->DriverName->text(), line + QStringLiteral("0412345678"));
    EXPECT_TRUE(panel->btnSMS->isVisibleTo(panel.get())) << "a mobile of 7 characters or more";

    panel->SelectDriver(8);
    EXPECT_FALSE(panel->btnSMS->isVisibleTo(panel.get())) << "no mobile";
    // No driver 99 was added. The charge must be emptied instead of keeping the amount of a driver
    // shown before.
    panel->SelectDriver(99);
    EXPECT_TRUE(panel->TotalCharge->text().isEmpty()) << "an unknown driver";

    panel->OptionFontSize->setValue(20);
    // The spin box reaches the grid through the same rule as DetailRowHeight, which gives 39 for
    // size 20.
    EXPECT_EQ(panel->JobList->verticalHeader()->defaultSectionSize(), 39);
}

TEST_F(AllocatedToolbarTest, TheVehicleLineShowsTheDriversVehicle)
{
    // The payload is the first number less the second, 12000 - 7500 = 4500, and needs both: if
    // either is zero the text is empty. With 1 and 1 it reads "0 kgs", so a payload of nothing
    // differs from an unknown one. The pair is written as soon as one of the two is set.
    struct Case {
        int gvm, tare;
        const char *payload, *gvmTare;
    } cases[] = {
        {12000, 7500, "4500 kgs", "12000 / 7500"},
        {12000, 0, "", "12000 / 0"},
        {0, 7500, "", "0 / 7500"},
        {1, 1, "0 kgs", "1 / 1"},
        {0, 0, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(allocated::VehiclePayloadText(c.gvm, c.tare), QLatin1String(c.payload)) << c.gvm << "/" << c.tare;
        EXPECT_EQ(allocated::GvmTareText(c.gvm, c.tare), QLatin1String(c.gvmTare)) << c.gvm << "/" << c.tare;
    }

    // The vehicle is filled in before the panel opens, so the labels can show it as soon as the
    // line is switched on.
    TdriverDetails *d = dlHandler->GetDriverDetails(kDriver);
    d->drrego = QStringLiteral("ABC123");
    d->drtrego = QStringLiteral("TR01");
    d->drclass = QStringLiteral("RIGID");
    d->gvm = 12000;
    d->tare = 7500;
    openPanel();
    EXPECT_FALSE(panel->DriverVehicleInfo->isVisibleTo(panel.get())) << "off until asked for";
    panel->ShowDriverVehicle->setChecked(true);
    ASSERT_TRUE(panel->DriverVehicleInfo->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->VehicleRego->text(), QStringLiteral("ABC123"));
    EXPECT_EQ(panel->TrailerRego->text(), QStringLiteral("TR01"));
    EXPECT_EQ(panel->vehicleType->text(), QStringLiteral("RIGID"));
    EXPECT_EQ(panel->VehiclePayload->text(), QStringLiteral("4500 kgs"));
    EXPECT_EQ(panel->GVMTare->text(), QStringLiteral("12000 / 7500"));
    EXPECT_TRUE(panel->SpeedButton19->isVisibleTo(panel.get()));

    // All drivers: no one driver's vehicle.
    panel->ShowAllDrivers->setChecked(true);
    for (QLabel *l : {panel->VehicleRego, panel->TrailerRego, panel->vehicleType, panel->VehiclePayload, panel->GVMTare})
        EXPECT_TRUE(l->text().isEmpty());
    EXPECT_FALSE(panel->SpeedButton19->isVisibleTo(panel.get()));
    // Going back to one driver must bring the values back without another SelectDriver; the panel
    // still knows its driver.
    panel->ShowAllDrivers->setChecked(false);
    EXPECT_EQ(panel->VehiclePayload->text(), QStringLiteral("4500 kgs"));
    panel->ShowDriverVehicle->setChecked(false);
    EXPECT_FALSE(panel->DriverVehicleInfo->isVisibleTo(panel.get()));
}

TEST_F(AllocatedToolbarTest, OptionsKeptPerUserAcrossARestart)
{
    // The main window is declared in the test and outlives each panel opened on it, because those
    // panels are detached and reset before the test ends.
    TFZELDespatch window;
    openPanel(&window);
    panel->OptionFontSize->setValue(12);
    SetColourBoxValue(panel->CLBackground, 0xFF0000);
    SetColourBoxValue(panel->PreAllocColour, 0x00FFFF);
    // The colour is read from the registry while the panel is still open, which shows that saving
    // does not wait for the panel to close.
    EXPECT_EQ(DespatchUserKey(__global_regsetting).readInteger(QStringLiteral("prealloccolour")), 0x00FFFF)
        << "stored as soon as it is chosen";
    SetColourBoxValue(panel->CLHeading, 0x008000);
    // The same ten boxes are checked again after the reopening below. A new option belongs in both
    // lists, or its saving goes untested.
    for (QCheckBox *c : {panel->UseOldIcons, panel->DisplayTotals, panel->ShowDriverVehicle, panel->showMobileNumber,
                         panel->ShowTotalCompleted, panel->printPieceLabel, panel->PrintPUJobs, panel->ShowManifestBarcodes,
                         panel->PreAllocatedJobs, panel->HideFinishedWork})
        c->setChecked(true);
    // From here on no panel holds the choices, so the next one can know them just from what was
    // stored.
    panel->detach();
    panel.reset();

    // The shared pair is kept for every allocated panel of the user.
    const platform::Registry shared = DespatchUserKey(__global_regsetting);
    EXPECT_EQ(shared.readInteger(QStringLiteral("prealloccolour")), 0x00FFFF);
    EXPECT_TRUE(shared.readBool(QStringLiteral("showprealloc")));

    // Stands in for the restart: the new panel must work from the stored settings.
    platform::Registry::reload();
    openPanel(&window);
    EXPECT_EQ(panel->OptionFontSize->value(), 12);
    EXPECT_EQ(ColourBoxValue(panel->CLBackground), 0xFF0000);
    EXPECT_EQ(ColourBoxValue(panel->PreAllocColour), 0x00FFFF);
    EXPECT_EQ(ColourBoxValue(panel->CLHeading), 0x008000);
    for (QCheckBox *c : {panel->UseOldIcons, panel->DisplayTotals, panel->ShowDriverVehicle, panel->showMobileNumber,
                         panel->ShowTotalCompleted, panel->printPieceLabel, panel->PrintPUJobs, panel->ShowManifestBarcodes,
                         panel->PreAllocatedJobs, panel->HideFinishedWork})
        EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
    // The restored tick must also take effect, showing the totals line without a click from the
    // user.
    EXPECT_TRUE(panel->TotalsFields->isVisibleTo(panel.get()));
    panel->detach();
    panel.reset();

    // A panel outside the main screen starts from them but keeps its changes to itself.
    openPanel();
    EXPECT_TRUE(panel->PrintPUJobs->isChecked());
    // Unticked in a panel without a parent. The panel opened on the main window afterwards must
    // still have it ticked, so the change may not reach the stored options.
    panel->PrintPUJobs->setChecked(false);
    panel->detach();
    panel.reset();
    openPanel(&window);
    EXPECT_TRUE(panel->PrintPUJobs->isChecked());
    panel->detach();
    panel.reset();
}

TEST_F(AllocatedToolbarTest, ColumnChooser)
{
    openPanel();
    const int before = panel->model()->columnCount();
    // The menu is built when it is about to show. Emitting the signal fills it without popping up
    // a menu, which would wait for the user.
    emit panel->AvailableCols->aboutToShow();
    const QList<QAction *> items = panel->AvailableCols->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items[0]->text(), panel->columns[0].name);
    // Looks for a column that is still off, because triggering one that is on would remove it. The
    // default layout must therefore leave at least one column out, or the test stops at the check
    // below.
    QAction *firstOff = nullptr;
    for (QAction *a : items)
        if (!a->isChecked()) {
            firstOff = a;
            break;
        }
    ASSERT_TRUE(firstOff);
    firstOff->trigger();
    // The model's count and the panel's own list of active columns must grow together, as they
    // describe the same columns.
    EXPECT_EQ(panel->model()->columnCount(), before + 1);
    EXPECT_EQ(int(panel->activecolumns.size()), before + 1);
}

TEST_F(AllocatedToolbarTest, PrintsOnServerPrinters)
{
    startServer();
    // The menus take their entries from this global list, in its order. The space in the second
    // name shows that names are passed on unchanged.
    __global_printers = {QStringLiteral("Laser"), QStringLiteral("Labels 2")};
    openPanel();
    serverJob(201, kDriver, "pcs=\"4\" timep=\"" + XMLGetStringDateTime(Today(9, 30)) + "\"");
    serverJob(202, kDriver, "pcs=\"6\"");
    panel->flushNow();

    emit panel->LabelPrinterList->aboutToShow();
    const QList<QAction *> items = panel->LabelPrinterList->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Labels 2"));
    EXPECT_EQ(items[1]->toolTip(), QStringLiteral("Labels 2"));
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("item1"));

    // Drops the requests of the setup, so that printed() shows the prints alone.
    server.clearReceived();
    panel->printPieceLabel->setChecked(true);
    panel->PrintPUJobs->setChecked(true);
    // Both options are on: just job 201 is picked up, and its label request carries copies=4 from
    // its four pieces. The connotes printed next must carry no copies although the piece option is
    // still ticked.
    items[1]->trigger();
    emit panel->PrinterList->aboutToShow();
    panel->PrinterList->actions()[0]->trigger();
    panel->PrintPUJobs->setChecked(false);
    // With the pickup option off, job 202 joins in, and both jobs travel in one request, not in
    // two.
    panel->PrinterList->actions()[0]->trigger();
    EXPECT_EQ(printed(),
              (QStringList{"[command=printconnote printtype=label book=201 copies=4 printer=Labels 2]",
                           "[command=printconnote book=201 printer=Laser]",
                           "[command=printconnote book=201 printer=Laser | command=printconnote book=202 printer=Laser]"}));
    // A print that goes says where.
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{"Labels for 1 job sent to the printer Labels 2.", "Connotes for 1 job sent to the printer Laser.",
                           "Connotes for 2 jobs sent to the printer Laser."}));

    // A driver without work: the request still goes, without jobs.
    panel->SelectDriver(8);
    server.clearReceived();
    corvane::test::dialogs().clear();
    // The second argument chooses labels when true and connotes when false.
    panel->PrintOnServer(QStringLiteral("Laser"), false);
    EXPECT_EQ(printed(), QStringList{"[]"});
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{"There were no jobs to print connotes for."});

    // The site's server refuses a printer that is not there, and says why.
    panel->SelectDriver(kDriver);
    // With the site's reference data the handler checks printer names. The three prints try a
    // printer that is known but not connected, one that does not exist, and one that works.
    devserver::RefDataServer site;
    ASSERT_TRUE(site.load());
    devserver::installPrintHandlers(server, &site);
    corvane::test::dialogs().clear();
    panel->PrintOnServer(QStringLiteral("Despatch Laser"), true);
    panel->PrintOnServer(QStringLiteral("Front Desk"), false);
    panel->PrintOnServer(QStringLiteral("Mascot Labels"), true);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{"The labels could not be printed on Despatch Laser.\rPrinter Despatch Laser is not connected to "
                           "the server",
                           "The connotes could not be printed on Front Desk.\rThere is no printer named Front Desk",
                           "Labels for 2 jobs sent to the printer Mascot Labels."}))
        << corvane::test::dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(corvane::test::dialogs().shown()[0].kind, platform::DialogKind::Error);

    // No reply: it may have printed, and the same print again is asked about first.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("printconnote"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    corvane::test::dialogs().clear();
    panel->PrintOnServer(QStringLiteral("Laser"), false);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{"No answer came in time, so the printing of the connotes on Laser may have gone through.\rLook at "
                          "the printer before printing them again."});
    // A warning and not an error, because the outcome is unknown. The refused prints above are
    // errors, since there the server said that nothing was printed.
    EXPECT_EQ(corvane::test::dialogs().shown()[0].icon, platform::DialogIcon::Warning);
    // Pressed again, asked with No ready: nothing goes; Yes prints again.
    corvane::test::dialogs().clear();
    // Counted after the unanswered print, so an equal number later proves that declining the
    // question sent nothing, and one more proves that Yes sent a single request.
    const int prints = int(server.received().size());
    panel->PrintOnServer(QStringLiteral("Laser"), false);
    ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u);
    EXPECT_EQ(corvane::test::dialogs().shown()[0].defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(int(server.received().size()), prints);
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("printconnote"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(QStringLiteral("<job command=\"printconnote\" STATUS=\"SUCCESS\"/>"));
                           });
    corvane::test::dialogs().clear();
    // The answer is queued before the call because the question is asked from within
    // PrintOnServer. The server now answers with success, so the print counts as settled and the
    // prints further down are not asked about first.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    panel->PrintOnServer(QStringLiteral("Laser"), false);
    EXPECT_EQ(int(server.received().size()), prints + 1);

    // A reply that says nothing of the printer is not taken for printed.
    const auto answer = [this](const QString &reply) {
        // The handler runs on a later request, so it keeps its own copy of the reply instead of a
        // reference to the parameter. The dialogs are cleared first, and the lambda returns a copy
        // of what this one print showed.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("printconnote"),
                               [reply](const devserver::Request &) { return devserver::Reply::zel(reply); });
        corvane::test::dialogs().clear();
        panel->PrintOnServer(QStringLiteral("Laser"), false);
        return corvane::test::dialogs().shown();
    };
    // The first reply is empty and the second reports success on a print element instead of the
    // job element asked for; neither counts as printed. One dialog per round also shows that a
    // silent reply does not bring up the question that follows a lost answer.
    for (const char *silent : {"", "<print STATUS=\"SUCCESS\"/>"}) {
        const std::vector<platform::DialogRecord> shown = answer(QString::fromLatin1(silent));
        ASSERT_EQ(shown.size(), 1u) << silent;
        EXPECT_EQ(shown[0].kind, platform::DialogKind::Error) << silent;
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("The connotes may not have been printed on Laser.\rThe server did not say whether it printed them."))
            << silent;
    }
    // A long reason is told whole, markup and all, as written.
    QStringList queues;
    for (int i = 0; i < 300; ++i)
        queues << QStringLiteral("<b>Queue %1 full</b>").arg(i);
    // The reason is escaped to fit into an XML attribute and must come back decoded. The dialog
    // has to show the tags as plain characters, and all 300 entries, with nothing cut off.
    const QString reason = queues.join(QStringLiteral(" & "));
    const std::vector<platform::DialogRecord> refused = answer(
        QStringLiteral("<job command=\"printconnote\" STATUS=\"FAILED\" ERROR=\"%1\"/>").arg(reason.toHtmlEscaped()));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].text, QStringLiteral("The connotes could not be printed on Laser.\r") + reason);

    __global_printers.clear();
    // The menu is built anew each time it is shown, so the entries from before must be gone.
    emit panel->PrinterList->aboutToShow();
    EXPECT_TRUE(panel->PrinterList->actions().isEmpty()) << "no printers, an empty menu";
}

TEST_F(AllocatedToolbarTest, ManifestsLabelsAndSMS)
{
    startServer();
    // The services are replaced by recorders, so nothing is printed or sent and each call's
    // arguments can be checked afterwards.
    std::vector<std::pair<QString, QList<int>>> manifests;
    std::vector<std::pair<QString, QList<int>>> dgManifests;
    std::vector<std::pair<QList<int>, bool>> labels;
    QStringList sms;
    manifestServices().DriverPrintManifest = [&](const QString &name, const QString &number, const std::vector<TListJob> &jobs,
                                               bool barcodes) {
        // The name and the barcode choice are folded into one text, such as "7 Fred Smith
        // barcodes", so a single comparison covers them.
        manifests.push_back({number + " " + name + (barcodes ? " barcodes" : ""), Books(jobs)});
    };
    manifestServices().PrintDGManifest = [&](const QString &name, const QString &number, const std::vector<TListJob> &jobs) {
        dgManifests.push_back({number + " " + name, Books(jobs)});
    };
    manifestServices().QRDriverPrintLabels = [&](const std::vector<TListJob> &jobs, bool perPiece) {
        labels.push_back({Books(jobs), perPiece});
    };
    driverServices().SendAnSMS = [&](int drno, const QString &phone, const QString &message, const QString &description,
                                     int book, int bday) {
        // The day is recorded as set or not set, 1 or 0, since its number changes with the date of
        // the run.
        sms << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(drno).arg(phone, message, description).arg(book).arg(bday != 0);
        return true;
    };
    openPanel();
    // The two suburbs fill the placeholders of the SMS text at the end of this test.
    serverJob(301, kDriver, "froms=\"NEWTOWN\" tos=\"ALEXANDRIA\" timep=\"" + XMLGetStringDateTime(Today(9, 30)) + "\"");
    serverJob(302, 8);
    serverJob(303, kDriver);
    panel->flushNow();

    // Both options are ticked before the three buttons are clicked. The labels follow them, while
    // the manifest still takes job 303, which is not picked up.
    panel->PrintPUJobs->setChecked(true);
    panel->printPieceLabel->setChecked(true);
    panel->PrintLabelsButton->click();
    panel->PrintManifestButton->click();
    panel->DGManifestButton->click();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].first, (QList<int>{301})) << "picked-up jobs only";
    EXPECT_TRUE(labels[0].second);
    ASSERT_EQ(manifests.size(), 1u);
    EXPECT_EQ(manifests[0].first, QStringLiteral("7 Fred Smith"));
    EXPECT_EQ(manifests[0].second, (QList<int>{301, 303})) << "the manifest is not limited to picked-up jobs";

    // Every driver's work: each driver's jobs on that driver's manifest.
    manifests.clear();
    // Clears the call from the first round, so that the count of one below belongs to the second.
    dgManifests.clear();
    panel->ShowAllDrivers->setChecked(true);
    panel->flushNow();
    panel->ShowManifestBarcodes->setChecked(true);
    panel->PrintManifestButton->click();
    panel->DGManifestButton->click();
    ASSERT_EQ(manifests.size(), 2u);
    QStringList seen;
    for (const auto &[driver, books] : manifests)
        seen << driver + ":" + QString::number(books.size());
    // Sorted because the order in which the drivers' manifests are printed is not fixed by this
    // test. Driver 7 has two jobs and driver 8 has one.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"7 Fred Smith barcodes:2", "8 Mary Smith barcodes:1"}));
    ASSERT_EQ(dgManifests.size(), 1u);
    EXPECT_EQ(dgManifests[0].first, QStringLiteral("7 Fred Smith"));
    EXPECT_EQ(dgManifests[0].second.size(), 2) << "the panel's driver's jobs only";

    panel->ShowAllDrivers->setChecked(false);
    panel->flushNow();
    PrefSMSFormat = QStringLiteral("Job {JOBNO} {PUSUBURB} to {DELSUBURB}");
    panel->btnSMS->click();
    // The row is found by book and day together, which is how a job is identified here; the
    // message is then about the chosen row.
    panel->chooseRow(panel->model()->rowOf(JobKey{301, JobDayFromDate(LocalToday())}));
    panel->SMSDriverAboutJob();
    // The button sends to the driver with an empty message and no job, so book and day are both 0.
    // From a chosen job the format is filled in and the book and day go along.
    const QStringList expected{"7|0412345678||SMS Driver Fred Smith|0|0",
                               "7|0412345678|Job 301 NEWTOWN to ALEXANDRIA|SMS Job 301|301|1"};
    EXPECT_EQ(sms.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(AllocatedToolbarTest, BothPanelsExportTheirWorkAsASpreadsheet)
{
    startServer();
    QList<QUrl> opened;
    // Catches the files the panels would open in a spreadsheet program. The opener is a global and
    // is put back right after the two clicks, before any check can end the test.
    platform::Shell::setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    openPanel();
    // A local panel that TearDown knows nothing of, so the test attaches and detaches it itself.
    TFrameUnallocated unalloc;
    unalloc.attach(nullptr);
    serverJob(401, kDriver, "pcs=\"2\" wgt=\"9\"");
    serverJob(403, 8, "pcs=\"1\"");
    // Added directly, because serverJob writes a driver and an allocation time for each job and
    // this one must have neither.
    despatch.addJob(QStringLiteral("book=\"402\" bday=\"%1\" client=\"ACME\" sa=\"5\"").arg(JobDayFromDate(LocalToday())));
    ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(402, JobDayFromDate(LocalToday())).has_value(); }));
    // The list items carry no stops here; the exports write jobs of two stops or more.
    static_cast<TJobListHandler *>(jlHandler)->ForEachActiveJob([](TListJob &j) {
        j.stops = {Stop("NEWTOWN", "Shop", "1 King St"), Stop("ALEXANDRIA", "Depot", "9 Bourke Rd")};
    });
    // Both panels must take in the jobs before the clicks, since each exports its own work.
    panel->flushNow();
    unalloc.flushNow();

    panel->ExcelButton->click();
    unalloc.ExcelButton->click();
    platform::Shell::setOpener(nullptr);
    // The order follows the clicks: the allocated panel's file first, then the unallocated one's.
    ASSERT_EQ(opened.size(), 2);
    const auto a = readXlsx(opened[0].toLocalFile());
    const auto u = readXlsx(opened[1].toLocalFile());
    // The sheets are already read into memory, so the files can go before the checks on their
    // contents, and a failure there leaves none behind.
    for (const QUrl &url : opened)
        QFile::remove(url.toLocalFile());
    ASSERT_TRUE(a.ok && u.ok);
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());

    EXPECT_EQ(a.text("A1"), panel->DriverName->text());
    // With no group row the single job sits directly under the headings in row 4, and the totals
    // follow in row 5 with the range J2 to J4.
    EXPECT_EQ(a.text("B4"), QStringLiteral("401"));
    EXPECT_FALSE(a.has("B5")) << "the panel's driver's work only";
    EXPECT_EQ(a.cells["J5"].formula, QStringLiteral("SUM(J2:J4)"));
    EXPECT_EQ(a.text("J5"), QStringLiteral("2"));

    EXPECT_TRUE(u.text("A1").startsWith(QStringLiteral("Jobs In Despatch As At "))) << u.text("A1").toStdString();
    EXPECT_EQ(u.text("B4"), QStringLiteral("402")) << "the unallocated job first";
    EXPECT_EQ(u.text("A5"), QStringLiteral("7 Fred Smith"));
    EXPECT_EQ(u.text("B5"), QStringLiteral("401"));
    // Row 6 is the blank row after the allocated job of driver 7, so driver 8's job lands in row
    // 7.
    EXPECT_FALSE(u.has("B6"));
    EXPECT_EQ(u.text("A7"), QStringLiteral("8 Mary Smith"));
    EXPECT_EQ(u.text("B7"), QStringLiteral("403"));
    unalloc.detach();
}

}
