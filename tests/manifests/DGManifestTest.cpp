// The dangerous-goods manifest: the lines the server returns for the
// listed jobs, grouped by class with their pictograms and weights, its
// headings, and what it says when there is nothing to print or no answer.
#include "manifests/DGManifestRules.h"
#include "manifests/Reports/DGManifestReport.h"

#include "support/PdfText.h"
#include "support/TestMain.h"

#include "devserver/DevServer.h"
#include "devserver/RunSheetServer.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using namespace DGManifestRules;

// The job's day stays 1260305, 5 March 2026, whatever time is passed in ready. A test can
// therefore move the time alone and see that the headings follow it.
TListJob DGJob(int book, const QDateTime &ready, int drno = 42)
{
    TListJob j;
    j.book = book;
    j.bday = 1260305;
    j.drno = drno;
    j.time = ready;
    return j;
}

// Builds one line of the server's answer. The job number is used three times, so job 11 also gets
// UN11 and "Goods 11", which lets a printed row be traced to its job. The weight is passed as text
// so that a test can send one that is no number.
QString Line(int book, const char *cls, const char *wgt, int bday = 1260305)
{
    return QStringLiteral("<job book='%1' bday='%2' dgclass='%3' dgdescription='Class %3' dgunnumber='UN%1' dgqty='1' "
                          "dgload='Drum' dgwgt='%4' description='Goods %1'/>")
        .arg(book)
        .arg(bday)
        .arg(QLatin1String(cls), QLatin1String(wgt));
}

// Wraps the lines as the server does and hands GatherLines the dg element, the first child of the
// root. The parsed document ends with this function, so what is returned must not point into it.
DGGathered Gather(const QString &inner, const std::vector<TListJob> &jobs)
{
    pugi::xml_document doc;
    doc.load_string((QStringLiteral("<zel><dg>") + inner + QStringLiteral("</dg></zel>")).toUtf8().constData());
    return GatherLines(doc.document_element().first_child(), jobs);
}

const QDateTime kMorning(QDate(2026, 3, 5), QTime(8, 0));

TEST(DGManifest, LinesAreGroupedByClassEachWithItsWeight)
{
    const std::vector<TListJob> jobs{DGJob(1, kMorning), DGJob(2, kMorning), DGJob(3, kMorning), DGJob(4, kMorning)};
    // The lines arrive out of order on purpose: classes 3, 2.1, 8, 2.1, 3, 8. Dropping job 99
    // leaves five, which sort into 2.1 (jobs 2 and 4), 3 (job 3) and 8 (job 1 twice).
    const DGGathered g = Gather(Line(3, "3", "1.5") + Line(4, "2.1", "2.25") + Line(1, "8", "x") + Line(2, "2.1", "1.5")
                                    + Line(99, "3", "7") + Line(1, "8", "4"),
                                jobs);
    ASSERT_EQ(g.lines.size(), 5u) << "job 99 is not in the list; job 1 is named twice";
    const DGPlan plan = PlanReport(g.lines);
    ASSERT_EQ(plan.groups.size(), 3u);
    EXPECT_EQ(plan.groups[0].caption, QStringLiteral("2.1 - Class 2.1"));
    EXPECT_EQ(plan.groups[0].rows.size(), 2u);
    EXPECT_EQ(plan.groups[0].rows[0].connote, QStringLiteral("2")) << "equal classes by job number";
    // 1.5 + 2.25. The weights used here are exact in binary, so comparing doubles for equality
    // holds.
    EXPECT_EQ(plan.groups[0].weight, 3.75);
    EXPECT_EQ(plan.groups[1].caption.left(1), QStringLiteral("3"));
    // Two lines for the same job are two rows; they are not merged, and they keep the order in
    // which they came.
    EXPECT_EQ(plan.groups[2].rows.size(), 2u);
    EXPECT_EQ(plan.groups[2].weight, 4) << "a weight that is no number counts as nothing";
    EXPECT_EQ(plan.groups[2].rows[0].weight, QStringLiteral("x")) << "its text still prints";
    EXPECT_EQ(plan.total, 3.75 + 1.5 + 4);
    // Rows are shaded in turn, the first one tinted and the second white.
    EXPECT_EQ(plan.groups[0].rows[0].background, QColor(0xDF, 0xF4, 0xFF));
    EXPECT_EQ(plan.groups[0].rows[1].background, QColor(Qt::white));
    EXPECT_EQ(WeightText(3.75), QStringLiteral("3.75"));

    // Classes differing only in case are one group.
    const DGGathered mixed = Gather(Line(1, "9a", "1") + Line(2, "9A", "1"), jobs);
    EXPECT_EQ(PlanReport(mixed.lines).groups.size(), 1u);
}

TEST(DGManifest, WeightsAreReadAsTheServerWritesThemWhateverTheDesksLocale)
{
    // In German a comma is the decimal sign and a point groups thousands, so reading by the desk's
    // locale would go wrong on 2.25.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DGWeight(QStringLiteral("2.25")), 2.25);
    EXPECT_EQ(DGWeight(QStringLiteral(" 1.5 ")), 1.5);
    // A comma is no point in what the server sends, and nothing grouped reads.
    EXPECT_EQ(DGWeight(QStringLiteral("2,25")), 0);
    // Neither 1.234 nor 1234: text with a comma counts as no number, and so as 0.
    EXPECT_EQ(DGWeight(QStringLiteral("1,234")), 0);
    EXPECT_EQ(DGWeight(QStringLiteral("1,234.5")), 0);
    EXPECT_EQ(DGWeight(QString()), 0);
    // The default locale belongs to the whole process, so it is put back for later tests. The
    // checks above are EXPECT, which carry on after a failure and so still reach this line.
    QLocale::setDefault(QLocale::system());
}

TEST(DGManifest, EachClassTakesItsPictogram)
{
    // Most classes here map to themselves. A bare 2 takes the 2.1 pictogram, 6.9 falls back to
    // 6.1, and 0, an empty class and a letter take none.
    const struct {
        const char *cls, *pictogram;
    } cases[] = {{"1.4", "1.4"}, {"1", "1"}, {"2", "2.1"}, {"2.3", "2.3"}, {"5.2", "5.2"},
                 {"3", "3"},     {"9", "9"}, {"6.9", "6.1"}, {"0", ""},     {"", ""}, {"X", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(PictogramClass(PictogramIndex(QLatin1String(c.cls))), QLatin1String(c.pictogram)) << c.cls;
}

TEST(DGManifest, HeadingsNameTheDriverAndTheDays)
{
    // A day later than the goods, so the date in SummaryHeading can be told from the job days in
    // SummaryDays.
    const QDate today(2026, 3, 6);
    EXPECT_EQ(SummaryHeading(42, QStringLiteral("42"), today), QStringLiteral("Summary for driver 42 06/03/2026"));
    // With driver number 0 the words "driver" and the number are both left out.
    EXPECT_EQ(SummaryHeading(0, QString(), today), QStringLiteral("Summary for 06/03/2026"));
    const std::vector<TListJob> jobs{DGJob(1, kMorning.addSecs(3600)), DGJob(2, kMorning), DGJob(3, kMorning.addDays(1))};
    // Job 1 is ready at 9:00 and job 2 at 8:00, so the start must be the earliest time and not the
    // first line's.
    const DGGathered one = Gather(Line(1, "3", "1") + Line(2, "3", "1"), jobs);
    EXPECT_EQ(one.fromdate, kMorning);
    EXPECT_EQ(SummaryDays(one.fromdate, one.todate), QStringLiteral("Summary for 5/03/2026"));
    // The latest job comes in the middle, so the end must be the greatest time and not the last
    // line's.
    const DGGathered two = Gather(Line(1, "3", "1") + Line(3, "3", "1") + Line(2, "3", "1"), jobs);
    EXPECT_EQ(SummaryDays(two.fromdate, two.todate), QStringLiteral("Summary from 5/03/2026 To 6/03/2026"));
}

// Runs the whole print against a development server on this machine. SetUp points the global FZELP
// at the fixture's own client, and a test sets the reply with answer before it calls
// PrintDGManifest.
class DGPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here also keeps the test body from running. The port is read after
        // listening has started.
        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
    }
    void TearDown() override
    {
        // The client is a member of this fixture, so the global pointer is cleared before it is
        // destroyed.
        FZELP = nullptr;
        ResetDespatchCommands();
    }
    // The reply is copied into the handler, which outlives this call, and is built afresh for each
    // request. A later call replaces the earlier reply.
    void answer(const std::function<devserver::Reply()> &reply)
    {
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("dg"), [reply](const devserver::Request &) { return reply(); });
    }

    devserver::DevServer server;
    TFZELP zelp;
    QTemporaryDir dir;
};

TEST_F(DGPrintTest, ThePreviewGroupsTheServersLinesUnderTheirClasses)
{
    answer([] { return devserver::Reply::zel(QStringLiteral("<dg>") + Line(11, "3", "1.5") + Line(12, "2.1", "2.25")
                                             + Line(13, "2.1", "1") + QStringLiteral("</dg>")); });
    // Job 14 gets no line in the reply: it is asked about but has nothing to print.
    std::vector<TListJob> jobs{DGJob(11, kMorning), DGJob(12, kMorning), DGJob(13, kMorning), DGJob(14, kMorning)};
    // A job with its own userno prints that as the connote; without one the job number is used, as
    // in the grouping test.
    jobs[0].userno = QStringLiteral("CN-0011");
    const QString pdf = dir.filePath(QStringLiteral("dg.pdf"));
    corvane::test::dialogs().queueText(pdf);
    PrintDGManifest(QStringLiteral("Sam Driver"), QStringLiteral("42"), jobs);

    const QString request = server.received().last().xmlText;
    EXPECT_TRUE(request.contains(QStringLiteral("<dg command=\"list\"><job book=\"11\" bday=\"1260305\"/>"))) << request.toStdString();
    EXPECT_EQ(request.count(QStringLiteral("<job ")), 4);
    const QStringList pages = corvane::test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString text = corvane::test::simplifiedLines(pages[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("42 Sam Driver"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dangerous Goods Summary")));
    EXPECT_TRUE(text.contains(QStringLiteral("Summary for 5/03/2026")));
    // The reply names class 3 first, so this order comes from the report.
    EXPECT_LT(text.indexOf(QStringLiteral("2.1 - Class 2.1")), text.indexOf(QStringLiteral("3 - Class 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Connote Details Qty Weight (Kg) UN Number Type")));
    EXPECT_TRUE(text.contains(QStringLiteral("CN-0011 Goods 11 1 1.5 UN11 Drum")));
    // Class 2.1 weighs 2.25 + 1 = 3.25, and the 1.5 of class 3 brings the total to 4.75.
    EXPECT_TRUE(text.contains(QStringLiteral("Sub Total Weight (Kg) 3.25")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Dangerous Goods weight for this summary (Kg) 4.75")));
}

TEST_F(DGPrintTest, NothingToPrintAndNoAnswerAreSaidApart)
{
    const std::vector<TListJob> jobs{DGJob(11, kMorning)};
    // An answer with no usable line is information, whether it is empty or names only other jobs.
    // No answer and a refusal are errors, and the refusal adds the server's reason.
    const struct {
        const char *what;
        std::function<devserver::Reply()> reply;
        const char *shown;
        platform::DialogKind kind;
    } cases[] = {
        {"no lines", [] { return devserver::Reply::zel(QStringLiteral("<dg STATUS='SUCCESS'/>")); },
         "No Dangerous Goods jobs found", platform::DialogKind::Information},
        {"lines of other jobs", [] { return devserver::Reply::zel(QStringLiteral("<dg>") + Line(99, "3", "1") + QStringLiteral("</dg>")); },
         "No Dangerous Goods jobs found", platform::DialogKind::Information},
        {"no answer", [] { return devserver::Reply::hangUp(); }, "Failed to load the Dangerous Goods jobs",
         platform::DialogKind::Error},
        {"refused", [] { return devserver::Reply::zel(QStringLiteral("<dg STATUS='FAILED' REASON='busy'/>")); },
         "Failed to load the Dangerous Goods jobs: busy", platform::DialogKind::Error},
    };
    for (const auto &c : cases) {
        answer(c.reply);
        corvane::test::dialogs().clear();
        PrintDGManifest(QStringLiteral("Sam"), QStringLiteral("42"), jobs);
        const auto &shown = corvane::test::dialogs().shown();
        // Exactly one message per case; stopping here also keeps shown[0] from being read when
        // there is none.
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].kind, c.kind) << c.what;
        EXPECT_EQ(shown[0].text, QLatin1String(c.shown)) << c.what;
    }
}

TEST(DGServer, TheDevelopmentServerReadsAJobsGoods)
{
    // The class and number are picked out of free text, the number without its UN. The description
    // is not in the text, so it has to come from the class or the number.
    const devserver::RunSheetServer::Goods g = devserver::RunSheetServer::ReadGoods(QStringLiteral("UN1950 Class 2.1"));
    EXPECT_EQ(g.dgclass, QStringLiteral("2.1"));
    EXPECT_EQ(g.unNumber, QStringLiteral("1950"));
    EXPECT_EQ(g.description, QStringLiteral("Flammable Gas"));
    EXPECT_TRUE(devserver::RunSheetServer::ReadGoods(QString()).dgclass.isEmpty());
}

}
