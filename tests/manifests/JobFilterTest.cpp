// The job filter: its matching and description, its templates file and the
// "Manifest Job Filter" dialog with the builder's "Filter Jobs".
#include "PlanningFixture.h"

#include "manifests/JobFilterRules.h"
#include "manifests/Screens/TFManifestJobFilter.h"
#include "support/ModalWatch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using planningtest::Job;

namespace {

// Tests job filtering from single conditions up to the planning screen. The rule tests pass a job
// built from attribute text to the matching, description and template functions. The dialog tests
// drive the real widgets, with templates held in the fixture's files map and writes counted in
// saves. The last test opens the dialog from the builder and follows the conditions into the list
// of visible jobs. Locale, company data and administrator names are process-wide state, so what a
// test sets there affects later code until it is reset.
TListJob FilterJob()
{
    return Job(QStringLiteral("book=\"4711\" bday=\"1210305\" client=\"ACME \" serv=\"EXP\" froms=\"Darling Point \" "
                              "tos=\"Bondi\" cref1=\"PO-1\" cref2=\"\" userno=\"X9\" caller=\"jo\" company=\"1\" "
                              "pcs=\"3\" wgt=\"0\" dwgt=\"2999\" vol=\"1.5\" timeb=\"050320211030\""));
}

// One row of the table below. The type is a plain int so that numbers outside the known types, 0
// and 22, can be tried as well.
struct MatchCase {
    int type;
    const char *value;
    bool passes;
};

// Fixes the default locale because volumes are read in the local number format: under a locale
// with a decimal comma, 1.5 could be read differently. TearDown restores the system locale and
// resets the globals that the company test changes.
class JobFilterRules : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia)); }
    void TearDown() override
    {
        ResetReferenceData();
        ResetLoginGlobals();
        QLocale::setDefault(QLocale::system());
    }
};

}

TEST_F(JobFilterRules, EachConditionTypeAgainstOneJob)
{
    const TListJob job = FilterJob();
    // The time rows of the table depend on this value, so the test stops here if timeb, written as
    // day, month, year, hour and minute, was not read correctly.
    ASSERT_EQ(job.time_b, QDateTime(QDate(2021, 3, 5), QTime(10, 30)));
    // Two rows worth tracing: the weight is 0, so an unreadable bound of -1 passes as a minimum (0
    // >= -1) and fails as a maximum (0 <= -1). The dead weight 2999 counts as 2, so a minimum of 3
    // fails although 2999 is nearly 3000.
    const MatchCase cases[] = {
        // Text rules: whole text, letter case and outer blanks ignored.
        {jfCustomer, "acme", true},         {jfCustomer, "ACM", false},         {jfService, " exp ", true},
        {jfpuSuburb, "DARLING POINT", true}, {jfdelSuburb, "BONDI BEACH", false}, {jfReference1, "po-1", true},
        {jfReference2, "", true},           {jfOwnno, "X9", true},              {jfCaller, "JO", true},
        // Whole numbers, bounds included; unreadable is -1.
        {jfMinJobno, "4711", true},         {jfMaxJobno, "4711", true},         {jfMaxJobno, "4710", false},
        {jfMinWeight, "ABC", true},         {jfMaxWeight, "ABC", false},        {jfMinPieces, "3", true},
        {jfMaxPieces, "2", false},          {jfMinWeight, "", true},
        // Dead weight in whole kilograms, cut down.
        {jfMinDWeight, "3", false},         {jfMaxDWeight, "2", true},
        // Volume in the local number format.
        {jfMinVolume, "1.5", true},         {jfMaxVolume, "1.49", false},       {jfMaxVolume, "x", false},
        // Booked exactly at the bound passes both.
        {jfMinTime, "05/03/2021 10:30", true}, {jfMaxTime, "05/03/2021 10:30", true},
        {jfMinTime, "05/03/2021 10:31", false}, {jfMaxTime, "05/03/2021 10:29", false},
        // No such type.
        {0, "ACME", false},                 {22, "ACME", false},
    };
    for (const MatchCase &c : cases)
        EXPECT_EQ(IsMatch(job, {QString::fromLatin1(c.value), c.type}), c.passes) << c.type << " " << c.value;
}

TEST_F(JobFilterRules, CompanyConditionNeedsSeveralCompaniesAndAKnownCompany)
{
    TListJob job = FilterJob();
    const TJobFilter condition{QStringLiteral("north"), jfCompany};
    __global_companycount = 1;
    EXPECT_TRUE(IsMatch(job, condition)) << "one company: any value passes";
    __global_companycount = 2;
    // The job's company is 1, so entry 1 of the codes is the one compared, with outer blanks and
    // letter case ignored.
    __global_companyCodes[1] = QStringLiteral("NORTH ");
    EXPECT_TRUE(IsMatch(job, condition));
    __global_companyCodes[1] = QStringLiteral("SOUTH");
    EXPECT_FALSE(IsMatch(job, condition));
    // Company 3 lies above the count of 2 and passes, although the same condition has just failed
    // for company 1.
    job.company = 3;
    EXPECT_TRUE(IsMatch(job, condition)) << "a company beyond the configured ones passes";
    job.company = 40;
    EXPECT_TRUE(IsMatch(job, condition));
}

TEST_F(JobFilterRules, SameTypesAreAlternativesAndTypesMustAllHold)
{
    TListJob job = FilterJob();
    std::vector<TJobFilter> none;
    // An empty filter lets a job through and has an empty description.
    EXPECT_TRUE(DoesJobMatchFilter(job, none));
    EXPECT_EQ(DescribeJobFilter(none), QString());

    // Deliberately out of order. Matching sorts the caller's own vector, which is why it is not
    // const, and brings conditions of one type together so that they can be read as one group of
    // alternatives.
    std::vector<TJobFilter> filter{{QStringLiteral("2"), jfMinPieces},
                                   {QStringLiteral("XYZ"), jfCustomer},
                                   {QStringLiteral("ABC"), jfCustomer}};
    job.client = QStringLiteral("XYZ");
    EXPECT_TRUE(DoesJobMatchFilter(job, filter));
    EXPECT_EQ(filter[0].value, QStringLiteral("ABC")) << "sorted by type, then value";
    EXPECT_EQ(DescribeJobFilter(filter),
              QStringLiteral("Customer = \"ABC\" OR Customer = \"XYZ\" AND Min Pieces = \"2\""));
    // The customer still matches, but 1 piece is below the minimum of 2, and one failed type is
    // enough to reject the job.
    job.pcs = 1;
    EXPECT_FALSE(DoesJobMatchFilter(job, filter));
    job.pcs = 2;
    // Now the pieces hold and neither customer alternative does, so the job is rejected again.
    job.client = QStringLiteral("ACME");
    EXPECT_FALSE(DoesJobMatchFilter(job, filter));
}

TEST_F(JobFilterRules, TemplatesFileRoundTrip)
{
    pugi::xml_document stored;
    // Element names are matched without letter case, so jftemplate is read too, while other
    // elements are skipped. Names and values lose their outer blanks.
    stored.load_string("<zel><JFtemplate name=' Heavy '><filter type='11' value=' 100 '/><filter value='x'/></JFtemplate>"
                       "<other name='skipped'/><jftemplate name='Two'/></zel>");
    const std::vector<TJFtemplate> read = ReadJobFilterTemplates(stored.document_element());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Name, QStringLiteral("Heavy"));
    ASSERT_EQ(read[0].filters.size(), 2u);
    EXPECT_EQ(read[0].filters[0].filter, jfMinWeight);
    EXPECT_EQ(read[0].filters[0].value, QStringLiteral("100"));
    EXPECT_EQ(read[0].filters[1].filter, 0) << "a missing type reads as 0";
    EXPECT_EQ(read[1].Name, QStringLiteral("Two"));

    // Writing and reading again must keep the condition without a type as well; its place in the
    // list and its value x are checked.
    pugi::xml_document written;
    WriteJobFilterTemplates(read, written);
    const std::vector<TJFtemplate> again = ReadJobFilterTemplates(written.document_element());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].filters[1].value, QStringLiteral("x"));
}

namespace {

// Stores one template, Heavy, before a test builds its dialog, because the dialog fills its
// template list during construction.
class JobFilterDialogTest : public PlanningServerTest {
protected:
    void SetUp() override
    {
        PlanningServerTest::SetUp();
        files.insert(QString::fromLatin1(JobFilterTemplatesFile),
                     QStringLiteral("<zel><JFtemplate name=\"Heavy\"><filter type=\"11\" value=\"100\"/></JFtemplate></zel>"));
    }
};

}

TEST_F(JobFilterDialogTest, AddRefusalsAddDeleteAndEveryCloseCommits)
{
    std::vector<TJobFilter> filter{{QStringLiteral("ZED"), jfCustomer}};
    // The dialog works on the caller's vector by reference, so the result is read from filter
    // after closing.
    TFManifestJobFilter dialog(filter);
    EXPECT_EQ(dialog.lstFilters->count(), 1);
    EXPECT_EQ(dialog.cmbType->currentIndex(), -1);
    EXPECT_EQ(dialog.cmbTemplate->count(), 1);
    EXPECT_FALSE(dialog.btnSaveTemplate->isEnabled()) << "anna is no administrator";

    // Two refusals in order: no type chosen, then a value of blanks only. Neither adds a row.
    dialog.btnAdd->click();
    // The combo box counts from 0 and the types from 1, so the index is the type less one.
    dialog.cmbType->setCurrentIndex(jfService - 1);
    dialog.edtValue->setText(QStringLiteral("  "));
    dialog.btnAdd->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{QStringLiteral("You must define a selection type"), QStringLiteral("You must enter a value")}));
    EXPECT_EQ(dialog.lstFilters->count(), 1);

    dialog.edtValue->clear();
    // Key events are used here instead of setText because the change to capitals is expected while
    // typing.
    QTest::keyClicks(dialog.edtValue, QStringLiteral("exp"));
    EXPECT_EQ(dialog.edtValue->text(), QStringLiteral("EXP")) << "typed in capitals";
    dialog.btnAdd->click();
    dialog.cmbType->setCurrentIndex(jfMinTime - 1);
    // The date is given without leading zeros and must be stored in the padded form, 05/03/2021.
    dialog.edtValue->setText(QStringLiteral("5/3/2021 10:30"));
    dialog.btnAdd->click();
    EXPECT_EQ(dialog.lstFilters->item(2)->text(), QStringLiteral("Min Time = \"05/03/2021 10:30\""));
    EXPECT_EQ(dialog.cmbType->currentIndex(), -1);
    EXPECT_TRUE(dialog.edtValue->text().isEmpty());

    // Selecting a row copies its condition back into the input fields and makes Delete available.
    dialog.lstFilters->setCurrentRow(0);
    EXPECT_EQ(dialog.cmbType->currentIndex(), jfCustomer - 1);
    EXPECT_EQ(dialog.edtValue->text(), QStringLiteral("ZED"));
    ASSERT_TRUE(dialog.btnDelete->isEnabled());
    dialog.btnDelete->click();
    EXPECT_EQ(dialog.lstFilters->count(), 2);

    // Esc closes and keeps what was done.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // ZED was deleted, so the service and time conditions remain. Escape does not discard the
    // edits as a cancel would.
    ASSERT_EQ(filter.size(), 2u);
    EXPECT_EQ(filter[0].filter, jfService);
    EXPECT_EQ(filter[1].filter, jfMinTime);
}

TEST_F(JobFilterDialogTest, AdministratorsSaveAndDeleteTemplatesOthersOnlyLoadThem)
{
    std::vector<TJobFilter> filter;
    {
        TFManifestJobFilter dialog(filter);
        dialog.cmbTemplate->setCurrentIndex(0);
        // Qt does not emit activated when the index is set from code, so the signal is sent by
        // hand to imitate a user's choice.
        emit dialog.cmbTemplate->activated(0);
        EXPECT_EQ(dialog.lstFilters->count(), 1) << "anyone may load a template";
        EXPECT_FALSE(dialog.btnDeleteTemplate->isEnabled());
        // Clear empties the conditions and also deselects the template they came from.
        dialog.btnClear->click();
        EXPECT_EQ(dialog.lstFilters->count(), 0);
        EXPECT_EQ(dialog.cmbTemplate->currentIndex(), -1);
    }
    // Loading and clearing change the dialog alone; nothing is written to the templates file.
    EXPECT_EQ(saves, 0);

    // The administrator list is set before the second dialog is built, since the state of its
    // buttons is checked right after construction.
    PrefAdminUsers = QStringList{QStringLiteral("ANNA")};
    TFManifestJobFilter dialog(filter);
    ASSERT_TRUE(dialog.btnSaveTemplate->isEnabled());
    dialog.cmbType->setCurrentIndex(jfMaxPieces - 1);
    dialog.edtValue->setText(QStringLiteral("5"));
    dialog.btnAdd->click();
    // The name is queued before the click because the prompt for it opens while the click is being
    // handled.
    corvane::test::dialogs().queueText(QStringLiteral("Small"));
    dialog.btnSaveTemplate->click();
    EXPECT_EQ(dialog.cmbTemplate->currentText(), QStringLiteral("Small"));
    EXPECT_EQ(saves, 1);
    // The file is written whole, with the existing template first and the new one after it. Small
    // holds one condition because the filter came back empty from the first dialog.
    EXPECT_EQ(files.value(QString::fromLatin1(JobFilterTemplatesFile)),
              QStringLiteral("<zel><JFtemplate name=\"Heavy\"><filter type=\"11\" value=\"100\"/></JFtemplate>"
                             "<JFtemplate name=\"Small\"><filter type=\"16\" value=\"5\"/></JFtemplate></zel>"));

    // Choosing Heavy replaces the Max Pieces condition instead of adding to it, so the list still
    // has one row afterwards.
    dialog.cmbTemplate->setCurrentIndex(0);
    emit dialog.cmbTemplate->activated(0);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.btnDeleteTemplate->click();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("Are you sure you want to delete the currently selected Filter Template?")));
    EXPECT_EQ(dialog.lstFilters->count(), 1) << "deleting a template leaves the conditions";
    EXPECT_EQ(dialog.cmbTemplate->count(), 1);
    // One write for saving Small and one for deleting Heavy.
    EXPECT_EQ(saves, 2);
}

TEST_F(JobFilterDialogTest, FilterJobsNarrowsTheAvailableJobsAndDescribesTheFilter)
{
    for (int book : {801, 802, 803})
        addJob(book, today(), planningtest::ReadyAt(9, 0) + QStringLiteral(" pcs=\"%1\"").arg(book - 800));
    openBuilder();
    ASSERT_TRUE(builder->btnFilter->isEnabled());
    ASSERT_TRUE(corvane::test::waitFor([&] { return builder->data->visibleManifestJobs.size() == 3; }));

    // The watch is set up before the click because the dialog is modal: the click does not return
    // until the dialog has closed, so its widgets must be driven from this callback.
    ModalWatch<TFManifestJobFilter> watch([](TFManifestJobFilter &d) {
        for (const auto &[type, value] : {std::pair{jfMinPieces, "2"}, std::pair{jfMaxJobno, "803"},
                                          std::pair{jfMaxJobno, "801"}}) {
            d.cmbType->setCurrentIndex(type - 1);
            d.edtValue->setText(QString::fromLatin1(value));
            d.btnAdd->click();
        }
        d.close();
    });
    builder->btnFilter->click();
    // Job number 803 was added before 801 and after the pieces, yet the text shows the sorted
    // order.
    EXPECT_EQ(builder->currentFilter->text(),
              QStringLiteral("Maximum Job# = \"801\" OR Maximum Job# = \"803\" AND Min Pieces = \"2\""));
    QList<int> shown;
    for (const TListJob &j : builder->data->visibleManifestJobs)
        shown << j.book;
    std::sort(shown.begin(), shown.end());
    // Job 802 is above the limit of 801 but within 803, and one alternative is enough. Job 801
    // meets both limits and fails on its single piece.
    EXPECT_EQ(shown, (QList<int>{802, 803}));

    // Reopened, the conditions come in the sorted order.
    QStringList lines;
    ModalWatch<TFManifestJobFilter> again([&lines](TFManifestJobFilter &d) {
        for (int i = 0; i < d.lstFilters->count(); ++i)
            lines << d.lstFilters->item(i)->text();
        d.btnDone->click();
    });
    builder->btnFilter->click();
    // QStringList::value gives an empty string for a missing index, so a short list fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(lines.value(0), QStringLiteral("Maximum Job# = \"801\""));
    EXPECT_EQ(lines.value(2), QStringLiteral("Min Pieces = \"2\""));
}
