// The manifest exports as other programs read them: the routing XML byte by
// byte, the CSV of the available jobs (titles, quoting, line ends, encoding,
// the position columns) and the two workbooks cell by cell.
#include "manifests/ManifestExport.h"
#include "manifests/ManifestExportRules.h"

#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/tman.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestReportRules.h"
#include "manifests/Screens/ManifestBuilderOutputs.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/Workbook.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ManifestExportRules;
using corvane::test::dialogs;

// Comes out as "2021-1-7" in the CSV and "7-1-2021" in the manifest workbook, so the digits after
// the leading 1 read as year, month and day.
constexpr int kExportDay = 1210107;
// 45 characters, chosen to overrun a 30-character line: the CSV address block breaks it after
// "0123" and puts the other 15 on a second line.
const QString kInstructions45 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghi");

// Registers a suburb for company 0, handing ownership to the suburb table. No state is given here,
// yet the CSV tests expect NSW for postcode 2000 and TAS for 7250.
void AddExportSuburb(int code, const QString &name, int postcode)
{
    auto s = std::make_unique<TSuburb>();
    s->code = code;
    s->name = name;
    s->postcode = postcode;
    AddCompanySuburb(0, std::move(s));
}

// An available job from Alpha (suburb 10) to Beta (suburb 20).
TListJob ExportJob(int book)
{
    TListJob j;
    j.book = book;
    j.bday = kExportDay;
    j.client = QStringLiteral("ACME");
    j.cref1 = QStringLiteral("PO 1");
    j.cref2 = QStringLiteral("R2");
    j.fname = QStringLiteral("Alpha Pty");
    j.faddr = QStringLiteral("1 Short St");
    j.fromsub = QStringLiteral("Alpha");
    j.frs = 10;
    // The job's own postcodes (3000 and 2000) differ on purpose from those SetUp gives the same
    // suburbs (2000 and 7250). The expected values then show which source is used: the routing XML
    // takes these, the CSV looks up each stop's subno.
    j.frp = 3000;
    j.tname = QStringLiteral("Beta Stores");
    j.taddr = QStringLiteral("2 Long St");
    j.tinstr = kInstructions45;
    j.tosub = QStringLiteral("Beta");
    j.tos = 20;
    j.top = 2000;
    j.rate = QStringLiteral("STD");
    j.pcs = 2;
    j.wgt = 10;
    // When set, this takes the place of wgt in the CSV's Weight column, where 2500 is written as
    // "2". At zero the column falls back to wgt, "10".
    j.dwgt = 2500;
    j.qty = 3;
    j.vol = 1.5;
    j.caller = QStringLiteral("Sam");
    j.time = QDateTime(QDate(2021, 1, 7), QTime(9, 30));
    // Hour times 100 plus minutes: 905 is written as "9:05 am" in the XML and "9:05" in the CSV.
    // Zero means not set.
    j.mandws = 905;
    // Two stops matter: the CSV and the available-jobs workbook leave out a job that has only one.
    j.stops.resize(2);
    j.stops[0].sub = QStringLiteral("Alpha");
    j.stops[0].subno = 10;
    j.stops[1].sub = QStringLiteral("Beta");
    j.stops[1].subno = 20;
    // Good enough for the position to be written. The fields test lowers it to 80 and expects
    // blank latitude and longitude, so the limit lies between the two.
    j.stops[1].stopAccuracy = 90;
    j.stops[1].slat = -33.8688;
    j.stops[1].slong = 151.2093;
    return j;
}

// Whether only the file's owner may read or write it.
bool OwnersAlone(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions p = QFile::permissions(path);
    // The owner's read and write bits must be present as well, so a path that reports no
    // permissions at all does not pass.
    return (p & others) == 0 && p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner);
}

// Reads without text mode, so carriage returns and line feeds arrive as stored. A file that cannot
// be opened gives the same empty result as an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test the two suburbs its jobs refer to and a private home folder. Members are
// initialised in the order declared, and each path builds on the one above it, so dir must stay
// first and the environment overrides last; dir is then also the last to be destroyed.
class ManifestExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start from a fresh table before adding, so that suburb 99 in the fields test is sure to
        // be unknown.
        InitSuburbs();
        AddExportSuburb(10, QStringLiteral("Alpha"), 2000);
        AddExportSuburb(20, QStringLiteral("Beta"), 7250);
        // The save dialogs are expected to start in this folder.
        ASSERT_TRUE(QDir().mkpath(documents));
    }
    // Preferences are globals, and the builder test switches some on; without the reset they would
    // carry over into later tests.
    void TearDown() override { ResetPreferences(); }

    QTemporaryDir dir;
    // A home of the test's own, with a documents folder.
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    corvane::test::ScopedEnv homeEnv{"HOME", home};
    // XDG desktops keep the user's folder names in a file under this directory, so moving HOME
    // alone could still lead to the real documents folder.
    corvane::test::ScopedEnv configEnv{"XDG_CONFIG_HOME", home + QStringLiteral("/.config")};
};

// A delivery is described by its "to" side and a pickup by its "from" side, with seq counting from
// 1. Unset times and postcodes drop the whole attribute from a job, while the manifest element
// still writes finishsuburb="0".
TEST_F(ManifestExportTest, TheRoutingXmlKeepsItsOrderAndLeavesOutWhatIsNotSet)
{
    tman m;
    m.manid = 101;
    m.manno = 5001;
    m.manDate = kExportDay;
    m.manStartSuburb = 5;
    TListJob delivery = ExportJob(701);
    // The only job with a finish time, so the only one expected to carry dwf, as "11:30 am".
    delivery.mandwf = 1130;
    TListJob pickup = ExportJob(702);
    pickup.bflags = QStringLiteral("cy"); // pickup only, with another mark beside it
    // The ampersand must reach the XML as &amp;amp; or other programs could not parse it.
    pickup.fname = QStringLiteral("Alpha & Sons");
    pickup.mandws = 0;
    TListJob bare = ExportJob(703);
    // With no postcode of its own the job gets no postcode attribute; the suburb table's 7250 for
    // Beta is not used in its place.
    bare.top = 0;
    bare.mandws = 0;

    EXPECT_EQ(RoutingXml(m, {delivery, pickup, bare}),
              QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><zel><manifest manifestid=\"101\" manifestno=\"5001\" "
                                "date=\"1210107\" startsuburb=\"5\" finishsuburb=\"0\">"
                                "<job seq=\"1\" book=\"701\" bday=\"1210107\" weight=\"10\" pieces=\"2\" ispickup=\"FALSE\" "
                                "name=\"Beta Stores\" address=\"2 Long St\" suburb=\"Beta\" postcode=\"2000\" dws=\"9:05 am\" "
                                "dwf=\"11:30 am\"/>"
                                "<job seq=\"2\" book=\"702\" bday=\"1210107\" weight=\"10\" pieces=\"2\" ispickup=\"TRUE\" "
                                "name=\"Alpha &amp; Sons\" address=\"1 Short St\" suburb=\"Alpha\" postcode=\"3000\"/>"
                                "<job seq=\"3\" book=\"703\" bday=\"1210107\" weight=\"10\" pieces=\"2\" ispickup=\"FALSE\" "
                                "name=\"Beta Stores\" address=\"2 Long St\" suburb=\"Beta\"/>"
                                "</manifest></zel>"));
    // Without jobs the manifest element is still written, closed in itself.
    EXPECT_EQ(RoutingXml(m, {}), QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><zel><manifest manifestid=\"101\" "
                                                   "manifestno=\"5001\" date=\"1210107\" startsuburb=\"5\" "
                                                   "finishsuburb=\"0\"/></zel>"));
}

TEST_F(ManifestExportTest, TheRoutingXmlIsSavedWhereTheDespatcherChooses)
{
    tman m;
    m.manid = 101;
    m.manno = 1234;
    m.manDate = kExportDay;
    // Has no extension: the export is expected to add ".xml" to what the despatcher typed.
    const QString chosen = dir.filePath(QStringLiteral("run"));
    // A file already stands under the final name, so the permission check below covers replacing a
    // file and not just creating one.
    QFile old(chosen + QStringLiteral(".xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older export that is longer than the new one, which replaces it whole");
    old.close();

    // Answers one dialog only. The second export finds nothing queued, which counts as a cancel.
    dialogs().queueText(chosen);
    EXPECT_TRUE(ManifestExport::ExportRoutingXml(m, {ExportJob(701)}));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // The proposed name is built from manno, 1234, and not from manid, 101.
    EXPECT_EQ(dialogs().shown()[0].text, documents + QStringLiteral("/Manifest1234.xml")) << "not where the console runs";
    EXPECT_EQ(ReadAll(chosen + QStringLiteral(".xml")), RoutingXml(m, {ExportJob(701)}));
    EXPECT_TRUE(OwnersAlone(chosen + QStringLiteral(".xml"))) << "the older export was open to all";

    // An empty job list would give different XML, so the unchanged file below proves that the
    // cancelled export wrote nothing.
    EXPECT_FALSE(ManifestExport::ExportRoutingXml(m, {})) << "cancelled";
    EXPECT_EQ(ReadAll(chosen + QStringLiteral(".xml")), RoutingXml(m, {ExportJob(701)}));
}

TEST_F(ManifestExportTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    // Spaces, commas, quotes and control characters force quoting, and a quote inside is doubled.
    // Semicolons, exclamation marks and accented letters do not, and an empty field stays empty
    // rather than becoming a pair of quotes.
    const struct {
        QString field, written;
    } cases[] = {
        {QStringLiteral("Customer"), QStringLiteral("Customer")},
        {QStringLiteral("Job No"), QStringLiteral("\"Job No\"")},
        {QString(), QString()},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("x\"y"), QStringLiteral("\"x\"\"y\"")},
        {QStringLiteral("line\nfeed"), QStringLiteral("\"line\nfeed\"")},
        {QStringLiteral("tab\there"), QStringLiteral("\"tab\there\"")},
        {QString(QChar(1)), QStringLiteral("\"") + QChar(1) + QStringLiteral("\"")},
        {QStringLiteral("Zoë;!"), QStringLiteral("Zoë;!")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.field), c.written) << qPrintable(c.field);

    // The 23 titles present in every export, ended by a carriage return and line feed.
    EXPECT_EQ(CsvLine(AvailableTitles(false, false)),
              QByteArrayLiteral("\"Job No\",Customer,\"Reference 1\",\"Reference 2\",From,\"From Suburb\",\"From Postcode\","
                                "\"From State\",To,\"To Suburb\",\"To Postcode\",\"To State\",Service,Pcs,Weight,ChgQty,"
                                "Required,DWS,DWF,\"Service Time\",\"Est DPay\",\"Booked Date\",Volume\r\n"));
    EXPECT_EQ(CsvLine({QStringLiteral("Zoë")}), QByteArray("Zo\xc3\xab\r\n")) << "UTF-8";
}

TEST_F(ManifestExportTest, AnAvailableJobsFieldsFollowItsStopsAndWeights)
{
    // Name, address and two instruction lines, each ended by a line feed. The "from" block below
    // has no instructions but keeps its two empty lines.
    const QString block = QStringLiteral("Beta Stores\n2 Long St\nABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n456789abcdefghi\n");
    // The two dates differ in form: Required is padded, "2021-01-07", and Booked Date is not,
    // "2021-1-7". The list holds 23 basic fields, then latitude, longitude and caller, 26 in all.
    EXPECT_EQ(AvailableFields(ExportJob(701), true, true, QStringLiteral("12.34")),
              (QStringList{QStringLiteral("701"), QStringLiteral("ACME"), QStringLiteral("PO 1"), QStringLiteral("R2"),
                           QStringLiteral("Alpha Pty\n1 Short St\n\n\n"), QStringLiteral("Alpha"), QStringLiteral("2000"),
                           QStringLiteral("NSW"), block, QStringLiteral("Beta"), QStringLiteral("7250"), QStringLiteral("TAS"),
                           QStringLiteral("STD"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("2021-01-07"), QStringLiteral("9:05"), QString(), QString(), QStringLiteral("12.34"),
                           QStringLiteral("2021-1-7"), QStringLiteral("1.500"), QStringLiteral("-33.8688"),
                           QStringLiteral("151.2093"), QStringLiteral("Sam")}));

    TListJob other = ExportJob(702);
    other.dwgt = 0;                   // the weight itself
    other.time = QDateTime();         // no required date
    other.mandws = 0;
    other.stops[0].subno = 99;        // no such suburb: no postcode, no state
    other.stops[1].stopAccuracy = 80; // no position good enough
    const QStringList f = AvailableFields(other, true, false, QString());
    // 23 basic fields and two position fields. A poor position leaves its fields empty rather than
    // dropping them, so the columns still match the titles. The size must hold before the indexes
    // below are used.
    ASSERT_EQ(f.size(), 25);
    EXPECT_EQ(f[6], QString());
    EXPECT_EQ(f[7], QString());
    EXPECT_EQ(f[14], QStringLiteral("10"));
    EXPECT_EQ(f[16], QString());
    EXPECT_EQ(f[17], QString());
    EXPECT_EQ(f[23], QString());
    EXPECT_EQ(f[24], QString());
    EXPECT_EQ(AvailableFields(other, false, true, QString()).size(), 23) << "the caller goes only with the positions";
}

TEST_F(ManifestExportTest, TheCsvFileHoldsTheTitlesAndAJobOfTwoStopsPerLine)
{
    TListJob single = ExportJob(702);
    single.stops.resize(1);
    const QString path = dir.filePath(QStringLiteral("jobs.csv"));
    QList<int> shown;
    QString error;
    // The pay callback returns the job's own number, so each line can be checked for the pay of
    // its own job.
    ASSERT_TRUE(ManifestExport::WriteAvailableCsv(path, {ExportJob(701), single, ExportJob(703)}, true, true,
                                                  [](const TListJob &j) { return QString::number(j.book); },
                                                  [&](int percent) { shown << percent; }, &error))
        << qPrintable(error);
    // Whole percentages of three jobs: 100/3 gives 33 and 200/3 gives 66. The single-stop job is
    // not written but still counts as a step.
    EXPECT_EQ(shown, (QList<int>{33, 66, 100}));
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith("\"Job No\",Customer,")) << "no byte-order mark";
    // Only line ends contain a carriage return; the address blocks use bare line feeds and so stay
    // in one piece. Each line end's own line feed opens the next piece, which is why the lines
    // below start with "\n".
    const QList<QByteArray> lines = bytes.split('\r');
    ASSERT_EQ(lines.size(), 4) << "titles, two jobs, the end";
    EXPECT_TRUE(lines[0].endsWith("Volume,Latitude,Longitude,Caller"));
    EXPECT_TRUE(lines[1].startsWith("\n701,ACME,\"PO 1\",R2,\"Alpha Pty\n1 Short St\n\n\n\",Alpha,2000,NSW,"));
    EXPECT_TRUE(lines[1].endsWith(",701,2021-1-7,1.500,-33.8688,151.2093,Sam"));
    EXPECT_TRUE(lines[2].startsWith("\n703,"));
    EXPECT_EQ(lines[3], QByteArray("\n"));

    // The same path again: the title line alone must replace the earlier jobs.
    ASSERT_TRUE(ManifestExport::WriteAvailableCsv(path, {}, false, false, {}, {}));
    EXPECT_EQ(ReadAll(path), CsvLine(AvailableTitles(false, false)));
}

TEST_F(ManifestExportTest, TheWorkbooksHoldTheirTitlesAndRows)
{
    platform::Workbook manifest;
    TListJob pickup = ExportJob(701);
    pickup.mandwf = 1130;
    // Row 1 holds the manifest's number and name, row 2 the titles, and the jobs start at row 3.
    WriteManifestSheet(manifest, 5001, QStringLiteral("North run"), {ManifestReportRules::EntryOf(pickup)});
    const QString manifestPath = dir.filePath(QStringLiteral("manifest.xlsx"));
    ASSERT_TRUE(manifest.save(manifestPath));
    const corvane::test::XlsxSheet m = corvane::test::readXlsx(manifestPath);
    EXPECT_EQ(m.text(QStringLiteral("A1")), QStringLiteral("Manifest"));
    EXPECT_EQ(m.text(QStringLiteral("B1")), QStringLiteral("5001 North run"));
    EXPECT_EQ(m.text(QStringLiteral("K2")), QStringLiteral("From Instructopms"));
    EXPECT_EQ(m.text(QStringLiteral("S2")), QStringLiteral("SMS"));
    EXPECT_TRUE(m.cells.value(QStringLiteral("A2")).bold);
    EXPECT_TRUE(m.cells.value(QStringLiteral("Z2")).bold);
    EXPECT_EQ(m.text(QStringLiteral("A3")), QStringLiteral("701"));
    EXPECT_EQ(m.text(QStringLiteral("B3")), QStringLiteral("7-1-2021"));
    // The start and finish times, 905 and 1130, share one cell as a range.
    EXPECT_EQ(m.text(QStringLiteral("P3")), QStringLiteral("9:05 am - 11:30 am"));
    EXPECT_EQ(m.text(QStringLiteral("Q3")), QStringLiteral("2"));
    EXPECT_FALSE(m.has(QStringLiteral("A4")));

    TListJob single = ExportJob(702);
    single.stops.resize(1);
    TListJob bare = ExportJob(703);
    bare.time = QDateTime();
    platform::Workbook available;
    int asked = 0;
    WriteAvailableSheet(available, {ExportJob(701), single, bare}, [&](const TListJob &) {
        ++asked;
        return QStringLiteral("9.99");
    });
    const QString availablePath = dir.filePath(QStringLiteral("available.xlsx"));
    ASSERT_TRUE(available.save(availablePath));
    const corvane::test::XlsxSheet a = corvane::test::readXlsx(availablePath);
    // Pay is asked for the two jobs that get a row, not for the single-stop one.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(a.text(QStringLiteral("W1")), QStringLiteral("Volume"));
    EXPECT_TRUE(a.text(QStringLiteral("X1")).isEmpty()) << "no position columns";
    // The titles end at column W, but the bold heading format reaches past them.
    EXPECT_TRUE(a.cells.value(QStringLiteral("AB1")).bold);
    EXPECT_EQ(a.text(QStringLiteral("A2")), QStringLiteral("701"));
    EXPECT_EQ(a.text(QStringLiteral("A3")), QStringLiteral("703")) << "the rows stay consecutive";
    // Column U is the 21st, Est DPay, the same place as in the CSV.
    EXPECT_EQ(a.text(QStringLiteral("U3")), QStringLiteral("9.99"));
    EXPECT_TRUE(a.text(QStringLiteral("Q3")).isEmpty()) << "no required date";
    EXPECT_TRUE(a.text(QStringLiteral("T3")).isEmpty()) << "the service time";
    EXPECT_FALSE(a.has(QStringLiteral("A4")));
}

// The export walks the jobs shown when it began: the job list may empty the
// builder's list while the caption changes and the pay is asked.
TEST_F(ManifestExportTest, TheCsvExportWalksTheJobsShownWhenItBegan)
{
    // Adds the Caller column to the export with positions.
    PrefManIncludeCallerInLatLonEx = true;
    TFManifestBuilder builder;
    PrefManifestServAreas[1] = true;
    // The jobs below are put in area 1, which has to be switched on for them to count as visible.
    builder.data->areaVisible[1] = true;
    for (int book : {701, 702, 703}) {
        TListJob j = ExportJob(book);
        j.sa = 1;
        builder.data->ManifestJobHandler(lcInsert, j.book, j.bday, &j);
    }
    ASSERT_EQ(builder.data->visibleManifestJobs.size(), 3u);
    auto *csv = builder.findChild<QPushButton *>(QStringLiteral("exportcsv"));
    auto *excel = builder.findChild<QPushButton *>(QStringLiteral("exportexcel"));
    ASSERT_TRUE(csv && excel);
    QStringList captions;
    // Runs in the middle of the export, once per job. It notes the caption, empties the builder's
    // list and lets pending events run, so an export that still read from that list would lose its
    // remaining jobs.
    manifestBuilderHooks().EstimatePay = [&](const TListJob &job) {
        captions << csv->text();
        EXPECT_FALSE(excel->isEnabled());
        builder.data->ManifestJobHandler(lcClear, 0, 0, nullptr);
        QCoreApplication::processEvents();
        return QString::number(job.book);
    };
    const QString path = dir.filePath(QStringLiteral("latlon.csv"));
    dialogs().queueText(path);
    ManifestBuilderOutputs::btnExportCSVClick(builder, true);

    // The first caption is already "33% done" when the first pay is asked, so progress is shown
    // before each job's pay is worked out.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("33% done"), QStringLiteral("66% done"), QStringLiteral("100% done")}));
    EXPECT_EQ(csv->text(), QStringLiteral("Export CSV"));
    EXPECT_TRUE(csv->isEnabled());
    EXPECT_TRUE(excel->isEnabled());
    EXPECT_EQ(dialogs().shown().front().text, documents) << "the dialog starts in the documents folder";
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("CSV File has exported to\r") + path);
    EXPECT_EQ(dialogs().shown().back().kind, platform::DialogKind::Information);
    EXPECT_TRUE(OwnersAlone(path)) << "customers' names and addresses";
    // The titles, three jobs and the final line feed: all three jobs were written although the
    // list was cleared during the first.
    const QList<QByteArray> lines = ReadAll(path).split('\r');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith("Latitude,Longitude,Caller"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lines[i].contains(QByteArray(",%1,2021-1-7,").replace("%1", QByteArray::number(700 + i))));

    dialogs().clear();
    ManifestBuilderOutputs::btnExportCSVClick(builder, false);
    EXPECT_EQ(dialogs().shown().size(), 1u) << "a cancelled dialog writes nothing and says nothing";
    EXPECT_EQ(dialogs().shown().front().text, dir.path()) << "the next starts where the last was saved";

    // A folder that takes no file is said, and is not where the next starts.
    dialogs().clear();
    // latlon.csv is by now an ordinary file, so nothing can be created beneath it and the write
    // has to fail.
    const QString refused = dir.filePath(QStringLiteral("latlon.csv/inside.csv"));
    dialogs().queueText(refused);
    ManifestBuilderOutputs::btnExportCSVClick(builder, false);
    // The file dialog, then the error message.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown().back().kind, platform::DialogKind::Error);
    EXPECT_TRUE(dialogs().shownTexts().last().startsWith(QStringLiteral("Could not write ") + refused + QLatin1Char('\r')))
        << dialogs().shownTexts().last().toStdString();
    // The button must come back after a failure too, or no further export could be started.
    EXPECT_TRUE(csv->isEnabled());
    dialogs().clear();
    ManifestBuilderOutputs::btnExportCSVClick(builder, false);
    EXPECT_EQ(dialogs().shown().front().text, dir.path());
}

}
