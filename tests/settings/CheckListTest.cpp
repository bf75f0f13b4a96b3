#include "SettingsFixture.h"

#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowChoice.h"
#include "board/grid/SJob.h"
#include "link/SettingsServices.h"
#include "jobs/TJobListHandler.h"
#include "settings/Frames/TFDespatcherCheckList.h"
#include "settings/SettingsInstall.h"
#include "support/GridRowFits.h"
#include "support/Hand.h"
#include "support/HeadingsOnHide.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <functional>

using corvane::test::dialogs;

namespace {

class CheckListTest : public SettingsFixture {
protected:
    void TearDown() override
    {
        CloseDespatchCheckList();
        SettingsFixture::TearDown();
    }

    // A job of 7 January 2021 as the job list pushes it.
    static void push(int action, int book, int drno, int readyHour, const char *flags, bool allocated = true)
    {
        QString attrs = QStringLiteral(R"(book="%1" bday="1210107" driver="%2" ready="0701202%3" bflags="%4")")
                            .arg(book)
                            .arg(drno)
                            .arg(QStringLiteral("1%1").arg(readyHour, 2, 10, QLatin1Char('0')) + QStringLiteral("00"))
                            .arg(QString::fromLatin1(flags));
        if (allocated)
            attrs += QStringLiteral(R"( timea="070120210700" despno="D%1")").arg(drno);
        pugi::xml_document item;
        item.load_string(QStringLiteral("<item><job %1/></item>").arg(attrs).toUtf8().constData());
        jlHandler->JobListHandler(action, item.document_element(), 0);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The rows as "group" or the job number.
    static QStringList rows()
    {
        QStringList out;
        const JobGridModel *m = FDespatcherCheckList->model;
        for (int r = 0; r < m->rowCount(); ++r)
            out << (m->rowAt(r)->group ? QStringLiteral("group") : QString::number(m->rowAt(r)->key.book));
        return out;
    }
    static void select(int row)
    {
        // The despatcher's click on the row.
        RowChoice::of(FDespatcherCheckList->JobList)->choose(row);
        FDespatcherCheckList->JobListClick();
    }
};

}

TEST_F(CheckListTest, ListsFlaggedAllocatedJobsByDriverOrByTime)
{
    push(0, 101, 5, 11, "D");
    push(0, 102, 5, 9, "ND");
    push(0, 103, 3, 10, "D");
    push(0, 104, 5, 8, "D", false); // preallocated only
    push(0, 105, 5, 8, "N");
    InstallSettings();
    settingsServices().ShowDespatchCheckList();
    ASSERT_TRUE(FDespatcherCheckList);
    EXPECT_EQ(FDespatcherCheckList->windowTitle(), QStringLiteral("Despatcher Check List"));
    EXPECT_TRUE(FDespatcherCheckList->RadioButton1->isChecked());
    EXPECT_EQ(rows(), (QStringList{"group", "103", "group", "102", "101"}));
    EXPECT_EQ(FDespatcherCheckList->model->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Ready"));

    FDespatcherCheckList->RadioButton2->setChecked(true);
    EXPECT_EQ(rows(), (QStringList{"102", "103", "101"}));
    TFDespatcherCheckList *first = FDespatcherCheckList;
    ShowDespatchCheckList();
    EXPECT_EQ(FDespatcherCheckList, first) << "the open window is brought forward";
}

// Just after midnight a job of yesterday shows its ready time with its
// date, "B4 30/12 23:45 DE", whole.
TEST_F(CheckListTest, AJobOfYesterdayShowsWhole)
{
    const corvane::test::ClockAfterMidnight clock;
    const TListJob *job = corvane::test::PushJobOfYesterday(5);
    ASSERT_TRUE(job);
    InstallSettings();
    settingsServices().ShowDespatchCheckList();
    ASSERT_TRUE(FDespatcherCheckList);
    corvane::test::ShowOnly(FDespatcherCheckList->JobList, *job);
    corvane::test::ExpectRowFits(FDespatcherCheckList->JobList, 0, "check list");
}

TEST_F(CheckListTest, FollowsTheJobList)
{
    push(0, 101, 5, 11, "D");
    push(0, 102, 6, 9, "N");
    ShowDespatchCheckList();
    EXPECT_EQ(rows(), (QStringList{"group", "101"}));
    // Told of a new job it lists already: still one row.
    const TListJob copy = *jlHandler->GetJob(101, 1210107);
    FDespatcherCheckList->JobChanged(0, JobKey{101, 1210107}, &copy);
    FDespatcherCheckList->JobChanged(0, JobKey{101, 1210107}, &copy);
    FDespatcherCheckList->AddGroups();
    EXPECT_EQ(rows(), (QStringList{"group", "101"}));

    push(0, 102, 6, 9, "D"); // the job gained the flag
    settle();
    EXPECT_EQ(rows(), (QStringList{"group", "101", "group", "102"}));
    push(0, 102, 4, 9, "D"); // given to another driver: the row moves to its place
    settle();
    EXPECT_EQ(rows(), (QStringList{"group", "102", "group", "101"}));
    FDespatcherCheckList->RadioButton2->setChecked(true);
    push(0, 101, 5, 8, "D"); // now ready first
    settle();
    EXPECT_EQ(rows(), (QStringList{"101", "102"}));
    FDespatcherCheckList->RadioButton1->setChecked(true);
    push(0, 101, 5, 11, "N"); // checked off
    settle();
    EXPECT_EQ(rows(), (QStringList{"group", "102"}));
    push(1, 102, 6, 9, "D");
    settle();
    EXPECT_TRUE(rows().isEmpty());
    push(0, 103, 6, 9, "D");
    settle();
    EXPECT_EQ(FDespatcherCheckList->jobCount(), 1);
    jlHandler->JobListHandler(2, pugi::xml_node(), 0);
    settle();
    EXPECT_EQ(FDespatcherCheckList->jobCount(), 0);
}

TEST_F(CheckListTest, ConfirmAsksTheServerAndNotesWhoCheckedTheJob)
{
    PrefDefaultNoteCode = QStringLiteral("GENERALNOTECODE");
    push(0, 101, 5, 11, "DN");
    ShowDespatchCheckList();
    select(0);
    EXPECT_TRUE(FDespatcherCheckList->btnConfirm->isHidden()) << "a heading row has no Confirm";
    select(1);
    EXPECT_FALSE(FDespatcherCheckList->btnConfirm->isHidden());
    FDespatcherCheckList->btnConfirm->click();

    const QList<devserver::Received> masks = received(QStringLiteral("despatch"), QStringLiteral("job"));
    ASSERT_EQ(masks.size(), 1);
    QStringList attrs;
    const pugi::xml_node job = parsed(masks[0]).child("job");
    for (pugi::xml_attribute a = job.first_attribute(); a; a = a.next_attribute())
        attrs << XMLToQString(a.name()) + u'=' + XMLToQString(a.value());
    EXPECT_EQ(attrs, (QStringList{"command=mask", "book=101", "bday=07012021", "driver=5", "optr=anna", "mask=clear",
                                  "mode=despatchchecklist"}));
    QList<devserver::Received> notes;
    for (const devserver::Received &r : server.received())
        if (r.module == u"notes")
            notes << r;
    ASSERT_EQ(notes.size(), 1);
    const pugi::xml_node note = parsed(notes[0]).child("notes");
    EXPECT_EQ(XMLGetNodeString(note, "note"), QStringLiteral("Despatcher anna checked job off despatcher check list"));
    EXPECT_EQ(XMLGetNodeString(note, "code"), QStringLiteral("GENERALNOT")) << "ten characters";
    EXPECT_EQ(XMLGetNodeInteger(note, "number"), 101);

    // A refusal writes no note and says why.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILED\" ERROR=\"locked\"/>"));
                           });
    select(1);
    FDespatcherCheckList->btnConfirm->click();
    int noteCount = 0;
    for (const devserver::Received &r : server.received())
        noteCount += r.module == u"notes";
    EXPECT_EQ(noteCount, 1);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Job 101 could not be checked off: locked")));
}

// The console's own shutdown deletes the main window with the check list
// open on it. The list hides as it goes, after its own members are gone, and
// whatever asks its grid's headings then (a style, a layout, the screen
// reader) must still find them.
TEST_F(CheckListTest, DeletingTheWindowOrTheMainWindowWhileShownDoesNotCrash)
{
    push(0, 101, 5, 11, "D");
    push(0, 103, 3, 10, "D");
    corvane::test::HeadingsOnHide watch;
    const auto open = [&watch] {
        ShowDespatchCheckList();
        watch.watch(FDespatcherCheckList, FDespatcherCheckList->JobList, 9);
        FDespatcherCheckList->JobList->selectRow(1);
        settle();
    };

    open();
    delete FDespatcherCheckList.data();
    EXPECT_FALSE(FDespatcherCheckList);
    EXPECT_EQ(watch.seen, QStringList{"Ready"});

    auto *board = new TFZELDespatch;
    board->show();
    open();
    EXPECT_EQ(FDespatcherCheckList->parentWidget(), board);
    watch.seen.clear();
    delete board;
    EXPECT_FALSE(FDespatcherCheckList);
    EXPECT_EQ(watch.seen, QStringList{"Ready"});
}

// Pushes put into the list it has give the rows, captions and row heights of
// a window opened afresh on the same jobs; a push of a job that is not
// listed and does not qualify leaves the grid alone.
TEST_F(CheckListTest, PushedChangesGiveTheRowsOfAFreshWindow)
{
    for (int b = 200; b < 212; ++b)
        push(0, b, 1 + b % 3, 8 + b % 5, b % 4 ? "D" : "N");
    ShowDespatchCheckList();
    const auto shown = [](TFDespatcherCheckList *w) {
        QStringList out;
        for (int r = 0; r < w->model->rowCount(); ++r) {
            const SJob *row = w->model->rowAt(r);
            out << QStringLiteral("%1 %2").arg(row->group ? QStringLiteral("group") : QString::number(row->key.book))
                       .arg(w->JobList->verticalHeader()->sectionSize(r));
        }
        return out;
    };
    const auto fresh = [&] {
        TFDespatcherCheckList w;
        w.RadioButton1->setChecked(FDespatcherCheckList->RadioButton1->isChecked());
        w.RadioButton2->setChecked(FDespatcherCheckList->RadioButton2->isChecked());
        w.FormCreate();
        return shown(&w);
    };
    int updates = 0;
    QObject::connect(FDespatcherCheckList->model, &QAbstractItemModel::layoutChanged, [&] { ++updates; });
    QObject::connect(FDespatcherCheckList->model, &QAbstractItemModel::dataChanged, [&] { ++updates; });
    struct Step {
        const char *what;
        std::function<void()> change;
        bool listed; // the list takes part
    };
    const Step steps[] = {
        {"new job of a new driver", [] { push(0, 300, 9, 9, "D"); }, true},
        {"ready later", [] { push(0, 201, 2, 12, "D"); }, true},
        {"moved to another driver", [] { push(0, 202, 9, 8, "D"); }, true},
        {"checked off", [] { push(0, 203, 1, 11, "N"); }, true},
        {"removed", [] { push(1, 205, 3, 10, "D"); }, true},
        {"an unflagged job changes", [] { push(0, 204, 3, 9, "N"); }, false},
        {"a job only preallocated", [] { push(0, 301, 3, 9, "D", false); }, false},
        {"last of its driver", [] { push(0, 300, 9, 9, "N"); push(0, 202, 9, 8, "N"); }, true},
        {"sorted by time", [] { FDespatcherCheckList->RadioButton2->setChecked(true); }, true},
        {"gained the flag", [] { push(0, 204, 3, 9, "D"); }, true},
    };
    for (const Step &s : steps) {
        updates = 0;
        s.change();
        settle();
        EXPECT_EQ(shown(FDespatcherCheckList), fresh()) << s.what;
        if (!s.listed) {
            EXPECT_EQ(updates, 0) << s.what;
        }
    }
}

// Confirm comes up at the foot of the row a click chose, perhaps under the
// hand: a press on it at once is the row's; once the double-click time is
// over it is Confirm's.
TEST_F(CheckListTest, ConfirmTakesNoPressTheClickOnItsRowBroughtUnderThePointer)
{
    push(0, 101, 5, 11, "DN");
    push(0, 102, 5, 12, "DN");
    ShowDespatchCheckList();
    settle();
    QTableView *grid = FDespatcherCheckList->JobList;
    QPushButton *confirm = FDespatcherCheckList->btnConfirm;
    const auto masks = [this] { return received(QStringLiteral("despatch"), QStringLiteral("job")).size(); };
    corvane::test::Hand hand(grid);
    hand.click(grid->viewport(), grid->visualRect(grid->model()->index(1, 1)).topLeft() + QPoint(4, 4));
    settle();
    ASSERT_FALSE(confirm->isHidden());
    const QPoint onConfirm = confirm->geometry().center();
    hand.click(grid->viewport(), onConfirm);
    settle();
    EXPECT_EQ(masks(), 0) << "the click before brought Confirm there";
    EXPECT_EQ(RowChoice::of(grid)->chosenRow(), 1);
    hand.wait(1000);
    hand.click(grid->viewport(), onConfirm);
    settle();
    EXPECT_EQ(masks(), 1);
}

// A key moves the choice to the next job under a pointer resting where
// Confirm comes for it: Confirm goes with the choice, and a press on it at
// once was aimed at the row that stood there, not at Confirm; once the
// double-click time is over Confirm clears the job it stands by.
TEST_F(CheckListTest, ConfirmAKeyBroughtUnderARestingPointerTakesNoPressAtOnce)
{
    // Wide, so that however slowly the machine runs the quick press is within it.
    const int window = 60 * 1000;
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(window);
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    push(0, 101, 5, 11, "DN");
    push(0, 102, 5, 12, "DN");
    ShowDespatchCheckList();
    settle();
    ASSERT_EQ(rows(), (QStringList{"group", "101", "102"}));
    QTableView *grid = FDespatcherCheckList->JobList;
    QWidget *view = grid->viewport();
    QPushButton *confirm = FDespatcherCheckList->btnConfirm;
    const auto cleared = [this] {
        QStringList books;
        for (const devserver::Received &r : received(QStringLiteral("despatch"), QStringLiteral("job")))
            books << QString::fromUtf8(parsed(r).child("job").attribute("book").value());
        return books;
    };
    const auto onRow = [&](int row) { return grid->visualRect(grid->model()->index(row, 1)).topLeft() + QPoint(4, 4); };
    corvane::test::Hand hand(grid);
    hand.click(view, onRow(2));
    settle();
    const QPoint at = confirm->geometry().center();
    hand.wait(window + 1);
    hand.click(view, onRow(1));
    settle();
    ASSERT_FALSE(confirm->geometry().contains(at)) << "Confirm stands elsewhere";

    QTest::mouseMove(view, at);
    hand.wait(window + 1);
    QTest::keyClick(grid, Qt::Key_Down);
    settle();
    ASSERT_EQ(RowChoice::of(grid)->chosenRow(), 2);
    EXPECT_TRUE(confirm->isVisible() && confirm->geometry().contains(at)) << "Confirm went with the choice";
    hand.click(view, at);
    settle();
    EXPECT_EQ(cleared(), QStringList()) << "the press was aimed at the row standing there";
    EXPECT_EQ(RowChoice::of(grid)->chosenRow(), 2);
    hand.wait(window + 1);
    hand.click(view, at);
    settle();
    EXPECT_EQ(cleared(), QStringList{QStringLiteral("102")});
}
