// The manifest builder's outputs against the development server: the chosen
// manifest printed with its stops, labelled, exported for the routing tool
// and to a workbook; and the manifest record grids' columns.
#include "ManifestFixture.h"

#include "jobs/Suburbs.h"
#include "link/ZELTools.h"
#include "manifests/ManifestColumns.h"
#include "manifests/ManifestOutputsInstall.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/Shell.h"
#include "support/PdfText.h"
#include "support/XlsxReader.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Day numbers put the year less 1900 before the month and day, so 1210107 is 7 January 2021.
constexpr int kOutputsDay = 1210107;

// Builds one known manifest, South, on the development server: jobs 701 and 702 plus one stop
// between them. Each test then opens the real builder on it, queues a file name where an output
// asks for one, triggers the menu entry and reads back the file that was written.
class ManifestOutputsTest : public ManifestServerTest {
protected:
    // The order matters: jobs and suburbs come first, then the manifest with its stop, then the
    // allocations, and the builder last, so that it opens on a finished manifest.
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        PrefManifestServAreas[1] = true;
        // Job 701 gets the 9:00 window and 702 the 11:00 one, which leaves room for the 10:00 stop
        // to print between them.
        for (int book : {701, 702})
            addJob(book, kOutputsDay, QStringLiteral("tname=\"Beta Stores\" mandws=\"%1\"").arg(book == 701 ? 900 : 1100));
        devserver::ManifestServer::Manifest south;
        south.date = kOutputsDay;
        south.description = QStringLiteral("South");
        south.note = QStringLiteral("Dock 3");
        south.startsub = 101;
        south.finishsub = 102;
        // The postcodes differ from each other and from the codes, so the print test can search
        // for them and prove that the heading leaves them out. KENFORD carries a trailing blank.
        for (const auto &[code, name, postcode] : {std::tuple<int, const char *, int>{101, "LYNTON", 2106},
                                                   {102, "KENFORD ", 2048}}) {
            auto suburb = std::make_unique<TSuburb>();
            suburb->code = code;
            suburb->name = QString::fromLatin1(name);
            suburb->postcode = postcode;
            // Ownership of the suburb moves into company 0's list, which outlives the test body;
            // TearDown empties it with InitSuburbs.
            AddCompanySuburb(0, std::move(suburb));
        }
        devserver::ManifestServer::Stop lunch;
        lunch.sequence = 1;
        lunch.name = QStringLiteral("Lunch break");
        lunch.address1 = QStringLiteral("Depot canteen");
        lunch.swindow = 1000;
        lunch.fwindow = 1030;
        south.stops.push_back(lunch);
        southId = manifests.addManifest(south);
        // GetJob's result is dereferenced straight away, so both jobs must already be in the job
        // list here.
        for (int book : {701, 702})
            EXPECT_TRUE(DCManifestAllocate(*jlHandler->GetJob(book, kOutputsDay), southId, -1, 0));
        // Job 702 is allocated last, so its cached copy carrying the manifest's id shows that the
        // allocations have come back before the builder opens.
        EXPECT_TRUE(cachedJob(702, kOutputsDay, [&](const TListJob &j) { return j.manid == southId; }));
        // Files that would open on the desktop are only noted in opened. The function holds this
        // fixture's pointer, so it must not outlive the test.
        platform::Shell::setOpener([this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        });
        InstallManifestOutputs();
        __global_utsrouting = true; // the routing export is the routing tool's sites'
        builder = std::make_unique<TFManifestBuilder>();
        builder->show();
        builder->ShowBuilder();
    }
    // The builder goes first, while the suburbs, the opener and the server it works with still
    // exist. The opener is cleared because it points into this fixture, and the base class closes
    // down last.
    void TearDown() override
    {
        builder.reset();
        InitSuburbs();
        platform::Shell::setOpener(nullptr);
        ManifestServerTest::TearDown();
    }
    // Finds a menu entry by its object name. An unknown name gives null, and callers use the
    // result at once, so the names in the tests must match the builder's.
    QAction *entry(const char *name) const
    {
        return builder->optionsMenu->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Selects South in the list and waits until the builder holds both jobs and the stop. It
    // returns false if they have not all arrived when the wait ends, so tests assert it before
    // triggering anything.
    bool chooseSouth()
    {
        builder->ComboBox1->setCurrentIndex(builder->data->indexOf(southId));
        return corvane::test::waitFor([&] {
            const BuilderManifest *m = builder->currentManifest();
            return m && m->jobs.size() == 2 && builder->stops.size() == 1;
        });
    }

    std::unique_ptr<TFManifestBuilder> builder;
    int southId = 0;
    QStringList opened;
    QTemporaryDir dir;
};

TEST_F(ManifestOutputsTest, TheBuildersOutputsAreOfferedAndNeedAChosenManifest)
{
    for (const char *name : {"export", "print", "labels", "excel"})
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
    for (const char *name : {"exportcsv", "exportlatlon", "exportexcel"})
        EXPECT_TRUE(builder->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled()) << name;
    // The entries stay enabled with no manifest chosen, but triggering them must neither show a
    // dialog nor open a file.
    for (const char *name : {"export", "print", "labels", "excel"})
        entry(name)->trigger();
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ManifestOutputsTest, TheChosenManifestPrintsWithItsStopsAmongTheJobs)
{
    ASSERT_TRUE(chooseSouth());
    const QString pdf = dir.filePath(QStringLiteral("manifest.pdf"));
    // The queued path answers the file dialog that printing raises, so it has to be queued before
    // the trigger.
    corvane::test::dialogs().queueText(pdf);
    entry("print")->trigger();
    const QString text = corvane::test::simplifiedLines(corvane::test::pdfPages(pdf).join(QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("Manifest 5001 South ") + DisplayZELDate(kOutputsDay)));
    EXPECT_TRUE(text.contains(QStringLiteral("Dock 3")));
    // The heading names the run's suburbs, without the postcodes of the suburb lists.
    EXPECT_TRUE(text.contains(QStringLiteral("Start Suburb LYNTON"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Finish Suburb KENFORD"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2106")) || text.contains(QStringLiteral("2048"))) << text.toStdString();
    // A text that is missing gives -1, and the chained comparison below fails for that as well as
    // for a wrong order.
    const qsizetype first = text.indexOf(QStringLiteral("701 ACME")), stop = text.indexOf(QStringLiteral("Lunch break")),
                    second = text.indexOf(QStringLiteral("702 ACME"));
    EXPECT_TRUE(first >= 0 && stop > first && second > stop) << "the 10:00 stop between the 9:00 and 11:00 jobs";
    // The printed count takes in jobs and stops alike: two jobs and the lunch break make 3.
    EXPECT_TRUE(text.contains(QStringLiteral("STOPS: 3")));

    const QString labels = dir.filePath(QStringLiteral("labels.pdf"));
    corvane::test::dialogs().queueText(labels);
    entry("labels")->trigger();
    const QStringList pages = corvane::test::pdfPages(labels);
    ASSERT_EQ(pages.size(), 4) << "two jobs of two pieces";
    const QSizeF page = corvane::test::pdfPageFacts(labels).firstMm;
    EXPECT_NEAR(page.width(), 150, 0.5) << "a label 150 mm wide";
    EXPECT_NEAR(page.height(), 100, 0.5) << "and 100 mm long";
    // Labels run job by job and piece by piece, so the last of the four pages is the second piece
    // of job 702.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("5001 South")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("2 of 2")));
}

TEST_F(ManifestOutputsTest, TheChosenManifestExportsForTheRoutingToolAndToAWorkbook)
{
    ASSERT_TRUE(chooseSouth());
    const QString path = dir.filePath(QStringLiteral("routing.xml"));
    corvane::test::dialogs().queueText(path);
    entry("export")->trigger();
    // The name offered to the user is the text of the last dialog shown, so it is read before
    // another output can raise one.
    const QFileInfo suggested(corvane::test::dialogs().shown().back().text);
    EXPECT_EQ(suggested.fileName(), QStringLiteral("Manifest5001.xml"));
    EXPECT_TRUE(suggested.isAbsolute()) << "in the despatcher's own folder, not where the console runs";
    QFile xml(path);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray bytes = xml.readAll();
    // The id and the number are different values: manifestid is the server's key, manifestno the
    // 5001 that people see.
    EXPECT_TRUE(bytes.contains(QByteArray("<manifest manifestid=\"") + QByteArray::number(southId) + "\" manifestno=\"5001\""));
    // Only jobs take a sequence number in the export: 701 is 1 and 702 is 2, though the lunch stop
    // prints between them.
    EXPECT_TRUE(bytes.contains("<job seq=\"1\" book=\"701\""));
    EXPECT_TRUE(bytes.contains("<job seq=\"2\" book=\"702\""));

    // No path is queued here: the workbook is handed to the opener, and the path noted there is
    // the one read back.
    entry("excel")->trigger();
    ASSERT_EQ(opened.size(), 1);
    const corvane::test::XlsxSheet sheet = corvane::test::readXlsx(opened[0]);
    EXPECT_EQ(sheet.text(QStringLiteral("B1")), QStringLiteral("5001 South"));
    EXPECT_EQ(sheet.text(QStringLiteral("A3")), QStringLiteral("701"));
    EXPECT_EQ(sheet.text(QStringLiteral("A4")), QStringLiteral("702"));
}

TEST(ManifestRecordGrids, TheSmsNumberTakesTheOwnNumbersPlaceWhenTheSiteAsks)
{
    tmanjob j;
    j.userno = QStringLiteral("OWN9");
    j.sms = QStringLiteral("0400111222");
    ManifestJobRecordCells cells(ManifestGridColumns::AllocatedJobs(), ManifestMarks::Places(), true);
    // Two columns share the SMS number so that it shows just once. With the preference off, the
    // first column holds OWN9 and the second 0400111222; with it on, the first holds 0400111222
    // and the second loses both its text and its heading.
    for (const bool shown : {false, true}) {
        prefManShowSMSNumber = shown;
        EXPECT_EQ(cells.heading(mjOwnOrSms), shown ? QStringLiteral("SMS Number") : QStringLiteral("Own No"));
        EXPECT_EQ(cells.heading(mjSmsUnlessShown), shown ? QString() : QStringLiteral("SMS Number"));
        EXPECT_EQ(cells.text({}, j, mjOwnOrSms), shown ? j.sms : j.userno);
        EXPECT_EQ(cells.text({}, j, mjSmsUnlessShown), shown ? QString() : j.sms);
    }
    // The preference is global, so it is put back before other tests read it.
    ResetPreferences();

    j.tolvanCode = QStringLiteral("rtg");
    EXPECT_EQ(cells.style({}, j, mjJobNo).background, QColor(130, 236, 162));
    ManifestJobRecordCells billing(ManifestGridColumns::ManifestJobs(), ManifestMarks::Places(), false);
    EXPECT_FALSE(billing.style({}, j, mjJobNo).background.isValid()) << "only the allocated jobs show ready work";
    // A completion time alone is enough to turn the mark into COMPLETED.
    j.time_c = QDateTime(QDate(2021, 1, 7), QTime(11, 5));
    EXPECT_EQ(ManifestRules::ManifestJobCellText(j, mjCompletedMark, false), QStringLiteral("COMPLETED"));
    // The column counts are pinned, so adding or removing a column means changing these numbers
    // too.
    EXPECT_EQ(ManifestGridColumns::AllocatedJobs().size(), 18u);
    EXPECT_EQ(ManifestGridColumns::ManifestJobs().size(), 16u);
}

}
