// The manifest builder window against the development server: manifests in
// the box, jobs moved by Enter, manifests made, deleted and allocated, the
// delivery window, stops and the allocated manifests.
#include "ManifestFixture.h"

#include "board/WindowPlacement.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowAnchor.h"
#include "jobs/TDragDrop.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRequests.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestAllocate.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/SuburbTypeAhead.h"
#include "manifests/Screens/TFNewManifest.h"
#include "manifests/Screens/TFNewManifestStop.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "support/Hand.h"
#include "support/ModalWatch.h"
#include "support/ScreenOfItsOwn.h"
#include "support/ShownTexts.h"
#include "support/TextsShownWhole.h"
#include "support/WaitingLines.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kBuilderDay = 1210107;

class ManifestBuilderTest : public ManifestServerTest {
protected:
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        PrefManifestServAreas[1] = true;
        ResetDriverListHandler();
        addDriver(QStringLiteral("<driver dr_number='12' dr_fname='Sam' dr_sname='Ng' dr_gvm='4500' dr_tare='2500'/>"));
        addDriver(QStringLiteral("<driver dr_number='13' dr_fname='Ivy' dr_sname='Lo' dr_d_fin='20200101'/>"));
        for (int book : {701, 702, 703})
            addJob(book, kBuilderDay, QStringLiteral("ready=\"%1\"").arg(XMLGetStringDateTime(QDateTime(LocalToday(), QTime(9, 0)))));
        devserver::ManifestServer::Manifest north;
        north.date = kBuilderDay;
        north.description = QStringLiteral("North");
        northId = manifests.addManifest(north);
        devserver::ManifestServer::Manifest south = north;
        south.description = QStringLiteral("South");
        southId = manifests.addManifest(south);
        EXPECT_TRUE(DCManifestAllocate(job(703), southId, -1, 0));
        EXPECT_TRUE(cachedJob(703, kBuilderDay, [&](const TListJob &j) { return j.manid == southId; }));

        builder = std::make_unique<TFManifestBuilder>();
        builder->show();
        builder->ShowBuilder();
    }
    void TearDown() override
    {
        builder.reset();
        DestroyManifestBuilder();
        ResetDriverListHandler();
        ManifestServerTest::TearDown();
    }
    static void addDriver(const QString &record)
    {
        pugi::xml_document doc;
        doc.load_string(record.toUtf8().constData());
        dlHandler->AddDriver(std::make_unique<TdriverDetails>(doc.document_element()));
    }
    TListJob job(int book) const { return *jlHandler->GetJob(book, kBuilderDay); }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (int i = 0; i < builder->ComboBox1->count(); ++i)
            texts << builder->ComboBox1->itemText(i);
        return texts;
    }
    int boxIndexOf(int manid) const { return builder->data->indexOf(manid); }
    // Rows of a builder grid as job numbers, once they settle.
    bool rows(BuilderJobView *grid, const QList<int> &books)
    {
        return corvane::test::waitFor([&] {
            const auto *model = static_cast<const JobGridModel *>(grid->model());
            QList<int> now;
            for (const SJob &r : model->rows())
                now << r.key.book;
            return now == books;
        }, 3000);
    }
    int availableRowOf(int book) const
    {
        const auto *model = static_cast<const JobGridModel *>(builder->AvailableJobs->model());
        return model->rowOf(JobKey{book, kBuilderDay});
    }

    std::unique_ptr<TFManifestBuilder> builder;
    int northId = 0, southId = 0;
};

// On a laptop's screen both builders' company lists show whichever choice
// they hold whole: "-- All Companies --" and the longest company alike. The
// companies arrive after the lists were first shown.
TEST_F(ManifestBuilderTest, TheCompanyListShowsItsWholeChoiceOnALaptop)
{
    __global_companycount = 3;
    __global_companies[0] = QStringLiteral("Brelvin Couriers Sydney");
    __global_companies[1] = QStringLiteral("Brelvin Couriers Melbourne");
    __global_companies[2] = QStringLiteral("Brelvin Freight Brisbane");
    TFrunSheetBuilder sheets;
    sheets.show();
    const struct {
        const char *window;
        QWidget *shown;
        AvailableJobsPane *pane;
        std::function<void()> fill;
    } builders[] = {{"Manifest Builder", builder.get(), builder.get(), [&] { builder->ShowBuilder(); }},
                    {"Run Sheet Builder", &sheets, &sheets, [&] { sheets.ShowBuilder(); }}};
    for (const auto &b : builders) {
        b.fill();
        // The offscreen screen is smaller: the laptop's size once shown.
        b.shown->resize(1366, 768 - 24);
        QCoreApplication::sendPostedEvents();
        QComboBox *companies = b.pane->cmbCompany;
        ASSERT_TRUE(companies->isVisible()) << b.window;
        ASSERT_EQ(companies->count(), 4) << b.window;
        for (int i = 0; i < companies->count(); ++i) {
            companies->setCurrentIndex(i);
            QCoreApplication::sendPostedEvents();
            corvane::test::ExpectWholeText(companies, b.window);
        }
    }
    __global_companycount = 0;
}

TEST_F(ManifestBuilderTest, JobsMoveOntoTheChosenManifestAndOffItByEnter)
{
    const QString day = DisplayZELDate(kBuilderDay);
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("5001 North ") + day, QStringLiteral("5002 South ") + day}));
    EXPECT_EQ(builder->ComboBox1->currentIndex(), -1);
    EXPECT_FALSE(builder->btnAllocate->isEnabled());
    ASSERT_TRUE(rows(builder->AvailableJobs, {701, 702}));

    builder->ComboBox1->setCurrentIndex(boxIndexOf(northId));
    EXPECT_TRUE(builder->btnAllocate->isEnabled());
    builder->AvailableJobs->selectRow(availableRowOf(702));
    builder->AvailableJobs->setFocus();
    QTest::keyClick(builder->AvailableJobs, Qt::Key_Return);
    EXPECT_EQ(lastCommand(QStringLiteral("manifestmanifest")),
              QStringLiteral("job command=manifestmanifest book=702 bday=07012021 optr=anna manifestid=%1 manifestseq=-1").arg(northId));
    ASSERT_TRUE(rows(builder->currentGrid, {702}));
    ASSERT_TRUE(rows(builder->AvailableJobs, {701}));
    EXPECT_EQ(builder->manifestTotals[2]->text(), QStringLiteral("1"));

    builder->currentGrid->selectRow(0);
    QTest::keyClick(builder->currentGrid, Qt::Key_Return);
    EXPECT_TRUE(rows(builder->currentGrid, {}));
    EXPECT_TRUE(rows(builder->AvailableJobs, {701, 702}));
}

// A job the despatcher drags into a list shows there at once, his pointer
// resting where he let it go: the server's push that brings it is his own
// doing, never held behind "\u25B2 1 new" as another despatcher's job is.
// Onto a manifest (its first job, then its second) and off one, back among
// the available jobs; what the totals count, the grid shows.
TEST_F(ManifestBuilderTest, AJobDraggedIntoAListShowsThereAtOnceUnderTheHand)
{
    const auto shownBooks = [](BuilderJobView *grid) {
        const auto *model = static_cast<const JobGridModel *>(grid->model());
        QList<int> books;
        for (int r = 0; r < model->rowCount(); ++r)
            books << model->shownRowAt(r)->key.book;
        return books;
    };
    const auto listedBooks = [](BuilderJobView *grid) {
        QList<int> books;
        for (const SJob &r : static_cast<const JobGridModel *>(grid->model())->rows())
            books << r.key.book;
        return books;
    };
    const struct {
        const char *what;
        int manifest; // chosen in the box: 0 North, 1 South
        int book;
        bool ontoManifest; // else off it, onto the available jobs
    } drops[] = {
        {"the first job onto a manifest", 0, 701, true},
        {"its second job", 0, 702, true},
        {"a job off its manifest", 1, 703, false},
    };
    ASSERT_TRUE(rows(builder->AvailableJobs, {701, 702}));
    for (const auto &d : drops) {
        SCOPED_TRACE(d.what);
        builder->ComboBox1->setCurrentIndex(boxIndexOf(d.manifest == 0 ? northId : southId));
        BuilderJobView *target = d.ontoManifest ? builder->currentGrid : builder->AvailableJobs;
        ASSERT_TRUE(corvane::test::waitFor([&] { return !listedBooks(target).contains(d.book); }));
        TDragDrop carried;
        (d.ontoManifest ? carried.fromMUnalloc : carried.fromMAlloc) = true;
        carried.lj = job(d.book);
        // Let go below the rows, where the job goes to the end; the hand
        // rests there.
        QWidget *rows = target->viewport();
        const QPoint at(40, rows->height() - 6);
        QTest::mouseMove(rows, at);
        ASSERT_TRUE(RowAnchor::of(target)->holding());
        corvane::test::Hand hand(rows);
        ASSERT_TRUE(hand.drop(rows, at, &carried));
        ASSERT_TRUE(corvane::test::waitFor([&] { return listedBooks(target).contains(d.book); })) << "the server's push came";
        QCoreApplication::processEvents();
        EXPECT_TRUE(RowAnchor::of(target)->holding()) << "the hand still rests on the list";
        EXPECT_EQ(shownBooks(target), listedBooks(target));
        EXPECT_EQ(corvane::test::WaitingMark(target), QString());
        if (d.ontoManifest) {
            EXPECT_EQ(builder->manifestTotals[2]->text(), QString::number(shownBooks(target).size())) << "Total Stops";
        }
        QTest::mouseMove(builder.get(), QPoint(2, 2));
    }
}

// A job that leaves the available jobs under a resting hand, cancelled or
// put on a manifest elsewhere, stays in its place until the hand goes,
// drawing that job greyed, never a blank line; in both builders. Once the
// hand has gone the rows close up. A job taken off the chosen manifest stays
// drawn the same way.
TEST_F(ManifestBuilderTest, AJobLeavingTheAvailableJobsUnderTheHandStaysDrawnUntilItGoes)
{
    TFrunSheetBuilder sheets;
    sheets.show();
    sheets.ShowBuilder();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheets));
    const struct {
        const char *window;
        QWidget *shown;
        AvailableJobsPane *pane;
    } builders[] = {{"Manifest Builder", builder.get(), builder.get()}, {"Run Sheet Builder", &sheets, &sheets}};
    const struct {
        const char *what;
        std::function<void(const TListJob &)> leave;
    } ways[] = {
        {"cancelled",
         [](const TListJob &j) {
             ASSERT_TRUE(DCCancelJob(j.book, DateFromJobDay(j.bday), j.drno, false, j.sa, QStringLiteral("gone"), false));
         }},
        {"put on a manifest elsewhere", [&](const TListJob &j) { ASSERT_TRUE(DCManifestAllocate(j, northId, -1, 0)); }},
    };
    int book = 710;
    for (const auto &w : ways) {
        for (const auto &b : builders) {
            SCOPED_TRACE(std::string(b.window) + ", the job " + w.what);
            // The builder alone on the screen, where the pointer finds it.
            for (const auto &other : builders)
                other.shown->setVisible(other.shown == b.shown);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(b.shown));
            addJob(++book, kBuilderDay, QStringLiteral("ready=\"%1\"").arg(XMLGetStringDateTime(QDateTime(LocalToday(), QTime(8, 0)))));
            BuilderJobView *grid = b.pane->AvailableJobs;
            const auto *model = static_cast<const JobGridModel *>(grid->model());
            ASSERT_TRUE(corvane::test::waitFor([&] { return model->rowOf(JobKey{book, kBuilderDay}) >= 0 && !model->rowsHeld(); }));
            const int row = model->rowOf(JobKey{book, kBuilderDay});
            ASSERT_LT(row, model->rowCount() - 1) << "a row below it for the hand";
            // The hand rests on the row below the job's.
            QWidget *rows = grid->viewport();
            QTest::mouseMove(b.shown, QPoint(2, 2));
            QTest::mouseMove(rows, QPoint(30, grid->rowViewportPosition(row + 1) + 5));
            ASSERT_TRUE(RowAnchor::of(grid)->holding());

            w.leave(job(book));
            ASSERT_TRUE(corvane::test::waitFor([&] { return model->rowOf(JobKey{book, kBuilderDay}) < 0; }))
                << "it left the list";
            QCoreApplication::processEvents();
            ASSERT_TRUE(model->goneAt(row)) << "held in its place";
            const TListJob *drawn = model->shownJobAt(row);
            EXPECT_EQ(drawn ? drawn->book : 0, book) << "its row draws the job";
            EXPECT_EQ(model->data(model->index(row, model->columnOfKind(1)), Qt::DisplayRole).toString(),
                      QString::number(book));

            QTest::mouseMove(b.shown, QPoint(2, 2));
            ASSERT_TRUE(corvane::test::waitFor([&] { return !model->rowsHeld(); }));
            EXPECT_EQ(model->shownRowOf(JobKey{book, kBuilderDay}), -1) << "the rows closed up";
        }
    }

    // So too a job taken off the chosen manifest elsewhere.
    SCOPED_TRACE("the chosen manifest, a job taken off it");
    for (const auto &b : builders)
        b.shown->setVisible(b.shown == builder.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(builder.get()));
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    for (const int more : {701, 702})
        ASSERT_TRUE(DCManifestAllocate(job(more), southId, -1, 0));
    BuilderJobView *grid = builder->currentGrid;
    const auto *model = static_cast<const JobGridModel *>(grid->model());
    ASSERT_TRUE(rows(grid, {703, 701, 702}));
    QWidget *rows = grid->viewport();
    QTest::mouseMove(builder.get(), QPoint(2, 2));
    QTest::mouseMove(rows, QPoint(30, grid->rowViewportPosition(2) + 5));
    ASSERT_TRUE(RowAnchor::of(grid)->holding());
    ASSERT_TRUE(DCManifestDeAllocate(job(701)));
    ASSERT_TRUE(corvane::test::waitFor([&] { return model->rowOf(JobKey{701, kBuilderDay}) < 0; })) << "it left the manifest";
    QCoreApplication::processEvents();
    ASSERT_TRUE(model->goneAt(1)) << "held in its place";
    const TListJob *drawn = model->shownJobAt(1);
    EXPECT_EQ(drawn ? drawn->book : 0, 701) << "its row draws the job";
}

TEST_F(ManifestBuilderTest, ManifestsAreMadeAndDeletedOnlyWhenEmpty)
{
    ModalWatch<TFNewManifest> fill([](TFNewManifest &d) {
        d.ManifestName->setText(QStringLiteral("Harbour"));
        d.additionalInfo->setPlainText(QStringLiteral("Side gate"));
        d.Button1->click();
    });
    builder->btnNewManifest->click();
    ASSERT_EQ(builder->ComboBox1->count(), 3);
    EXPECT_EQ(builder->ComboBox1->currentIndex(), 2);
    EXPECT_TRUE(builder->ComboBox1->currentText().startsWith(QStringLiteral("5003 Harbour")));
    EXPECT_TRUE(lastCommand(QStringLiteral("newManifest")).contains(QStringLiteral("description=Harbour driver=0 billingdoc=0 note=Side gate")));

    // A manifest with jobs stays.
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    builder->btnDeleteManifest->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("You can'nt delete a manifest while there are jobs assigned to it")});
    EXPECT_EQ(builder->ComboBox1->count(), 3);

    corvane::test::dialogs().clear();
    builder->ComboBox1->setCurrentIndex(2);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    builder->btnDeleteManifest->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{QStringLiteral("Are you sure you want to delete this manifest?"), QStringLiteral("Manifest Deleted")}));
    EXPECT_EQ(builder->ComboBox1->count(), 2);
    EXPECT_EQ(builder->ComboBox1->currentIndex(), 1);
}

// The suburb lists open under the fields the hand types in and may cover
// the fields below; picking in them, closing them or clicking past them
// never makes the manifest: only OK does.
TEST_F(ManifestBuilderTest, OnlyOkMakesAManifestWhateverTheSuburbListsDo)
{
    InitSuburbs();
    const std::pair<int, const char *> suburbs[] = {{11, "KENFORD"}, {12, "LYNBURY"}, {13, "LYNTON"}};
    for (const auto &[code, name] : suburbs) {
        auto s = std::make_unique<TSuburb>();
        s->code = code;
        s->name = QString::fromLatin1(name);
        AddSuburb(0, std::move(s));
    }
    const auto listShown = [](const TFNewManifest &d) {
        for (const TFSuburbSearch *p : d.findChildren<TFSuburbSearch *>())
            if (p->isVisible())
                return true;
        return false;
    };
    QStringList seen;
    ModalWatch<TFNewManifest> hand([&](TFNewManifest &d) {
        // The hand works in the dialog once it has the keyboard.
        if (!QTest::qWaitForWindowActive(&d))
            seen << QStringLiteral("never active");
        QTest::keyClicks(d.ManifestName, QStringLiteral("Harbour"));
        // The hand types once it sees the caret where it clicked or tabbed to.
        QTest::mouseClick(d.StartSuburb, Qt::LeftButton);
        corvane::test::waitFor([&] { return d.StartSuburb->hasFocus(); });
        QTest::keyClicks(d.StartSuburb, QStringLiteral("LYN"));
        // Tab: the finish takes the start's suburb and its list opens.
        QTest::keyClick(d.StartSuburb, Qt::Key_Tab);
        corvane::test::waitFor([&] { return d.FinishSuburb->hasFocus(); });
        seen << d.FinishSuburb->text() << QString::number(listShown(d));
        // Down hands the list the keys; Enter picks its next row, and only that.
        QTest::keyClick(d.FinishSuburb, Qt::Key_Down);
        QTest::keyClick(d.FinishSuburb, Qt::Key_Down);
        QTest::keyClick(d.FinishSuburb, Qt::Key_Return);
        seen << d.FinishSuburb->text() << QString::number(listShown(d)) << QString::number(d.isVisible());
        // A half-typed name, its list closed by Escape and the field left: it
        // chooses nothing, not the row the list held.
        QTest::keyClicks(d.FinishSuburb, QStringLiteral("K"));
        QTest::keyClick(d.FinishSuburb, Qt::Key_Escape);
        QTest::mouseClick(d.additionalInfo->viewport(), Qt::LeftButton);
        seen << d.FinishSuburb->text();
        // Text nothing begins with, left with its list open: the row the list
        // stopped on is no choice either.
        QTest::mouseClick(d.FinishSuburb, Qt::LeftButton);
        corvane::test::waitFor([&] { return d.FinishSuburb->hasFocus(); });
        QTest::keyClicks(d.FinishSuburb, QStringLiteral("QQ"));
        seen << QString::number(listShown(d));
        QTest::mouseClick(d.additionalInfo->viewport(), Qt::LeftButton);
        seen << d.FinishSuburb->text();
        QTest::keyClicks(d.additionalInfo, QStringLiteral("call before"));
        QTest::keyClick(d.additionalInfo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(d.additionalInfo, QStringLiteral("gate 2"));
        seen << QString::number(listShown(d)) << QString::number(d.isVisible())
             << QString::number(lastCommand(QStringLiteral("newManifest")).isEmpty());
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    builder->btnNewManifest->click();
    EXPECT_EQ(seen, (QStringList{"LYNBURY", "1", "LYNTON", "0", "1", "", "1", "", "0", "1", "1"}));
    const QString made = lastCommand(QStringLiteral("newManifest"));
    EXPECT_TRUE(made.contains(QStringLiteral("startsub=12 finishsub=0 description=Harbour"))) << made.toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("note=call before\ngate 2"))) << made.toStdString();
    InitSuburbs();
}

// Enter moves on through New Manifest and Modify Manifest as Tab does, in
// Additional Info too (a line there is Shift+Enter's): from the name to the
// day, and from Additional Info on, its text as typed. Nothing is made or
// changed, and the dialog stays, until OK.
TEST_F(ManifestBuilderTest, EnterMovesOnThroughTheManifestDialogsAdditionalInfoToo)
{
    for (QPushButton *opener : {builder->btnNewManifest, builder->btnModifyManifest}) {
        const bool modify = opener == builder->btnModifyManifest;
        SCOPED_TRACE(modify ? "Modify Manifest" : "New Manifest");
        const QString command = modify ? QStringLiteral("modifyManifest") : QStringLiteral("newManifest");
        if (modify)
            builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
        QStringList seen;
        ModalWatch<TFNewManifest> hand([&](TFNewManifest &d) {
            if (!QTest::qWaitForWindowActive(&d))
                seen << QStringLiteral("never active");
            d.ManifestName->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(d.ManifestName, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.ManifestName, QStringLiteral("Harbour"));
            QTest::keyClick(d.ManifestName, Qt::Key_Return);
            seen << QString::number(d.focusWidget() == d.DateTimePicker1);
            QTest::mouseClick(d.additionalInfo->viewport(), Qt::LeftButton);
            corvane::test::waitFor([&] { return d.focusWidget() == d.additionalInfo; });
            d.additionalInfo->selectAll();
            QTest::keyClicks(d.additionalInfo, QStringLiteral("Side gate"));
            QTest::keyClick(d.additionalInfo, Qt::Key_Return);
            seen << QString::number(d.focusWidget() == d.additionalInfo) << d.additionalInfo->toPlainText()
                 << QString::number(d.isVisible()) << QString::number(lastCommand(command).isEmpty());
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        opener->click();
        EXPECT_EQ(seen, (QStringList{"1", "0", "Side gate", "1", "1"}));
        const QString made = lastCommand(command);
        EXPECT_TRUE(made.contains(QStringLiteral("description=Harbour"))) << made.toStdString();
        EXPECT_TRUE(made.contains(QStringLiteral("note=Side gate"))) << made.toStdString();
    }
}

// A suburb typed that the list does not hold, then Tab or Enter: the field
// empties and the despatcher is told why.
TEST_F(ManifestBuilderTest, ASuburbNotInTheListIsToldNotJustEmptied)
{
    InitSuburbs();
    auto kenford = std::make_unique<TSuburb>();
    kenford->code = 11;
    kenford->name = QStringLiteral("KENFORD");
    AddSuburb(0, std::move(kenford));
    QStringList seen;
    ModalWatch<TFNewManifest> hand([&](TFNewManifest &d) {
        if (!QTest::qWaitForWindowActive(&d))
            seen << QStringLiteral("never active");
        QTest::keyClicks(d.ManifestName, QStringLiteral("Hills"));
        for (const auto &[field, key] : {std::pair{d.StartSuburb, Qt::Key_Tab}, std::pair{d.FinishSuburb, Qt::Key_Return}}) {
            corvane::test::dialogs().clear();
            QTest::mouseClick(field, Qt::LeftButton);
            corvane::test::waitFor([&] { return field->hasFocus(); });
            QTest::keyClicks(field, QStringLiteral("CLAREHILL"));
            QTest::keyClick(field, key);
            seen << field->text() << corvane::test::dialogs().shownTexts().join(u'|')
                 << QString::number(field->hasFocus());
        }
        // A suburb of the list is taken without a word.
        corvane::test::dialogs().clear();
        QTest::mouseClick(d.StartSuburb, Qt::LeftButton);
        corvane::test::waitFor([&] { return d.StartSuburb->hasFocus(); });
        QTest::keyClicks(d.StartSuburb, QStringLiteral("KENFORD"));
        QTest::keyClick(d.StartSuburb, Qt::Key_Tab);
        seen << d.StartSuburb->text() << corvane::test::dialogs().shownTexts().join(u'|');
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    builder->btnNewManifest->click();
    const QString told = SuburbTypeAhead::NotASuburbText(QStringLiteral("CLAREHILL"));
    EXPECT_EQ(seen, (QStringList{"", told, "0", "", told, "0", "KENFORD", ""}));
    const QString made = lastCommand(QStringLiteral("newManifest"));
    EXPECT_TRUE(made.contains(QStringLiteral("startsub=11 finishsub=11 description=Hills"))) << made.toStdString();
    InitSuburbs();
}

TEST_F(ManifestBuilderTest, AllocationChecksTheDriverAndTakesTheManifestOutOfTheBox)
{
    builder->ComboBox1->setCurrentIndex(boxIndexOf(northId));
    builder->btnAllocate->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("You cannot allocate a manifest with no jobs in it")});

    corvane::test::dialogs().clear();
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    ASSERT_TRUE(rows(builder->currentGrid, {703}));
    QStringList steps;
    ModalWatch<TFManifestAllocate> allocate([&](TFManifestAllocate &d) {
        d.DriverNumber->setText(QStringLiteral("13"));
        steps << QString::number(d.DriverExit());
        d.DriverNumber->setText(QStringLiteral("99"));
        steps << QString::number(d.DriverExit());
        d.DriverNumber->setText(QStringLiteral("12"));
        steps << QString::number(d.DriverExit()) << d.driverName->text();
        d.Button1->click();
    });
    builder->btnAllocate->click();
    EXPECT_EQ(steps, (QStringList{"0", "0", "1", "Sam Ng"}));
    const QStringList shown = corvane::test::dialogs().shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Driver Finished Work on ")));
    EXPECT_EQ(shown[1], QStringLiteral("Not a valid driver number"));
    EXPECT_TRUE(lastCommand(QStringLiteral("allocateManifest"))
                    .startsWith(QStringLiteral("manifest command=allocateManifest user=anna manid=%1 driver=12 ").arg(southId)));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("5001 North ") + DisplayZELDate(kBuilderDay)});
    EXPECT_TRUE(cachedJob(703, kBuilderDay, [](const TListJob &j) { return j.drno == 12 && j.time_a.isValid(); }));

    // The allocated pane finds it through the open allocated work.
    builder->btnAllocated->click();
    builder->btnLoadManifestsClick();
    ASSERT_EQ(builder->aManifests.size(), 1u);
    EXPECT_EQ(GridCellText(builder->activeManifests, 0, 1), QStringLiteral("12 Sam Ng"));
    EXPECT_EQ(GridCellText(builder->allocatedJobs, 0, 1), QStringLiteral("703"));
    builder->allocatedJobs->selectRow(0);
    EXPECT_EQ(builder->btnDeallocate->text(), QStringLiteral("Deallocate Job 703"));
    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    builder->btnDeallocate->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("Are you sure you want to deallocate\njob 703 for %1 from the manifest").arg(DisplayZELDate(kBuilderDay))});
    EXPECT_EQ(lastCommand(QStringLiteral("deallocateManifestJob")),
              QStringLiteral("manifest command=deallocateManifestJob user=anna manid=%1 driver=12 booking=703 bday=1210107").arg(southId));
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=listManifest manifestID=%1").arg(southId));
    EXPECT_TRUE(builder->aManifests[0].manJobs.empty());
}

// A new manifest made for driver 12 by a hand's clicks, then "Allocate
// Manifest" clicked: with no jobs on it the despatcher is told why it cannot
// go; with a job put on it the allocation dialog opens, and the manifest goes
// to the driver typed there.
TEST_F(ManifestBuilderTest, AllocateManifestOnANewManifestTellsWhyOrOpensItsDialog)
{
    corvane::test::Hand hand(builder.get());
    const auto click = [&](QWidget *button) {
        hand.wait(1000);
        hand.click(button, button->rect().center());
    };
    // The hand works in each dialog once it has the keyboard: a Tab in a
    // window not yet active moves the keyboard without leaving the box.
    ModalWatch<TFNewManifest> fill([](TFNewManifest &d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d)) << "New Manifest never active";
        QTest::keyClicks(d.ManifestName, QStringLiteral("Harbour"));
        d.Driver->setFocus();
        QTest::keyClicks(d.Driver, QStringLiteral("12"));
        QTest::keyClick(d.Driver, Qt::Key_Tab);
        d.Button1->click();
    });
    click(builder->btnNewManifest);
    ASSERT_EQ(builder->ComboBox1->count(), 3);
    ASSERT_EQ(builder->ComboBox1->currentIndex(), 2);
    const int made = builder->data->manifests[2].man.manid;
    ASSERT_TRUE(lastCommand(QStringLiteral("newManifest")).contains(QStringLiteral("description=Harbour driver=12")));
    ASSERT_TRUE(builder->btnAllocate->isEnabled());

    click(builder->btnAllocate);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("You cannot allocate a manifest with no jobs in it")});
    EXPECT_TRUE(lastCommand(QStringLiteral("allocateManifest")).isEmpty());

    corvane::test::dialogs().clear();
    builder->AvailableJobs->selectRow(availableRowOf(701));
    builder->AvailableJobs->setFocus();
    QTest::keyClick(builder->AvailableJobs, Qt::Key_Return);
    ASSERT_TRUE(rows(builder->currentGrid, {701}));
    QStringList seen;
    ModalWatch<TFManifestAllocate> allocate([&](TFManifestAllocate &d) {
        if (!QTest::qWaitForWindowActive(&d))
            seen << QStringLiteral("never active");
        seen << d.windowTitle() << d.ManifestDescription->text() << d.totalStops->text();
        QTest::keyClicks(d.DriverNumber, QStringLiteral("12"));
        QTest::keyClick(d.DriverNumber, Qt::Key_Tab);
        seen << d.driverName->text();
        d.Button1->click();
    });
    click(builder->btnAllocate);
    EXPECT_EQ(seen, (QStringList{"Allocate Manifest to Driver", "Harbour", "1", "Sam Ng"}));
    EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty());
    EXPECT_TRUE(lastCommand(QStringLiteral("allocateManifest"))
                    .startsWith(QStringLiteral("manifest command=allocateManifest user=anna manid=%1 driver=12 ").arg(made)));
    EXPECT_EQ(boxIndexOf(made), -1) << "allocated, it left the box";
}

// The driver's name and the days he has worked, set beside the driver field
// as it is left, show whole: the dialog, as wide as its title when it
// showed, grows for them as a laid-out window does.
TEST_F(ManifestBuilderTest, TheAllocationDialogShowsTheDriversNameWhole)
{
    // As the console fits every window it shows.
    InstallWindowFitting();
    const auto fitted = qScopeGuard([] { RemoveWindowFitting(); });
    const struct {
        int number;
        const char *first, *last;
        int days;
    } drivers[] = {{14, "Greg", "Lee", 1}, {15, "Margaretha", "Vandenberghe-Ostrowski", 6}, {16, "Bo", "Li", 12}};
    for (const auto &d : drivers) {
        pugi::xml_document doc;
        doc.load_string(QStringLiteral("<driver dr_number='%1' dr_fname='%2' dr_sname='%3'/>")
                            .arg(d.number)
                            .arg(QLatin1String(d.first), QLatin1String(d.last))
                            .toUtf8()
                            .constData());
        auto details = std::make_unique<TdriverDetails>(doc.document_element());
        details->drDaysWorked = d.days;
        dlHandler->AddDriver(std::move(details));
    }
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    ASSERT_TRUE(rows(builder->currentGrid, {703}));
    QStringList labels, cut;
    ModalWatch<TFManifestAllocate> allocate([&](TFManifestAllocate &dialog) {
        // A Tab in a window not yet active leaves the box unread.
        if (!QTest::qWaitForWindowActive(&dialog))
            labels << QStringLiteral("never active");
        for (const auto &d : drivers) {
            // The hand types once it sees the caret in the box: a Tab from
            // a box without the keyboard leaves nothing to be read.
            dialog.DriverNumber->setFocus();
            if (!corvane::test::waitFor([&] { return dialog.DriverNumber->hasFocus(); }))
                labels << QStringLiteral("never in the driver box");
            dialog.DriverNumber->selectAll();
            QTest::keyClicks(dialog.DriverNumber, QString::number(d.number));
            QTest::keyClick(dialog.DriverNumber, Qt::Key_Tab);
            QCoreApplication::processEvents();
            labels << dialog.driverName->text();
            cut << corvane::test::TextsCut(&dialog);
        }
        dialog.Button2->click();
    });
    builder->btnAllocate->click();
    EXPECT_EQ(labels, (QStringList{"Greg Lee(worked 1 days)", "Margaretha Vandenberghe-Ostrowski(worked 6 days)",
                                   "Bo Li(worked 12 days)"}));
    EXPECT_EQ(cut, QStringList());
}

TEST_F(ManifestBuilderTest, AllocatedManifestsOfAnyIdAreListedOnce)
{
    // Ids are the server's: far past any fixed table.
    devserver::ManifestServer::Manifest far;
    far.id = 250001;
    far.date = kBuilderDay;
    far.description = QStringLiteral("Far");
    manifests.addManifest(far);
    for (int book : {701, 702})
        ASSERT_TRUE(DCManifestAllocate(job(book), 250001, -1, 12));
    ASSERT_TRUE(cachedJob(702, kBuilderDay, [](const TListJob &j) { return j.manid == 250001 && j.time_a.isValid(); }));
    builder->btnAllocated->click();
    builder->btnLoadManifestsClick();
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=listManifest manifestID=250001"));
    ASSERT_EQ(builder->aManifests.size(), 1u);
    EXPECT_EQ(builder->aManifests[0].manJobs.size(), 2u);
    EXPECT_EQ(GridCellText(builder->activeManifests, 0, 0), QStringLiteral("%1 %2").arg(builder->aManifests[0].manno)
                                                                .arg(QStringLiteral("7/1")));
}

// The chosen job's contact marks and "SMS This Job" show whole on a
// 1600 x 1000 screen, as the builder opens and filling the screen; the
// job's lines above them may scroll.
TEST_F(ManifestBuilderTest, TheJobPanesButtonsShowWhole)
{
    if (!corvane::test::OnScreenOfSize(QSize(1600, 1000)))
        return;
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    ASSERT_TRUE(rows(builder->currentGrid, {703}));
    QTest::mouseClick(builder->currentGrid->viewport(), Qt::LeftButton, {},
                      builder->currentGrid->visualRect(builder->currentGrid->model()->index(0, 1)).center());
    ASSERT_EQ(builder->MJobNo->text(), QStringLiteral("703"));
    ASSERT_TRUE(rows(builder->AvailableJobs, {701, 702}));
    QTest::mouseClick(builder->AvailableJobs->viewport(), Qt::LeftButton, {},
                      builder->AvailableJobs->visualRect(builder->AvailableJobs->model()->index(0, 1)).center());
    ASSERT_EQ(builder->AJobNo->text(), QStringLiteral("701"));
    const QAbstractButton *buttons[] = {builder->CustomerBtn, builder->DriverBtn,  builder->actionBtn,
                                        builder->btnManPickupOnly, builder->btnSMSJob, builder->btnPickupOnly,
                                        builder->btnValidate};
    for (const QSize size : {QSize(1400, 860), QSize(1600, 1000 - 24)}) {
        builder->resize(size);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        for (const QAbstractButton *b : buttons) {
            const std::string where =
                QStringLiteral("\"%1\" at %2 x %3").arg(b->text()).arg(size.width()).arg(size.height()).toStdString();
            ASSERT_TRUE(b->isVisible()) << where;
            EXPECT_EQ(corvane::test::ShownRect(b), b->rect()) << where;
        }
    }
}

// The start and finish read in one form, the typed time's: as typed, as the
// default window fills the finish, and as the job shows them again.
TEST_F(ManifestBuilderTest, ATypedWindowStartGetsTheDefaultWindow)
{
    PrefManifestDefaultDeliveryWindow = 120;
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    ASSERT_TRUE(rows(builder->currentGrid, {703}));
    builder->currentGrid->selectRow(0);
    ASSERT_TRUE(builder->DWS->isVisible());
    const struct {
        bool hours24;
        const char *typed;
        const char *request;
        const char *start, *finish;
    } cases[] = {
        {false, "930", "dws=930 dwf=1130", "9:30 am", "11:30 am"},
        {true, "930", "dws=930 dwf=1130", "09:30", "11:30"},
        {false, "2300", "dws=2300 dwf=2500", "11:00 pm", "1:00 am"},
        {true, "2300", "dws=2300 dwf=2500", "23:00", "01:00"},
        {false, "", "dws=0 dwf=0", "", ""},
    };
    for (const auto &c : cases) {
        Pref24hour = c.hours24;
        builder->DWS->setFocus();
        QApplication::processEvents();
        builder->DWS->setText(QString::fromLatin1(c.typed));
        builder->currentGrid->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(lastCommand(QStringLiteral("manifestdeliverywindow")).endsWith(QString::fromLatin1(c.request))) << c.typed;
        EXPECT_EQ(builder->DWS->text(), QString::fromLatin1(c.start)) << c.typed;
        if (*c.typed) {
            EXPECT_EQ(builder->DWF->text(), QString::fromLatin1(c.finish)) << c.typed;
        }
        // Shown again from the job as the server holds it.
        ASSERT_TRUE(cachedJob(703, kBuilderDay, [&](const TListJob &j) {
            return QString::fromLatin1(c.request) == QStringLiteral("dws=%1 dwf=%2").arg(j.mandws).arg(j.mandwf);
        })) << c.typed;
        builder->ShowManifestJob(jlHandler->GetJob(703, kBuilderDay));
        EXPECT_EQ(builder->DWS->text(), QString::fromLatin1(c.start)) << c.typed;
        EXPECT_EQ(builder->DWF->text(), QString::fromLatin1(c.finish)) << c.typed;
    }
}

// A window start typed late in the evening and Tab: the finish is the start
// plus the default window, sent unwrapped past midnight as the server keeps
// it, and shown in the finish box and the grid as the time of day it means.
TEST_F(ManifestBuilderTest, AFinishPastMidnightIsSentWholeAndShownAsItsTimeOfDay)
{
    Pref24hour = false;
    ASSERT_TRUE(DCManifestAllocate(job(702), southId, -1, 0));
    builder->ComboBox1->setCurrentIndex(boxIndexOf(southId));
    ASSERT_TRUE(rows(builder->currentGrid, {703, 702}));
    builder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(builder.get()));
    int finishColumn = -1;
    for (int c = 0; c < builder->manifestModel->columnCount(); ++c)
        if (builder->manifestModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("DW Finish"))
            finishColumn = c;
    ASSERT_GE(finishColumn, 0);
    const auto clickRow = [&](int book) {
        const int row = builder->manifestModel->rowOf(JobKey{book, kBuilderDay});
        QTest::mouseClick(builder->currentGrid->viewport(), Qt::LeftButton, {},
                          builder->currentGrid->visualRect(builder->manifestModel->index(row, 1)).center());
        return row;
    };
    const struct {
        int window;
        const char *typed;
        int finish;       // sent and kept
        const char *shown; // the finish box and the grid's DW Finish
    } cases[] = {
        {120, "2300", 2500, "1:00 am"},
        {90, "2300", 2430, "12:30 am"},
        {90, "2330", 2500, "1:00 am"},
        {90, "2250", 2420, "12:20 am"},
        {90, "930", 1100, "11:00 am"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with " + std::to_string(c.window));
        PrefManifestDefaultDeliveryWindow = c.window;
        const int row = clickRow(703);
        QTest::mouseClick(builder->DWS, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), builder->DWS);
        QTest::keyClick(builder->DWS, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString start = QString::number(QString::fromLatin1(c.typed).toInt());
        EXPECT_TRUE(lastCommand(QStringLiteral("manifestdeliverywindow"))
                        .endsWith(QStringLiteral("dws=%1 dwf=%2").arg(start).arg(c.finish)))
            << lastCommand(QStringLiteral("manifestdeliverywindow")).toStdString();
        EXPECT_EQ(builder->DWF->text(), QString::fromLatin1(c.shown));
        ASSERT_TRUE(cachedJob(703, kBuilderDay, [&](const TListJob &j) { return j.mandwf == c.finish; }))
            << jlHandler->GetJob(703, kBuilderDay)->mandwf;
        ASSERT_TRUE(corvane::test::waitFor([&] {
            return builder->manifestModel->index(row, finishColumn).data().toString() == QString::fromLatin1(c.shown);
        })) << builder->manifestModel->index(row, finishColumn).data().toString().toStdString();
        // Chosen again, the job shows the finish it keeps in the same form.
        clickRow(702);
        clickRow(703);
        EXPECT_EQ(builder->DWF->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(ManifestBuilderTest, StopsAreAddedListedAndDeleted)
{
    builder->ComboBox1->setCurrentIndex(boxIndexOf(northId));
    ModalWatch<TFNewManifestStop> add([](TFNewManifestStop &d) {
        d.StopName->setText(QStringLiteral("Depot"));
        d.startdatetime = QTime(9, 30);
        d.Duration->setText(QStringLiteral("45"));
        d.Button1->click();
    });
    builder->btnAddStop->click();
    EXPECT_TRUE(corvane::test::waitFor([&] { return builder->currentStopsList->count() == 1; }, 3000));
    EXPECT_EQ(builder->currentStopsList->item(0)->text(), QStringLiteral("Depot - 09:30 (45mins)"));
    EXPECT_TRUE(builder->btnDelStop->isEnabled());

    builder->btnDelStop->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("No stop currently selected")});
    corvane::test::dialogs().clear();
    builder->currentStopsList->setCurrentRow(0);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    builder->btnDelStop->click();
    EXPECT_EQ(lastCommand(QStringLiteral("deletestop")), QStringLiteral("manifest command=deletestop manid=%1 sequence=1").arg(northId));
    EXPECT_EQ(builder->currentStopsList->count(), 0);
    EXPECT_FALSE(builder->btnDelStop->isEnabled());
}

// Closed and opened again, the builder chooses no manifest and shows nothing
// of the one chosen before: no jobs, no stops, Del Stop off. A manifest
// without stops chosen after one with a stop has none to delete either.
TEST_F(ManifestBuilderTest, OpenedAgainItShowsNothingOfTheManifestChosenBefore)
{
    builder.reset();
    RunManifestBuilder();
    ASSERT_NE(FManifestBuilder, nullptr);
    TFManifestBuilder &w = *FManifestBuilder;
    ASSERT_TRUE(ManifestRequests::CreateStop(
        {.manid = southId, .name = QStringLiteral("Depot"), .swindow = 930, .fwindow = 1015, .sequence = 1}));
    w.ComboBox1->setCurrentIndex(w.data->indexOf(southId));
    ASSERT_TRUE(rows(w.currentGrid, {703}));
    ASSERT_EQ(w.currentStopsList->count(), 1);
    w.currentStopsList->setCurrentRow(0);
    EXPECT_TRUE(w.btnDelStop->isEnabled());

    w.ComboBox1->setCurrentIndex(w.data->indexOf(northId));
    EXPECT_EQ(w.currentStopsList->count(), 0);
    EXPECT_FALSE(w.btnDelStop->isEnabled()) << "North has no stop to delete";
    w.ComboBox1->setCurrentIndex(w.data->indexOf(southId));
    ASSERT_EQ(w.currentStopsList->count(), 1);
    w.currentStopsList->setCurrentRow(0);

    w.close();
    ASSERT_FALSE(w.isVisible());
    RunManifestBuilder();
    ASSERT_EQ(FManifestBuilder, &w) << "the one window of the run";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(rows(w.currentGrid, {}));
    EXPECT_EQ(w.currentStopsList->count(), 0);
    EXPECT_FALSE(w.btnDelStop->isEnabled());
    EXPECT_FALSE(w.btnAddStop->isEnabled());
    EXPECT_TRUE(w.MJobNo->text().isEmpty());
    corvane::test::dialogs().clear();
    QTest::mouseClick(w.btnDelStop, Qt::LeftButton);
    EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty()) << corvane::test::dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(lastCommand(QStringLiteral("deletestop")), QString());
}

}
