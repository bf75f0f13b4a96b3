// The drop box panel against the development server: its rows as the job
// list changes, its keys, drops and drags, and its print commands, with
// every box command checked as the server received it.
#include "board/DespatchBoardFixture.h"
#include "drivers/DriverFixtures.h"
#include "support/PdfText.h"
#include "support/TestMain.h"

#include "board/Frames/JobActionHooks.h"
#include "board/ManifestServices.h"
#include "board/TPanelBase.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TDragDrop.h"
#include "link/DespatchCommand.h"
#include "worklists/BoxCommandRequests.h"
#include "worklists/Frames/TFrameDropBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using corvane::test::Day;
using corvane::test::dialogs;
using corvane::test::waitFor;

// Tests put jobs on the server with boxJob, wait with cachedAs until the push has reached the
// cache, and only then build the panel with MakePanel. Results are read from two sides: Grid()
// gives what the panel shows, and Sent() gives the commands that reached the server. Preferences,
// hubs, hooks and the drag flag are globals, so SetUp and TearDown bring them to a known state
// around each test.
class DropBoxPanelTest : public ::testing::Test, protected DespatchJobsServer {
protected:
    void SetUp() override
    {
        corvane::test::ResetBoardState();
        corvane::test::FixClock();
        jobActionHooks() = JobActionHooks{};
        __global_hubs = QStringList{QStringLiteral("Mascot"), QStringLiteral("Parramatta"), QStringLiteral("Tullamarine")};
        // Hubs are indexed from 0 here and in __global_hubs, while boxJob counts them from 1. Hub
        // 2 on the server is therefore index 1, Parramatta.
        PrefHubsSelected.fill(true);
        for (int n : {5, 9})
            corvane::test::AddDriver(n);
        corvane::test::AddDriver(13, QStringLiteral("13"));
        // Driver 21 is in the list but not visible, for the case that types the number of a hidden
        // driver.
        corvane::test::AddDriver(21)->visible = false;
        ASSERT_TRUE(startDespatchServer());
        __global_zelusername = QStringLiteral("kate");
    }
    void TearDown() override
    {
        // The panel goes first, while the server and the board state still stand. The drag flag is
        // lowered by hand further down, as a test that stops halfway may leave it up.
        if (panel)
            panel->detach();
        panel.reset();
        jobActionHooks() = JobActionHooks{};
        manifestServices() = ManifestServices{};
        __global_indragdrop = false;
        stopDespatchServer();
        corvane::test::ClearBoardState();
    }

    // A job of today on the server's list, in the cache once pushed: hub
    // from 1 as the server counts, ready minutes after 9:00.
    void boxJob(int book, const char *box, int hub, int readyMins, const QString &more = QString())
    {
        const QDateTime ready = corvane::test::At(9, 0).addSecs(60 * readyMins);
        // Called again for a book already on the list, this changes that job, which is how tests
        // move one between boxes and hubs. The last two texts are filled in together, so a percent
        // sign in the extra attributes is left as it is.
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" box=\"%3\" boxno=\"%4\" ready=\"%5\" client=\"C%1\" %6")
                            .arg(book)
                            .arg(Day())
                            .arg(QLatin1String(box))
                            .arg(hub)
                            .arg(XMLGetStringDateTime(ready), more));
    }
    bool cachedAs(int book, const QString &boxstat)
    {
        // The box text must match exactly, and an empty one matches a job outside the boxes. Tests
        // ask for the job they added last, counting on the earlier ones having come before it.
        return waitFor([&] {
            const std::optional<TListJob> j = jlHandler->CopyJob(book, Day());
            return j && j->boxstat == boxstat;
        });
    }
    void MakePanel()
    {
        // A test may call this again for a second panel once it has detached the first; the
        // assignment destroys the old one.
        panel = std::make_unique<TFrameDropBox>();
        panel->setObjectName(QStringLiteral("frameDropBox"));
        panel->resize(700, 300);
        ASSERT_TRUE(panel->attach(nullptr));
    }
    // The grid top to bottom: hub headings and job numbers.
    QStringList Grid() const
    {
        // Nothing is flushed here. After a push, GridBecomes polls until the rows match, or the
        // test calls flushNow itself.
        QStringList out;
        for (const SJob &r : panel->model()->rows())
            out << (r.group ? r.caption : QString::number(r.key.book));
        return out;
    }
    bool GridBecomes(const QStringList &grid)
    {
        return waitFor([&] { return Grid() == grid; }, 5000);
    }
    // A row number holds only until the next sort or push, so it is looked up for each use and not
    // kept.
    int RowOf(int book) const { return panel->model()->rowOf(JobKey{book, Day()}); }
    QString Cell(int book, int column) const
    {
        return panel->model()->index(RowOf(book), column).data().toString();
    }
    void FocusRow(int book)
    {
        panel->show();
        QApplication::setActiveWindow(panel.get());
        panel->JobList->setFocus();
        // The panel takes keys only while its grid has the focus, so a key sent before the focus
        // has arrived would be refused.
        ASSERT_TRUE(waitFor([&] { return panel->JobList->hasFocus(); }));
        panel->chooseRow(RowOf(book));
    }
    // A character or a function key as the main window passes it on.
    bool Key(QChar c, int fkey = 0)
    {
        // Keypress may change the two values it is given, for instance setting a function key to
        // 0. Here they are copies, so a test that wants to see the change calls Keypress itself.
        return panel->Keypress(c, fkey, Qt::NoModifier);
    }

    // The job commands the server received, each "name=value" in the order
    // sent, the time read as NOW when it is the clock's.
    QStringList Sent() const
    {
        QStringList out;
        // The time is compared as text with the current one, which works because SetUp fixes the
        // clock. A value that happens to equal it would also read NOW.
        const QString now = XMLGetStringDateTime(GetTimeNow());
        for (const devserver::Received &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            // A message may hold several commands under its root, and each becomes an entry of its
            // own.
            for (pugi::xml_node e : doc.document_element().children()) {
                QStringList attrs;
                for (pugi::xml_attribute a : e.attributes()) {
                    const QString v = QString::fromUtf8(a.value());
                    attrs << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), v == now ? QStringLiteral("NOW") : v);
                }
                out << attrs.join(QLatin1Char(' '));
            }
        }
        return out;
    }
    QString Head(int book) const
    {
        return QStringLiteral("time=NOW book=%1 bday=%2").arg(book).arg(XMLGetStringZELDate(Day()));
    }

    std::unique_ptr<TFrameDropBox> panel;
};

// One panel is followed through pushes, a change of the hubs worked and heading clicks, with each
// step building on the grid left by the last.
TEST_F(DropBoxPanelTest, ListsTheBoxJobsOfTheHubsWorked)
{
    PrefHubsSelected[1] = false; // Parramatta is not worked here
    boxJob(101, "B", 1, 30);
    boxJob(102, "P", 1, 10, QStringLiteral("driver=\"9\""));
    boxJob(103, "B", 3, 20, QStringLiteral("driver=\"5\" driver2=\"5\""));
    boxJob(104, "B", 2, 5);
    boxJob(105, "", 1, 5);
    boxJob(106, "B", 6, 0, QStringLiteral("todepot=\"SYD\""));
    ASSERT_TRUE(cachedAs(106, QStringLiteral("B")));
    MakePanel();
    // Job 102 is ready at 9:10 and goes before 101 at 9:30. Job 104 is in hub 2, which is not
    // worked, and 105 is in no box. Job 106 is in the server's hub 6, index 5, beyond the three
    // names, so its heading is the index itself.
    EXPECT_EQ(Grid(), (QStringList{"Mascot", "102", "101", "Tullamarine", "103", "5", "106"}))
        << "by ready time within each hub; a hub the list does not name by its index";
    // 102 is coming in with box P and reads PENDING although it has a driver. 103 is in box B and
    // shows its driver, and 101 has none to show.
    EXPECT_EQ(Cell(102, 6), QStringLiteral("PENDING"));
    EXPECT_EQ(Cell(103, 6), QStringLiteral("5"));
    EXPECT_EQ(Cell(101, 6), QString());
    EXPECT_EQ(panel->model()->columnCount(), 7) << "no depot column unless the site asks";

    struct Step {
        const char *what;
        std::function<void()> change;
        QStringList grid;
    };
    // The steps add up. Job 105 first enters a hub that is not worked and stays out of sight, then
    // moves to Tullamarine, where its ready time of 9:05 puts it before 103 at 9:20.
    const Step steps[] = {
        {"out of the box", [&] { boxJob(101, "", 1, 30); }, {"Mascot", "102", "Tullamarine", "103", "5", "106"}},
        {"into a hub not worked", [&] { boxJob(105, "B", 2, 5); }, {"Mascot", "102", "Tullamarine", "103", "5", "106"}},
        {"on to a hub worked", [&] { boxJob(105, "P", 3, 5); },
         {"Mascot", "102", "Tullamarine", "105", "103", "5", "106"}},
        {"its hub let go, then a refresh",
         [&] {
             // The preference is a plain global and changing it tells the panel nothing, so the
             // Refresh is needed. Both Tullamarine jobs then go with their heading, while 106 in
             // the unnamed hub stays.
             PrefHubsSelected[2] = false;
             panel->Refresh();
         },
         {"Mascot", "102", "5", "106"}},
    };
    for (const Step &s : steps) {
        s.change();
        EXPECT_TRUE(GridBecomes(s.grid)) << s.what << ": " << Grid().join(QLatin1Char(' ')).toStdString();
    }

    // Heading clicks: the client column orders by client, a second click
    // changes nothing, the depot column sorts nothing.
    PrefHubsSelected[2] = true;
    panel->Refresh();
    ASSERT_TRUE(GridBecomes({"Mascot", "102", "Tullamarine", "105", "103", "5", "106"}));
    panel->HeadingClicked(2);
    EXPECT_EQ(panel->sortorder, 3);
    // The hubs keep their places and only the jobs within them are ordered. C103 comes before
    // C105, the reverse of their ready times.
    EXPECT_EQ(Grid(), (QStringList{"Mascot", "102", "Tullamarine", "103", "105", "5", "106"}));
    panel->HeadingClicked(2);
    panel->HeadingClicked(7);
    EXPECT_EQ(panel->sortorder, 3);

    // A cleared list leaves the heading row alone.
    jlHandler->JobListHandler(lcClear, pugi::xml_node(), 0);
    panel->flushNow();
    EXPECT_EQ(panel->model()->rowCount(), 0);
}

// Each key is tried on one of three jobs: 301 has a driver of the list, 302 has none, and 303 has
// a driver the list does not know.
TEST_F(DropBoxPanelTest, KeysAsTheServerReceivesThem)
{
    boxJob(301, "B", 1, 10, QStringLiteral("driver=\"9\" driver2=\"9\""));
    boxJob(302, "B", 1, 20);
    boxJob(303, "B", 1, 30, QStringLiteral("driver=\"7\" driver2=\"7\"")); // 7 is no driver of the list
    ASSERT_TRUE(cachedAs(303, QStringLiteral("B")));
    MakePanel();
    // The server takes every command and changes nothing, so each case finds the jobs as they were.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>"));
    });
    int questions = 0;
    int answer = 0;
    // The hook takes the place of the split question: it returns the driver chosen, or 0 for a
    // cancel. Its own checks see to it that the job's present driver is offered.
    jobActionHooks().GetSplitJobDriver = [&](QPoint, const TListJob &, int &, bool &, const QString &despno, int drno) {
        ++questions;
        EXPECT_EQ(despno, QStringLiteral("9"));
        EXPECT_EQ(drno, 9);
        return answer;
    };
    // Sent() keeps the order of the attributes, so this text fixes their order as well as their
    // values.
    const QString allocate9 = QStringLiteral("command=boxallocate optr=kate driver=9 ") + Head(301);
    struct Case {
        const char *what;
        int book;
        std::function<void()> press;
        QStringList sent;
        int questions;
        // Empty unless a case gives it, and an empty list means that no message may appear.
        QStringList said = {};
    };
    const Case cases[] = {
        {"F2, the split question answered", 301, [&] { answer = 9, Key(QChar(), Qt::Key_F2); }, {allocate9}, 1},
        {"F2, the question cancelled", 301, [&] { answer = 0, Key(QChar(), Qt::Key_F2); }, {}, 1},
        {"F2 without the question", 301,
         [&] {
             // The preference is on only for this key press. Left on, it would also suppress the
             // question in the O case that follows, which expects one.
             PrefNoSplitHub = true;
             Key(QChar(), Qt::Key_F2);
             PrefNoSplitHub = false;
         },
         {allocate9}, 0},
        {"O: allocated with override whatever the answer", 301, [&] { answer = 0, Key(QLatin1Char('o')); },
         {allocate9 + QStringLiteral(" override=true")}, 1},
        {"O for a driver the list does not hold", 303, [&] { Key(QLatin1Char('O')); }, {}, 0},
        {"F2 on a job without a driver", 302, [&] { Key(QChar(), Qt::Key_F2); }, {}, 0},
        {"F5", 301, [&] { Key(QChar(), Qt::Key_F5); },
         {QStringLiteral("command=boxunpreallocate optr=kate driver=9 ") + Head(301)}, 0},
        {"a despatch number typed", 302,
         [&] {
             // Character 8 is backspace and 13 is Enter. 1 and 2 give 12, the backspace leaves 1,
             // and the 3 makes 13, which the label shows before Enter sends it.
             for (QChar c : {QChar(u'1'), QChar(u'2'), QChar(8), QChar(u'3')})
                 Key(c);
             EXPECT_EQ(panel->findChildren<QLabel *>().last()->text(), QStringLiteral("13"));
             Key(QChar(13));
         },
         {QStringLiteral("command=boxpreallocate optr=kate driver=13 ") + Head(302)}, 0},
        {"a driver hidden from this despatcher", 302,
         [&] {
             // A hidden driver is passed over in silence, unlike a number that belongs to nobody,
             // which gets a message.
             Key(QLatin1Char('2'));
             Key(QLatin1Char('1'));
             Key(QChar(13));
         },
         {}, 0},
        {"a number that is no driver's", 302,
         [&] {
             Key(QLatin1Char('4'));
             Key(QChar(13));
         },
         {}, 0, {"No driver has the number 4"}},
        {"999, no driver's either", 302,
         [&] {
             for (QChar c : {QChar(u'9'), QChar(u'9'), QChar(u'9'), QChar(13)})
                 Key(c);
             EXPECT_TRUE(panel->findChildren<QLabel *>().last()->text().isEmpty()) << "the typed number is cleared";
         },
         {}, 0, {"No driver has the number 999"}},
    };
    for (const Case &c : cases) {
        // The focus is set first and the records are cleared after it, so only what the key press
        // itself causes is compared.
        FocusRow(c.book);
        server.clearReceived();
        dialogs().clear();
        questions = 0;
        c.press();
        EXPECT_EQ(Sent(), c.sent) << c.what;
        EXPECT_EQ(dialogs().shownTexts(), c.said) << c.what;
        EXPECT_EQ(questions, c.questions) << c.what;
        EXPECT_FALSE(__global_indragdrop) << c.what;
    }

    // F2 clears the typed number and is swallowed; keys elsewhere are not taken.
    FocusRow(302);
    Key(QLatin1Char('5'));
    QChar none;
    int f2 = Qt::Key_F2;
    // Keypress takes its arguments by reference and sets the function key to 0, so a caller that
    // looks at the key afterwards finds it used up.
    EXPECT_TRUE(panel->Keypress(none, f2, Qt::NoModifier));
    EXPECT_EQ(f2, 0);
    panel->JobList->clearFocus();
    EXPECT_FALSE(Key(QLatin1Char('5')));
}

// Two kinds of drop are made on the same panel: a driver on a box job, which preallocates it, and
// a job with a driver on the panel, which sends that job to a hub's box.
TEST_F(DropBoxPanelTest, DropsOnThePanel)
{
    boxJob(401, "B", 2, 10);
    // Job 402 has a driver but no box, so it is in the cache and not in the grid. The wait for it
    // therefore looks only for its presence.
    despatch.addJob(QStringLiteral("book=\"402\" bday=\"%1\" driver=\"9\" timea=\"%2\" client=\"ACME\"")
                        .arg(Day())
                        .arg(XMLGetStringDateTime(GetTimeNow())));
    ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(402, Day()).has_value(); }));
    ASSERT_TRUE(cachedAs(401, QStringLiteral("B")));
    MakePanel();
    ASSERT_EQ(Grid(), (QStringList{"Parramatta", "401"}));
    const auto rowPoint = [&](int row) { return panel->JobList->visualRect(panel->model()->index(row, 1)).center(); };

    // The flag is up while the request waits, and down afterwards.
    bool flagWhileWaiting = false;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("boxpreallocate"),
                           [&](const devserver::Request &) {
                               // The handler runs while the panel still waits for its answer, the
                               // one moment at which the flag can be seen up. It refuses on
                               // purpose, to show that the flag comes down after a failure too.
                               flagWhileWaiting = __global_indragdrop;
                               return devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILED\" ERROR=\"No\"/>"));
                           });
    TDragDrop driver;
    driver.drv = GetDriverDetails(13);
    EXPECT_TRUE(TFrameDropBox::BoxJobsDragOver(&driver));
    // Row 0 is the Parramatta heading and has no job to give the driver to; row 1 is job 401.
    panel->BoxJobsDragDrop(driver, rowPoint(0));
    EXPECT_EQ(Sent(), QStringList()) << "a heading row";
    EXPECT_FALSE(__global_indragdrop);
    panel->BoxJobsDragDrop(driver, rowPoint(1));
    EXPECT_EQ(Sent(), (QStringList{QStringLiteral("command=boxpreallocate optr=kate driver=13 ") + Head(401)}));
    EXPECT_TRUE(flagWhileWaiting);
    EXPECT_FALSE(__global_indragdrop) << "down after a refusal too";
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to preallocate box job 401\rNo"}) << "the refusal is told";
    dialogs().clear();

    // A job with a driver: the hubs to choose from, then into the chosen box.
    TDragDrop job;
    job.fromAlloc = true;
    job.lj = jlHandler->CopyJob(402, Day());
    server.clearReceived();
    panel->BoxJobsDragDrop(job, rowPoint(1));
    // With several hubs the drop ends without a command. The job is kept in droppedJob until a hub
    // is chosen from the menu, and is let go once the command has been sent.
    ASSERT_TRUE(panel->droppedJob.has_value());
    QStringList offered;
    for (QAction *a : panel->HubMenu->actions())
        offered << a->text();
    EXPECT_EQ(offered, __global_hubs);
    EXPECT_TRUE(Sent().isEmpty());
    panel->HubMenu->actions().at(2)->trigger();
    // The command numbers hubs from 0, unlike the job list: the third menu entry sends boxno=2,
    // and the job then comes back under Tullamarine, which boxJob would call hub 3.
    EXPECT_EQ(Sent(), (QStringList{QStringLiteral("command=forcetobox optr=kate driver=9 time=NOW book=402 bday=%1 boxno=2")
                                       .arg(Day())}));
    EXPECT_FALSE(panel->droppedJob.has_value());
    panel->HubMenu->hide();
    // The handler registered above answers only boxpreallocate, so this command reaches the
    // server's usual one and the job really moves.
    ASSERT_TRUE(cachedAs(402, QStringLiteral("B")));
    EXPECT_TRUE(GridBecomes({"Parramatta", "401", "Tullamarine", "402"}));

    // With one hub the job goes straight into its box.
    __global_hubs = QStringList{QStringLiteral("Mascot")};
    // The job is taken out of the box again on the server, and a fresh copy is dropped, since the
    // earlier copy was made before these changes.
    boxJob(402, "", 1, 0, QStringLiteral("driver=\"9\""));
    ASSERT_TRUE(cachedAs(402, QString()));
    job.lj = jlHandler->CopyJob(402, Day());
    server.clearReceived();
    panel->BoxJobsDragDrop(job, rowPoint(1));
    EXPECT_EQ(Sent(), (QStringList{QStringLiteral("command=forcetobox optr=kate driver=9 time=NOW book=402 bday=%1 boxno=0")
                                       .arg(Day())}));
    EXPECT_FALSE(__global_indragdrop);

    // Neither the unallocated work nor a drop box drops here.
    TDragDrop unalloc, box;
    unalloc.fromUnalloc = true;
    box.fromBox = true;
    EXPECT_FALSE(TFrameDropBox::BoxJobsDragOver(&unalloc));
    EXPECT_FALSE(TFrameDropBox::BoxJobsDragOver(&box));
}

// The drag rules are tried first for a single job, then for rows marked with Ctrl and Shift, and
// last under the two settings that forbid a drag.
TEST_F(DropBoxPanelTest, DragsOutOfTheBox)
{
    boxJob(501, "B", 1, 10);
    boxJob(502, "P", 1, 20, QStringLiteral("driver=\"9\""));
    boxJob(503, "B", 1, 30);
    boxJob(504, "B", 1, 40);
    boxJob(505, "B", 2, 0);
    ASSERT_TRUE(cachedAs(505, QStringLiteral("B")));
    MakePanel();
    ASSERT_EQ(Grid(), (QStringList{"Mascot", "501", "502", "503", "504", "Parramatta", "505"}));
    // Chooses the row and lets the panel fill in a drag. A null result means that BoxJobsStartDrag
    // refused it.
    const auto drag = [&](int book) {
        panel->chooseRow(RowOf(book));
        auto d = std::make_unique<TDragDrop>();
        return panel->BoxJobsStartDrag(*d) ? std::move(d) : nullptr;
    };
    const auto marked = [&] {
        QList<int> out;
        for (const SJob &r : panel->model()->rows())
            if (r.selected)
                out << r.key.book;
        return out;
    };

    EXPECT_EQ(drag(502), nullptr) << "on its way in, not in the box yet";
    const auto one = drag(501);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->fromBox);
    EXPECT_FALSE(one->fromUnalloc);
    EXPECT_EQ(one->book(), 501);
    // A single job travels in the drag itself; the list of several stays empty.
    EXPECT_TRUE(one->multiple.isEmpty());

    // Without the site's leave to move box jobs together, Ctrl does nothing,
    // not even move the current row.
    FocusRow(501);
    // The point is worked out after FocusRow has shown the panel, and it serves both the press
    // without the preference and the press with it.
    const QPoint at503 = panel->JobList->visualRect(panel->model()->index(RowOf(503), 1)).center();
    QTest::mousePress(panel->JobList->viewport(), Qt::LeftButton, Qt::ControlModifier, at503);
    QTest::mouseRelease(panel->JobList->viewport(), Qt::LeftButton, Qt::ControlModifier, at503);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(panel->currentRow(), RowOf(501));

    PrefNoSplitHub = true;
    // The press alone sets the mark, before any release.
    QTest::mousePress(panel->JobList->viewport(), Qt::LeftButton, Qt::ControlModifier, at503);
    EXPECT_EQ(marked(), (QList<int>{503}));
    EXPECT_EQ(panel->currentRow(), RowOf(503));
    // Ctrl adds 505 to the marked 503 and becomes the last click. Shift on 501 then marks all from
    // 505 back to it, over the Parramatta heading, which takes no mark.
    panel->BoxJobsMouseDown(RowOf(505), Qt::ControlModifier);
    panel->BoxJobsMouseDown(RowOf(501), Qt::ShiftModifier);
    EXPECT_EQ(marked(), (QList<int>{501, 502, 503, 504, 505})) << "from the last click to this one";
    // Ctrl on a marked row takes its mark away, so of the five 502 and 504 drop out.
    panel->BoxJobsMouseDown(RowOf(502), Qt::ControlModifier);
    panel->BoxJobsMouseDown(RowOf(504), Qt::ControlModifier);
    EXPECT_EQ(marked(), (QList<int>{501, 503, 505}));

    // A marked row carries every mark, in display order, whatever the order.
    panel->HeadingClicked(1); // by job number, the marks kept
    // A plain press on a row that is marked keeps the marks, since it may be the start of dragging
    // them all.
    panel->BoxJobsMouseDown(RowOf(505), Qt::NoModifier);
    const auto several = drag(505);
    ASSERT_NE(several, nullptr);
    QList<int> carried;
    for (const TMultijob &m : several->multiple)
        carried << m.book;
    EXPECT_EQ(carried, (QList<int>{501, 503, 505}));

    // A plain press on an unmarked row lets the marks go.
    panel->BoxJobsMouseDown(RowOf(504), Qt::NoModifier);
    EXPECT_TRUE(marked().isEmpty());

    __global_indragdrop = true;
    EXPECT_EQ(drag(501), nullptr) << "a drop in progress";
    // The flag is lowered before the preference is set, so the second refusal can only come from
    // the preference.
    __global_indragdrop = false;
    PrefNoDragDrop = true;
    EXPECT_EQ(drag(501), nullptr);
}

// The print menu is tried with three hubs, with one and with none, as its shape depends on the
// number of hubs.
TEST_F(DropBoxPanelTest, PrintCommandsPerHub)
{
    boxJob(601, "B", 1, 10, QStringLiteral("driver2=\"9\" froms=\"Mascot\""));
    boxJob(602, "P", 2, 20, QStringLiteral("driver=\"5\" froms=\"Ryde\""));
    boxJob(603, "B", 2, 30, QStringLiteral("dg=\"UN1203\" froms=\"Botany\""));
    ASSERT_TRUE(cachedAs(603, QStringLiteral("B")));
    QTemporaryDir dir;
    const auto printed = [&](QAction *a) {
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        // The file of the run before is removed, so a command that prints nothing cannot be judged
        // by old pages.
        QFile::remove(pdf);
        // The path is queued before the command runs, as the answer to its question for a file
        // name.
        dialogs().queueText(pdf);
        a->trigger();
        QStringList books;
        // The result follows the order of the pages. Within a page the three numbers are tried in
        // a fixed order, so the order of jobs on one page is not tested.
        for (const QString &page : corvane::test::pdfPages(pdf))
            for (const QString &b : {QStringLiteral("601"), QStringLiteral("602"), QStringLiteral("603")})
                if (page.contains(b))
                    books << b;
        return books;
    };
    QString dgBox;
    std::vector<int> dgJobs;
    // The box's own report hook; the driver's is not the drop box's.
    manifestServices().PrintDGManifest = [](const QString &, const QString &, const std::vector<TListJob> &) {
        // Both hooks take a list of jobs, so a mix-up would otherwise go unnoticed; reaching this
        // one makes the test fail.
        ADD_FAILURE() << "the driver's dangerous-goods manifest printed for a box";
    };
    manifestServices().PrintDGDropBoxManifest = [&](const QString &name, const std::vector<TListJob> &jobs) {
        dgBox = name;
        dgJobs.clear();
        for (const TListJob &j : jobs)
            dgJobs.push_back(j.book);
    };

    // Three hubs: each command lists them by name and prints that hub's jobs.
    MakePanel();
    const QList<QAction *> commands = panel->PrintMenu->actions();
    QStringList captions;
    for (QAction *a : commands) {
        captions << a->text();
        ASSERT_NE(a->menu(), nullptr) << a->text().toStdString();
        QStringList hubs;
        for (QAction *child : a->menu()->actions())
            hubs << child->text();
        EXPECT_EQ(hubs, __global_hubs);
    }
    EXPECT_EQ(captions, (QStringList{"Print Manifest By Date", "Print Manifest By Customer", "Print DG Manifest",
                                     "Print Connotes By Date", "Print Connotes By Customer"}));
    // The actions are found by object name, which ends in the index of the hub counted from 0:
    // pmd1 prints for Parramatta and pcc0 for Mascot.
    const auto child = [&](const char *name) { return panel->PrintMenu->findChild<QAction *>(QLatin1String(name)); };
    ASSERT_NE(child("pmd1"), nullptr);
    EXPECT_EQ(printed(child("pmd1")), (QStringList{"602", "603"}));
    EXPECT_EQ(printed(child("pcc0")), (QStringList{"601"}));
    printed(child("pdgm1"));
    EXPECT_EQ(dgBox, QStringLiteral("Parramatta"));
    // The hook is given both jobs of the hub, although only 603 carries a dg value.
    EXPECT_EQ(dgJobs, (std::vector<int>{602, 603}));
    // Tullamarine has no job in its box, so no file is written and the message appears instead.
    EXPECT_EQ(printed(child("pmc2")), QStringList());
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("No jobs in the drop box to print manifest for")));
    panel->detach();

    // One hub: the commands themselves print its jobs; none: every box job, "Depot".
    for (const QStringList &hubs : {QStringList{QStringLiteral("Mascot")}, QStringList()}) {
        __global_hubs = hubs;
        // The hub list is changed before the panel is made, and the old panel has been detached by
        // then, so each menu belongs to a panel of its own.
        MakePanel();
        const QList<QAction *> plain = panel->PrintMenu->actions();
        ASSERT_EQ(plain.size(), 5);
        EXPECT_EQ(plain[0]->menu(), nullptr);
        EXPECT_EQ(printed(plain[3]), hubs.isEmpty() ? (QStringList{"602", "603", "601"}) : QStringList{"601"})
            << "each preallocated driver's jobs together";
        plain[2]->trigger();
        EXPECT_EQ(dgBox, hubs.isEmpty() ? QStringLiteral("Depot") : QStringLiteral("Mascot"));
        panel->detach();
    }
}

// The test has two halves. The first gives each command a refusal with a reason, one without, and
// no answer. The second repeats the commands whose fate is still open after the last round, so the
// two cannot be run apart.
TEST_F(DropBoxPanelTest, ARefusedOrUnansweredBoxCommandIsTold)
{
    boxJob(301, "B", 1, 10, QStringLiteral("driver=\"9\" driver2=\"9\""));
    boxJob(302, "B", 1, 20);
    despatch.addJob(QStringLiteral("book=\"402\" bday=\"%1\" driver=\"9\" timea=\"%2\" client=\"ACME\"")
                        .arg(Day())
                        .arg(XMLGetStringDateTime(GetTimeNow())));
    ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(402, Day()).has_value(); }));
    ASSERT_TRUE(cachedAs(302, QStringLiteral("B")));
    // With one hub a dropped job goes straight into the box, and the preference below removes the
    // split question. Each case is then a single command with no choice to make.
    __global_hubs = QStringList{QStringLiteral("Mascot")};
    PrefNoSplitHub = true;
    MakePanel();
    TDragDrop intoTheBox;
    intoTheBox.fromAlloc = true;
    intoTheBox.lj = jlHandler->CopyJob(402, Day());
    struct Case {
        const char *what;
        int book;
        std::function<void()> act;
        const char *failed;
        // Without an answer: what may have gone through; none where the
        // server's missing answer is told as a failure.
        const char *mayHave = nullptr;
        // Used in the second half to count how often the case's own command was sent.
        const char *command = nullptr;
    };
    const Case cases[] = {
        {"F2", 301, [&] { Key(QChar(), Qt::Key_F2); }, "Failed to allocate box job 301",
         "the allocation of box job 301 to driver 9", "boxallocate"},
        {"F5", 301, [&] { Key(QChar(), Qt::Key_F5); }, "Failed to take box job 301 back from its driver",
         "the return of box job 301 from its driver", "boxunpreallocate"},
        {"a typed driver", 302,
         [&] {
             Key(QLatin1Char('1'));
             Key(QLatin1Char('3'));
             Key(QChar(13));
         },
         "Failed to preallocate box job 302", "the preallocation of box job 302 to driver 13", "boxpreallocate"},
        {"a job dropped into the box", 302, [&] { panel->BoxJobsDragDrop(intoTheBox, QPoint(2, 2)); },
         "Failed to send job 402 to the box", "the move of job 402 into the Mascot box", "forcetobox"},
    };
    // The unanswered entry has to stay last. It leaves the commands open, and any round after it
    // would begin with the question about sending again.
    const struct {
        devserver::Reply reply;
        const char *told;
        bool unanswered = false;
    } answers[] = {
        {devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILED\" ERROR=\"The hub is closed\"/>")), "The hub is closed"},
        {devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILED\"/>")), "The server refused it."},
        {devserver::Reply::hangUp(), "The server did not answer.", true},
    };
    for (const auto &answer : answers) {
        // The handler holds the current answer by reference. That lasts for one round of this
        // loop, and each round registers a new one, as does the code after the loop.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"),
                               [&](const devserver::Request &) { return answer.reply; });
        for (const Case &c : cases) {
            FocusRow(c.book);
            dialogs().clear();
            c.act();
            // A refusal reads, for example, Failed to allocate box job 301, then on a new line The
            // hub is closed. With no reason sent, the second line says that the server refused it.
            const QString told = answer.unanswered && c.mayHave
                                     ? QStringLiteral("No answer came in time, so %1 may have gone through.\rIt is not "
                                                      "sent again unless you say so.")
                                           .arg(QLatin1String(c.mayHave))
                                     : QString::fromLatin1(c.failed) + QLatin1Char('\r') + QLatin1String(answer.told);
            EXPECT_EQ(dialogs().shownTexts(), QStringList{told}) << c.what << ", " << answer.told;
            EXPECT_FALSE(__global_indragdrop) << c.what;
        }
    }

    // What may have gone through is asked about before it goes again, No
    // ready: on No nothing goes, on Yes it goes once.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>"));
    });
    for (const Case &c : cases) {
        if (!c.mayHave)
            continue;
        // No comes first because it leaves the command open, so the question is asked again for
        // Yes. Sending it with Yes settles the matter.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
            FocusRow(c.book);
            dialogs().clear();
            server.clearReceived();
            // With no answer queued the question ends as its default button, No, and nothing is
            // sent.
            if (yes)
                dialogs().queueAnswer(platform::DialogAnswer::Yes);
            c.act();
            // One dialog means the question alone: a command that then succeeds tells nothing
            // further.
            ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join('|').toStdString();
            const platform::DialogRecord &asked = dialogs().shown().front();
            EXPECT_TRUE(asked.text.startsWith(QStringLiteral("No answer came when %1 was sent").arg(QLatin1String(c.mayHave))))
                << asked.text.toStdString();
            EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
            int sent = 0;
            for (const devserver::Received &r : server.received())
                sent += r.command == QLatin1String(c.command);
            EXPECT_EQ(sent, yes ? 1 : 0);
        }
    }
    PrefNoSplitHub = false;
}

// The request function is called directly, without a panel, to separate three things: whether an
// answer came, whether it was a yes, and the reason given.
TEST_F(DropBoxPanelTest, BoxCommandsReportWhatTheServerAnswered)
{
    boxJob(701, "B", 1, 10);
    ASSERT_TRUE(cachedAs(701, QStringLiteral("B")));
    const TListJob job = *jlHandler->CopyJob(701, Day());
    // The silent case ends only when the time runs out, so the limit is cut to one second.
    DespatchCommand::setTimeoutSeconds(1);
    struct Case {
        const char *what;
        devserver::Reply reply;
        bool answered, accepted;
        const char *reason;
    };
    // A reply without a job element counts as accepted; only a refusal in so many words does not.
    // A time-out and a dropped connection look alike to the caller: no answer and no reason.
    const Case cases[] = {
        {"success", devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>")), true, true, ""},
        {"refused", devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILED\" ERROR=\"Driver is off\"/>")), true, false,
         "Driver is off"},
        {"no job element", devserver::Reply::zel(QString()), true, true, ""},
        {"time-out", devserver::Reply::silence(), false, false, ""},
        {"connection dropped", devserver::Reply::hangUp(), false, false, ""},
    };
    for (const Case &c : cases) {
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("boxpreallocate"),
                               [&](const devserver::Request &) { return c.reply; });
        const CommandAnswer a = PreallocateBoxJobToDroppedDriver(9, job);
        EXPECT_EQ(a.answered, c.answered) << c.what;
        EXPECT_EQ(a.accepted, c.accepted) << c.what;
        // Used as a condition, the answer means accepted and not merely answered.
        EXPECT_EQ(bool(a), c.accepted) << c.what;
        EXPECT_EQ(a.reason, QLatin1String(c.reason)) << c.what;
    }
}

}

// Pushes put into the rows the panel has give the grid of a panel built
// afresh from the cache; a push of a job that is not a box job and had no
// row leaves the panel's model alone.
TEST_F(DropBoxPanelTest, PushedChangesGiveTheGridOfAFreshPanel)
{
    // Odd books are in box B and even ones in P, spread over three hubs. Job 201 gets hub 1 + 201
    // % 3 = 1 and is ready 603 % 40 = 3 minutes after nine. Hub 1 so holds 201, 204 and 207, which
    // the steps below take away one by one until its heading has to go.
    for (int b = 201; b <= 209; ++b)
        boxJob(b, b % 2 ? "B" : "P", 1 + b % 3, 3 * b % 40);
    boxJob(220, "", 1, 5);
    ASSERT_TRUE(cachedAs(220, QString()));
    MakePanel();
    const auto fresh = [&] {
        // The second panel has a model of its own, so building it adds nothing to the counters,
        // which hang on the first panel's model.
        TFrameDropBox other;
        other.resize(700, 300);
        // EXPECT and not ASSERT, because the fatal form can only be used in a function that
        // returns nothing.
        EXPECT_TRUE(other.attach(nullptr));
        QStringList out;
        for (const SJob &r : other.model()->rows())
            out << (r.group ? r.caption : QString::number(r.key.book));
        other.detach();
        return out;
    };
    // The counters live as long as the panel, which the fixture takes down
    // after this body has gone.
    auto updates = std::make_shared<int>(0);
    auto lookups = std::make_shared<int>(0);
    QObject::connect(panel->model(), &QAbstractItemModel::layoutChanged, [updates] { ++*updates; });
    QObject::connect(panel->model(), &QAbstractItemModel::dataChanged, [updates] { ++*updates; });
    // Every look-up of a job the panel makes to sort and head its rows.
    panel->model()->setJobLookup([lookups, cache = CachedJobLookup(JobListKind::Active)](const JobKey &k) {
        ++*lookups;
        return cache(k);
    });
    struct Step {
        const char *what;
        int book;
        const char *box;
        int hub, ready;
        bool boxed; // the panel's rows take part
    };
    const Step steps[] = {
        {"into a box", 230, "B", 2, 1, true},
        {"ready earlier", 203, "P", 3, 0, true},
        {"to another hub", 204, "B", 3, 35, true},
        {"out of the box", 205, "", 1, 5, true},
        {"other work changes", 220, "", 2, 7, false},
        {"new work outside the boxes", 221, "", 1, 9, false},
        {"last of a hub out", 201, "", 1, 3, true},
        {"and the rest of it", 207, "", 1, 3, true},
        {"a hub again", 222, "P", 2, 12, true},
    };
    for (const Step &s : steps) {
        *updates = 0;
        *lookups = 0;
        boxJob(s.book, s.box, s.hub, s.ready);
        const QDateTime ready = corvane::test::At(9, 0).addSecs(60 * s.ready);
        // The ready time is compared as well as the box, because the box alone may match before
        // the push has come: 220 is outside the boxes both before and after its step.
        ASSERT_TRUE(waitFor([&] {
            const std::optional<TListJob> j = jlHandler->CopyJob(s.book, Day());
            return j && j->boxstat == QString::fromLatin1(s.box) && j->time == ready;
        })) << s.what;
        // Any waiting update is made to run now, so a count of zero below means that none was due.
        panel->flushNow();
        EXPECT_EQ(Grid(), fresh()) << s.what;
        if (!s.boxed) {
            EXPECT_EQ(*updates, 0) << s.what;
            EXPECT_EQ(*lookups, 0) << s.what << ": the rows were gone through again";
        }
    }
}
