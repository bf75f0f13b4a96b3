#include "QueryFixture.h"
#include "support/ModalWatch.h"
#include "support/WaitingLines.h"

#include "board/TFZELDespatch.h"
#include "board/grid/RowChoice.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/Preferences.h"
#include "platform/Registry.h"
#include "platform/Sound.h"
#include "worklists/Frames/QueryColourBox.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueryDriverHooks.h"
#include "worklists/QueryFeed.h"
#include "worklists/Screens/TFQueryHandleNotify.h"
#include "worklists/Screens/TFQueryHandler.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

using corvane::test::dialogs;
using corvane::test::QueryItem;
using corvane::test::QueryRecordXml;
using corvane::test::WaitingMark;
using corvane::test::WaitingText;

const QDateTime kQueryStart(QDate(2026, 3, 11), QTime(8, 0));

class QueriesPanel : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        SetLocalClockForTest(kQueryStart);
        platform::Sound::setPlayer([this](const QString &file) { played << file; });
    }
    void TearDown() override
    {
        queryDriverHooks().ShowMobileInfo = nullptr;
        panels.clear();
        platform::Sound::setPlayer({});
        QueryFixture::TearDown();
    }

    // The despatcher selects the panel's row (a click, an arrow key).
    static void choose(TFrameQueries *panel, int row) { RowChoice::of(panel->MessageList)->choose(row); }

    TFrameQueries *addPanel()
    {
        auto p = std::make_unique<TFrameQueries>();
        p->setObjectName(QStringLiteral("FrameQueries"));
        p->attach(nullptr);
        panels.push_back(std::move(p));
        return panels.back().get();
    }
    // A pushed Insert of a query record; time in minutes after the start.
    static void push(int id, int raised, int destination, int minutes, const QString &more = QString())
    {
        const QString time = XMLGetStringDateTime(kQueryStart.addSecs(60LL * minutes));
        const QueryItem item(QueryRecordXml(id, raised, destination, QStringLiteral("time=\"%1\" %2").arg(time, more)));
        QueriesListEvent(lcInsert, item.node());
    }
    static void pushDelete(int id)
    {
        const QueryItem item(QStringLiteral("<query id=\"%1\"/>").arg(id));
        QueriesListEvent(lcDelete, item.node());
    }
    static QList<int> ids(const TFrameQueries *p)
    {
        QList<int> out;
        for (int id : p->mymessages)
            out << id;
        return out;
    }
    // A WAV file that exists, so the player is asked to play it.
    QString wav(const char *name)
    {
        const QString path = tmp.filePath(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
        return path;
    }

    // A panel, newest first, over queries from drivers' mobiles with a unit
    // status each; the status reports the panel opens go to opened.
    TFrameQueries *statusPanel(int queries)
    {
        TFrameQueries *panel = addPanel();
        panel->SortRecent->setChecked(true);
        queryDriverHooks().ShowMobileInfo = [this](int, const QString &report) {
            opened << report;
            return false;
        };
        for (int id = 1; id <= queries; ++id)
            pushStatus(id);
        panel->resize(700, 300);
        panel->show();
        return panel;
    }
    static void pushStatus(int id)
    {
        push(id, Q_DRIVER, Q_RADIO, id, QStringLiteral("fromoptr=\"Drv 1%1\" msg=\"Unit Status: %1\"").arg(id));
    }

    std::vector<std::unique_ptr<TFrameQueries>> panels;
    QStringList opened;
    QStringList played;
    QTemporaryDir tmp;
};

TEST_F(QueriesPanel, TheFirstPanelSubscribesOnce)
{
    EXPECT_EQ(workListServices().QueriesHandler(), nullptr) << "no list before a panel";
    lists.setListItems(QStringLiteral("query"),
                       {devserver::ListItem{QStringLiteral("Insert"), 1, 0, QueryRecordXml(1, 1, 2, QStringLiteral("msg=\"Seeded\""))}});
    TFrameQueries *panel = addPanel();
    addPanel();
    ASSERT_TRUE(connectQueries());
    ASSERT_TRUE(corvane::test::waitFor([&] { return panel->mymessages.size() == 1; }));
    EXPECT_EQ(lists.requests(QStringLiteral("connect")).size(), 1);

    // The main window registers the list again after each driver refresh: the
    // same handler is one registration, and a push arrives once.
    TListCommsHandler *handler = workListServices().QueriesHandler();
    ASSERT_NE(handler, nullptr);
    DListComms->RegisterList(QStringLiteral("query"), handler, true);
    ASSERT_TRUE(settled());
    lists.push(QStringLiteral("query"), devserver::ListItem{QStringLiteral("Insert"), 2, 0,
                                                            QueryRecordXml(2, 1, 2, QStringLiteral("msg=\"Once\" time=\"110320260930\""))});
    ASSERT_TRUE(corvane::test::waitFor([&] { return panel->mymessages.size() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(QueryListmessages->size(), 2u);
    EXPECT_EQ(lists.subscriberCount(QStringLiteral("query")), 1);

    // Closing every panel leaves the list following the server.
    panels.clear();
    lists.push(QStringLiteral("query"), devserver::ListItem{QStringLiteral("Insert"), 3, 0, QueryRecordXml(3, 1, 2)});
    ASSERT_TRUE(corvane::test::waitFor([&] { return QueryListmessages->size() == 3; }));
}

TEST_F(QueriesPanel, HandlerKeepsWhatConcernsDespatch)
{
    TFrameQueries *panel = addPanel();
    panel->wavQueryAlert = wav("query.wav");
    panel->wavMessageAlert = wav("message.wav");

    push(1, Q_OPTR, Q_RADIO, -30, QStringLiteral("book=\"5\" msg=\"Before the start\""));
    EXPECT_TRUE(played.isEmpty()) << "the bulk refresh at start is silent";
    push(2, Q_OPTR, Q_RADIO, 5, QStringLiteral("book=\"5\""));
    push(2, Q_OPTR, Q_RADIO, 5, QStringLiteral("book=\"5\"")); // the list registered twice
    EXPECT_EQ(played, QStringList{panel->wavQueryAlert}) << "one record, one sound";
    push(3, Q_DRIVER, Q_RADIO, 6);
    EXPECT_EQ(played.last(), panel->wavMessageAlert) << "no job: the message alert";
    push(4, Q_RADIO, Q_OPTR, 7, QStringLiteral("book=\"5\""));
    EXPECT_EQ(played.size(), 2) << "awaiting bookings: kept, silent";
    push(9, Q_OPTR, Q_OPTR, 8);
    EXPECT_EQ(ids(panel), (QList<int>{1, 2, 3, 4})) << "neither for nor from despatch";

    // An answer that takes a kept query out of despatch's hands removes it.
    push(3, Q_DRIVER, Q_DRIVER, 9);
    EXPECT_EQ(ids(panel), (QList<int>{1, 2, 4}));
    pushDelete(2);
    EXPECT_EQ(ids(panel), (QList<int>{1, 4}));
    QueriesListEvent(lcClear, pugi::xml_node());
    EXPECT_TRUE(panel->mymessages.empty());

    // A file that will not play is not tried again this run.
    panel->wavQueryAlert = tmp.filePath(QStringLiteral("missing.wav"));
    push(20, Q_OPTR, Q_RADIO, 20, QStringLiteral("book=\"6\""));
    EXPECT_TRUE(panel->wavQueryAlert.isEmpty());
}

TEST_F(QueriesPanel, EachPanelItsOwnOrderAndSelection)
{
    TFrameQueries *oldest = addPanel();
    TFrameQueries *recent = addPanel();
    recent->SortRecent->setChecked(true);
    for (int id = 1; id <= 6; ++id)
        push(id, Q_OPTR, Q_RADIO, 10 * id, QStringLiteral("msg=\"Query %1\"").arg(id));
    push(7, Q_RADIO, Q_OPTR, 1); // awaiting bookings: after every query for despatch
    EXPECT_EQ(ids(oldest), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ids(recent), (QList<int>{6, 5, 4, 3, 2, 1, 7}));

    // Row 5 selected; a query that sorts to row 2 keeps the selection on its query.
    oldest->selectRow(4);
    push(8, Q_OPTR, Q_RADIO, 15);
    EXPECT_EQ(oldest->selectedRow(), 5);
    EXPECT_EQ(oldest->selectedRecord()->id, 5);

    // The selected query goes: the selection keeps its place.
    pushDelete(5);
    EXPECT_EQ(oldest->selectedRecord()->id, 6);

    // Hiding everything leaves the heading alone; the preview keeps its text.
    oldest->MessageListClick();
    const QString preview = oldest->Preview->toPlainText();
    EXPECT_EQ(preview, QStringLiteral("Query 6"));
    oldest->HideNonJobQueries->setChecked(true);
    EXPECT_TRUE(oldest->mymessages.empty());
    EXPECT_EQ(oldest->MessageList->model()->rowCount(), 0);
    EXPECT_EQ(oldest->Preview->toPlainText(), preview);
}

// Pushes place, move and drop single rows; after every one each panel shows
// what a rebuild from the whole list shows, row for row, and the selection
// stays on its query.
TEST_F(QueriesPanel, RowsPlacedPushByPushMatchAFullRebuild)
{
    TFrameQueries *oldest = addPanel();
    TFrameQueries *recent = addPanel();
    recent->SortRecent->setChecked(true);
    TFrameQueries *jobsForDespatch = addPanel();
    jobsForDespatch->HideNonJobQueries->setChecked(true);
    jobsForDespatch->ShowPending->setChecked(false);
    const std::vector<TFrameQueries *> all = {oldest, recent, jobsForDespatch};

    constexpr int NoTime = -1;
    const struct Step {
        const char *name;
        bool remove;
        int id;
        int raised;
        int destination;
        int minutes;
        const char *more;
    } steps[] = {
        {"the first", false, 5, Q_OPTR, Q_RADIO, 30, "book=\"5\""},
        {"an older one", false, 3, Q_DRIVER, Q_RADIO, 10, ""},
        {"the same time, a smaller number", false, 2, Q_OPTR, Q_RADIO, 30, "book=\"6\""},
        {"the same time, a larger number", false, 9, Q_OPTR, Q_RADIO, 30, ""},
        {"no time", false, 7, Q_OPTR, Q_RADIO, NoTime, ""},
        {"awaiting bookings", false, 4, Q_RADIO, Q_OPTR, 5, "book=\"8\""},
        {"the newest", false, 11, Q_DRIVER, Q_RADIO, 50, "book=\"9\""},
        {"answered later: to the other end", false, 3, Q_DRIVER, Q_RADIO, 60, ""},
        {"handed to bookings: after despatch's own", false, 5, Q_RADIO, Q_OPTR, 30, "book=\"5\""},
        {"the same values again", false, 2, Q_OPTR, Q_RADIO, 30, "book=\"6\""},
        {"given a job", false, 7, Q_OPTR, Q_RADIO, NoTime, "book=\"3\""},
        {"out of despatch's hands", false, 9, Q_OPTR, Q_OPTR, 30, ""},
        {"deleted", true, 11, 0, 0, 0, ""},
        {"an unknown number deleted", true, 99, 0, 0, 0, ""},
        {"back after its delete", false, 11, Q_DRIVER, Q_RADIO, 1, ""},
        {"back to despatch", false, 5, Q_OPTR, Q_RADIO, 30, "book=\"5\""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.remove) {
            pushDelete(step.id);
        } else {
            const QString time = step.minutes == NoTime
                                     ? QString()
                                     : QStringLiteral("time=\"%1\"").arg(XMLGetStringDateTime(kQueryStart.addSecs(60LL * step.minutes)));
            const QueryItem item(QueryRecordXml(step.id, step.raised, step.destination,
                                                QStringLiteral("%1 msg=\"Query %2\" %3").arg(time).arg(step.id).arg(QLatin1String(step.more))));
            QueriesListEvent(lcInsert, item.node());
        }
        if (oldest->rowOf(2) >= 0 && !oldest->selectedRecord())
            oldest->selectRow(oldest->rowOf(2));
        if (oldest->selectedRecord()) {
            EXPECT_EQ(oldest->selectedRecord()->id, 2) << "the selection follows its query";
        }
        for (TFrameQueries *p : all) {
            const QList<int> placed = ids(p);
            const QAbstractItemModel *grid = p->MessageList->model();
            ASSERT_EQ(grid->rowCount(), placed.size());
            for (int r = 0; r < grid->rowCount(); ++r)
                EXPECT_EQ(grid->data(grid->index(r, qcMessage)).toString(), QStringLiteral("Query %1").arg(placed[r]));
            p->UpdateGrid();
            EXPECT_EQ(ids(p), placed);
        }
    }
    // A query without a time is older than any with one.
    EXPECT_EQ(ids(oldest), (QList<int>{7, 11, 2, 5, 3, 4}));
    EXPECT_EQ(ids(recent), (QList<int>{3, 5, 2, 11, 7, 4}));
    EXPECT_EQ(ids(jobsForDespatch), (QList<int>{7, 2, 5}));
}

// "Show Only my queries" reads the drivers shown and the clock again at each
// rebuild, a refresh of the available drivers among them.
TEST_F(QueriesPanel, OnlyMineFollowsTheDriversShownAndTheGraceOfCompletedJobs)
{
    TFZELDespatch window;
    bool sevenShown = true;
    window.visibleDriver = [&](QWidget *, int drno) { return drno == 7 ? sevenShown : drno != 9; };
    corvane::test::PutDriver(7, QStringLiteral("7"));
    corvane::test::PutDriver(9, QStringLiteral("9"));
    PrefChannelsSelected[0][0] = true;
    const int day = 1260311;
    corvane::test::PutListJob(61, day, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(XMLGetStringDateTime(kQueryStart)));
    // Within its grace the job shows for its worked channel; past it, for
    // its driver, whom this despatcher does not show.
    corvane::test::PutListJob(62, day, QStringLiteral("sa=\"1\" company=\"0\" driver=\"9\" timec=\"%1\"")
                                           .arg(XMLGetStringDateTime(kQueryStart.addSecs(-20 * 60))),
                              true);
    TFrameQueries *panel = addPanel();
    panel->OnlyMine->setChecked(true);
    push(1, Q_OPTR, Q_RADIO, -60, QStringLiteral("book=\"61\" bday=\"%1\"").arg(day));
    push(2, Q_OPTR, Q_RADIO, -50, QStringLiteral("book=\"62\" bday=\"%1\"").arg(day));
    EXPECT_EQ(ids(panel), (QList<int>{1, 2}));

    sevenShown = false;
    SetLocalClockForTest(kQueryStart.addSecs(9 * 60 + 50));
    panel->DrivAvailableRefresh(0);
    EXPECT_EQ(ids(panel), QList<int>{2}) << "driver 7 no longer shown";
    SetLocalClockForTest(kQueryStart.addSecs(10 * 60 + 10));
    panel->DrivAvailableRefresh(0);
    EXPECT_TRUE(ids(panel).isEmpty()) << "job 62 completed more than half an hour ago";
    sevenShown = true;
    panel->DrivAvailableRefresh(0);
    EXPECT_EQ(ids(panel), QList<int>{1});
    panels.clear();
}

// A time of today shows without its day; once the server's day turns, the
// rows are drawn again with it, whatever else happens.
TEST_F(QueriesPanel, TimesGainTheirDayWhenTheDayTurns)
{
    SetLocalClockForTest(QDateTime(kQueryStart.date(), QTime(23, 59, 59, 300)));
    TFrameQueries *panel = addPanel();
    push(1, Q_OPTR, Q_RADIO, 15 * 60, QStringLiteral("msg=\"Late one\""));
    const QAbstractItemModel *grid = panel->MessageList->model();
    const QModelIndex time = grid->index(0, qcTime);
    EXPECT_EQ(grid->data(time).toString(), QStringLiteral("23:00"));
    QSignalSpy drawn(grid, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(corvane::test::waitFor([&] { return !drawn.isEmpty(); }, 5000));
    EXPECT_LE(drawn.first().at(0).toModelIndex().row(), 0);
    EXPECT_GE(drawn.first().at(1).toModelIndex().row(), 0);
    EXPECT_EQ(grid->data(time).toString(), QStringLiteral("11/03 23:00"));
}

TEST_F(QueriesPanel, PanelsKeepQueryNumbersNotRecords)
{
    TFrameQueries *panel = addPanel();
    panel->resize(600, 300);
    panel->show();
    for (int id = 1; id <= 3; ++id)
        push(id, Q_OPTR, Q_RADIO, 10 * id, QStringLiteral("msg=\"Query %1\"").arg(id));
    panel->selectRow(1);
    ASSERT_EQ(panel->selectedRecord()->id, 2);

    // A record the shared list no longer holds is no row's any more, even
    // before the panel is rebuilt, and the grid draws nothing for it.
    const auto gone = std::find_if(QueryListmessages->begin(), QueryListmessages->end(),
                                   [](const std::unique_ptr<query::TQuery> &q) { return q->id == 2; });
    ASSERT_NE(gone, QueryListmessages->end());
    QueryListmessages->erase(gone);
    EXPECT_EQ(panel->selectedRecord(), nullptr);
    EXPECT_EQ(panel->record(0)->id, 1);
    const QAbstractItemModel *grid = panel->MessageList->model();
    EXPECT_FALSE(grid->data(grid->index(1, qcMessage)).isValid());
    panel->MessageList->viewport()->repaint();
    panel->UpdateGrid();
    EXPECT_EQ(ids(panel), (QList<int>{1, 3}));

    // The selected query leaves despatch's hands, then the server deletes the
    // next one selected: each time the panel rebuilds from what is left.
    panel->selectRow(1);
    push(3, Q_DRIVER, Q_DRIVER, 40);
    EXPECT_EQ(ids(panel), QList<int>{1});
    ASSERT_NE(panel->selectedRecord(), nullptr);
    EXPECT_EQ(panel->selectedRecord()->id, 1);
    pushDelete(1);
    EXPECT_TRUE(panel->mymessages.empty());
    EXPECT_EQ(panel->selectedRecord(), nullptr);
}

TEST_F(QueriesPanel, DeleteKeyWithinTheRules)
{
    TFrameQueries *panel = addPanel();
    push(1, Q_OPTR, Q_RADIO, 5, QStringLiteral("book=\"5\""));
    choose(panel, 0);

    PrefDisableQueryDelete = true;
    QTest::keyClick(panel->MessageList, Qt::Key_Delete);
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());

    PrefDisableQueryDelete = false;
    PrefRestrictDeletes = true;
    QTest::keyClick(panel->MessageList, Qt::Key_Delete);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("You cannot delete this query, must be replied to.")});
    EXPECT_TRUE(server.received().isEmpty());

    // The same bookings query raised yesterday may go.
    push(1, Q_OPTR, Q_RADIO, -24 * 60, QStringLiteral("book=\"5\""));
    choose(panel, 0);
    QTest::keyClick(panel->MessageList, Qt::Key_Delete);
    EXPECT_TRUE(panel->manualUpdate);
    EXPECT_TRUE(lastAttributes().contains(QStringLiteral("command=handlequery")));
    EXPECT_TRUE(lastAttributes().contains(QStringLiteral("id=1")));
    EXPECT_EQ(panel->mymessages.size(), 1u) << "the row stays until the server's Delete";
    pushDelete(1);
    EXPECT_FALSE(panel->manualUpdate);
    EXPECT_TRUE(panel->mymessages.empty());
}

TEST_F(QueriesPanel, AMouseDoubleClickOnARowOpensItsWindow)
{
    TFrameQueries *panel = addPanel();
    push(1, Q_DRIVER, Q_RADIO, 5, QStringLiteral("fromoptr=\"Drv 12\" msg=\"!REQLOGOFF!\""));
    int asked = 0;
    queryDriverHooks().AcceptRejectDriverQuery = [&](const query::TQuery &, QPoint, const QString &) {
        ++asked;
        return DriverRequestAnswer::Unanswered;
    };
    panel->show();
    const QRect row = panel->MessageList->visualRect(panel->MessageList->model()->index(0, 1));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(panel->MessageList->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(panel->MessageList->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(asked, 1);
    queryDriverHooks().AcceptRejectDriverQuery = nullptr;
}

// What a hand does: a query clicked, a newer one arriving above it, a double
// click after it. The highlight and the double click follow the query, not
// its row number; a second press that lands on the newcomer opens the query
// the first press chose.
TEST_F(QueriesPanel, TheHighlightAndADoubleClickFollowTheQueryChosen)
{
    TFrameQueries *panel = statusPanel(3);
    QWidget *hand = panel->MessageList->viewport();
    const auto at = [&](int id) {
        return panel->MessageList->visualRect(panel->MessageList->model()->index(panel->rowOf(id), 1)).center();
    };
    const auto chosen = [&]() -> int {
        const int row = RowChoice::of(panel->MessageList)->chosenRow();
        return row >= 0 ? panel->mymessages[size_t(row)] : 0;
    };
    const int top = panel->mymessages.front();
    QTest::mouseClick(hand, Qt::LeftButton, {}, at(2));
    ASSERT_EQ(chosen(), 2);

    pushStatus(4);
    ASSERT_EQ(panel->mymessages.size(), 4u);
    ASSERT_NE(panel->mymessages.front(), top) << "the newcomer came above";
    EXPECT_EQ(panel->mymessages[size_t(panel->MessageList->currentIndex().row())], 2) << "the highlight moved with it";
    EXPECT_EQ(chosen(), 2);
    QTest::mouseClick(hand, Qt::LeftButton, {}, at(2));
    QTest::mouseDClick(hand, Qt::LeftButton, {}, at(2));
    QTest::mouseRelease(hand, Qt::LeftButton, {}, at(2));
    EXPECT_EQ(opened, QStringList{"Unit Status: 2"});

    // A query arrives between the two clicks of a double click on the top row.
    opened.clear();
    const QPoint first = at(panel->mymessages.front());
    QTest::mouseClick(hand, Qt::LeftButton, {}, first);
    pushStatus(5);
    ASSERT_EQ(panel->mymessages.front(), 5);
    QMouseEvent second(QEvent::MouseButtonDblClick, first, hand->mapToGlobal(first), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(hand, &second);
    QTest::mouseRelease(hand, Qt::LeftButton, {}, first);
    EXPECT_EQ(opened, QStringList{"Unit Status: 4"});
}

// A hand over the list while queries arrive: the rows in view stay where
// they are drawn, the newcomers waiting above them with the grid counting
// them, and a double click while they arrive opens the query pressed. Once
// the pointer has gone, the newest query shows at the top.
TEST_F(QueriesPanel, QueriesArrivingUnderThePointerWaitAboveTheRowsInView)
{
    TFrameQueries *panel = statusPanel(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTableView *grid = panel->MessageList;
    QWidget *hand = grid->viewport();
    const auto drawnAt = [&](QPoint at) {
        const int row = grid->indexAt(at).row();
        return row >= 0 ? panel->mymessages[size_t(row)] : 0;
    };
    const QList<QPoint> places{grid->visualRect(grid->model()->index(0, 4)).center(),
                               grid->visualRect(grid->model()->index(1, 4)).center()};
    ASSERT_EQ(drawnAt(places[1]), 2);
    QTest::mouseMove(hand, places[1]);
    QTest::mouseClick(hand, Qt::LeftButton, {}, places[1]);
    // A pushed query comes a turn after the click: what comes with the click
    // is its own doing.
    QCoreApplication::processEvents();
    pushStatus(4);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->mymessages.front(), 4);
    EXPECT_EQ(drawnAt(places[0]), 3);
    EXPECT_EQ(drawnAt(places[1]), 2);
    EXPECT_EQ(WaitingMark(grid), WaitingText(1));

    QTest::mouseClick(hand, Qt::LeftButton, {}, places[1]);
    QCoreApplication::processEvents();
    pushStatus(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(WaitingMark(grid), WaitingText(2));
    QTest::mouseDClick(hand, Qt::LeftButton, {}, places[1]);
    QTest::mouseRelease(hand, Qt::LeftButton, {}, places[1]);
    EXPECT_EQ(opened, QStringList{"Unit Status: 2"});

    QTest::mouseMove(panel->Heading, QPoint(2, 2));
    EXPECT_TRUE(WaitingMark(grid).isEmpty());
    EXPECT_EQ(drawnAt(places[0]), 5) << "the newest at the top";
}

// Scrolled down the list, queries arriving above the rows in view and
// others leaving from above them leave those rows where they are drawn: a
// press lands on the query drawn under it.
TEST_F(QueriesPanel, RowsInViewStayWhereTheyAreDrawnAsQueriesComeAndGoAboveThem)
{
    TFrameQueries *panel = statusPanel(40);
    QTableView *grid = panel->MessageList;
    grid->scrollToBottom(); // laid out for its rows first
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    const int aimedRow = grid->rowAt(0) + 2;
    ASSERT_GT(grid->rowAt(0), 4);
    const int aimed = panel->mymessages[size_t(aimedRow)];
    const QPoint at = grid->visualRect(grid->model()->index(aimedRow, 1)).center();
    const struct {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"two newer queries come at the top", [&] {
             pushStatus(41);
             pushStatus(42);
         }},
        {"the two newest go", [&] {
             pushDelete(panel->mymessages[0]);
             pushDelete(panel->mymessages[0]);
         }},
        {"one from above goes", [&] { pushDelete(panel->mymessages[1]); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        const size_t before = panel->mymessages.size();
        c.change();
        QCoreApplication::processEvents();
        ASSERT_NE(panel->mymessages.size(), before);
        EXPECT_EQ(panel->mymessages[size_t(grid->indexAt(at).row())], aimed) << "drawn where it was";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        const int row = RowChoice::of(grid)->chosenRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(panel->mymessages[size_t(row)], aimed) << "the query drawn under the press";
    }
}

TEST_F(QueriesPanel, DoubleClickOpensByKind)
{
    TFrameQueries *panel = addPanel();
    QueryDriverHooks &drivers = queryDriverHooks();
    auto open = [&](int id) {
        choose(panel, panel->rowOf(id));
        panel->MessageListDblClick();
    };
    auto deletedIds = [&] {
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.command == QLatin1String("handlequery"))
                out << r.xmlText.section(QStringLiteral("id=\""), 1).section(QLatin1Char('"'), 0, 0);
        return out;
    };

    // A log-off request closed unanswered waits on; answered either way, it goes.
    push(1, Q_DRIVER, Q_RADIO, 5, QStringLiteral("fromoptr=\"Drv 12\" msg=\"!REQLOGOFF!\""));
    DriverRequestAnswer answer = DriverRequestAnswer::Unanswered;
    QString asked;
    drivers.AcceptRejectDriverQuery = [&](const query::TQuery &, QPoint, const QString &request) {
        asked = request;
        return answer;
    };
    open(1);
    EXPECT_EQ(asked, QStringLiteral("Driver Requests Log Off"));
    EXPECT_TRUE(deletedIds().isEmpty());
    answer = DriverRequestAnswer::Rejected;
    open(1);
    EXPECT_EQ(deletedIds(), QStringList{"1"});

    // A driver's message without a job and without text answers ".".
    push(2, Q_DRIVER, Q_RADIO, 6, QStringLiteral("fromoptr=\"Drv 33\" msg=\" \""));
    QString answered;
    int messaged = 0;
    drivers.SendMessageToDriver = [&](int drno, const QString &text) {
        messaged = drno;
        answered = text;
        return true;
    };
    open(2);
    EXPECT_EQ(answered, QStringLiteral("."));
    EXPECT_EQ(messaged, 33);
    EXPECT_EQ(deletedIds().last(), QStringLiteral("2"));

    // A unit status goes to the mobile information window.
    push(3, Q_DRIVER, Q_RADIO, 7, QStringLiteral("fromoptr=\"Drv 14\" msg=\"Unit Status: GPS ok\""));
    drivers.ShowMobileInfo = [](int drno, const QString &report) { return drno == 14 && report.startsWith(QLatin1String("Unit")); };
    open(3);
    EXPECT_EQ(deletedIds().last(), QStringLiteral("3"));

    // A notify query: "&No Extras" deletes it without any extras request.
    push(4, Q_OPTR, Q_RADIO, 8, QStringLiteral("book=\"61\" bday=\"1260311\" mask=\"N\""));
    ModalWatch<TFQueryHandleNotify> notify([](TFQueryHandleNotify &d) { d.btnNoExtras->click(); });
    open(4);
    EXPECT_EQ(deletedIds().last(), QStringLiteral("4"));
    EXPECT_FALSE(lastAttributes().contains(QStringLiteral("detail=extras")));

    // A job query opens the handler and deletes nothing.
    push(5, Q_OPTR, Q_RADIO, 9, QStringLiteral("book=\"62\" bday=\"1260311\" msg=\"ETA?\""));
    QString handled;
    ModalWatch<TFQueryHandler> handler([&](TFQueryHandler &d) {
        handled = d.QueryBox->toPlainText();
        d.btnCancel->click();
    });
    const int before = int(deletedIds().size());
    open(5);
    EXPECT_EQ(handled, QStringLiteral("ETA?"));
    EXPECT_EQ(int(deletedIds().size()), before);
}

TEST_F(QueriesPanel, AClickPointsTheMainWindowAtItsDriverAndJob)
{
    corvane::test::PutDriver(215, QStringLiteral("B15"));
    corvane::test::PutListJob(61, 1260311, QStringLiteral("driver=\"215\""));
    TFZELDespatch window;
    TFrameQueries *docked = addPanel();
    docked->setParent(&window);
    TFrameQueries *floating = addPanel();
    push(1, Q_DRIVER, Q_RADIO, 5, QStringLiteral("fromoptr=\"Drv B15\" book=\"61\" bday=\"1260311\" msg=\"Gate locked\""));

    // A panel in a floating window only previews.
    floating->selectRow(0);
    floating->MessageListClick();
    EXPECT_EQ(floating->Preview->toPlainText(), QStringLiteral("Gate locked"));
    EXPECT_EQ(window.selectedDriver, 0);
    EXPECT_EQ(window.selectedJob(), nullptr);

    docked->MessageList->setFocus();
    docked->selectRow(0);
    docked->MessageListClick();
    EXPECT_EQ(window.selectedDriver, 215);
    ASSERT_NE(window.selectedJob(), nullptr);
    EXPECT_EQ(window.selectedJob()->book, 61);
    panels.clear();
}

TEST_F(QueriesPanel, PreviewKeysAndOptions)
{
    platform::Registry reg = DespatchUserKey(__global_regsetting + QStringLiteral("\\frmQueryFrameQueries"));
    reg.writeBool(QStringLiteral("sortmostrecent"), true);
    reg.writeBool(QStringLiteral("showpending"), false);
    reg.writeInteger(QStringLiteral("despatchcolour"), 0x00FFFF);
    reg.writeInteger(QStringLiteral("size"), 12);
    reg.writeInteger(QStringLiteral("col4"), 300);
    __global_defaults.insert(QStringLiteral("queries.myqueries"), QStringLiteral("true"));
    TFrameQueries *panel = addPanel();
    EXPECT_TRUE(panel->SortRecent->isChecked());
    EXPECT_FALSE(panel->ShowPending->isChecked());
    EXPECT_TRUE(panel->OnlyMine->isChecked()) << "the site's layout default";
    EXPECT_EQ(panel->DespatchColour->value(), 0x00FFFF);
    EXPECT_EQ(panel->DriverColour->value(), ColourNone);
    EXPECT_EQ(panel->DetailSize->value(), 12);
    EXPECT_EQ(panel->MessageList->verticalHeader()->defaultSectionSize(), 24);
    EXPECT_EQ(panel->MessageList->columnWidth(4), 300);

    push(1, Q_OPTR, Q_RADIO, 5, QStringLiteral("msg=\"Call Sam\""));
    panel->selectRow(0);
    panel->MessageListClick();
    EXPECT_EQ(panel->Preview->toPlainText(), QStringLiteral("Call Sam"));

    // Control+H with a row selected leaves the preview; with none it clears it.
    QChar none;
    int key = Qt::Key_H;
    EXPECT_TRUE(panel->Keypress(none, key, Qt::ControlModifier));
    EXPECT_EQ(panel->Preview->toPlainText(), QStringLiteral("Call Sam"));
    panel->MessageList->clearSelection();
    EXPECT_TRUE(panel->Keypress(none, key, Qt::ControlModifier));
    EXPECT_TRUE(panel->Preview->toPlainText().isEmpty());
    key = Qt::Key_R;
    EXPECT_TRUE(panel->Keypress(none, key, Qt::ControlModifier));
    EXPECT_FALSE(panel->Keypress(none, key, Qt::ControlModifier | Qt::ShiftModifier));
    QChar typed(u'h');
    int noKey = 0;
    EXPECT_FALSE(panel->Keypress(typed, noKey, Qt::NoModifier));

    // The sound file chosen is kept and played once; with none chosen yet,
    // the picker starts in the system's sounds.
    panel->QueryAlertPath->clear();
    dialogs().clear();
    dialogs().queueText(wav("chosen.wav"));
    panel->QueryAlertButton->click();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown().front().text, QStringLiteral("/usr/share/sounds"));
    EXPECT_EQ(panel->wavQueryAlert, tmp.filePath(QStringLiteral("chosen.wav")));
    EXPECT_EQ(played, QStringList{panel->wavQueryAlert});
}


// Docked as the site lays it out, a heading and three rows high, the
// options show a few at a time: turning the wheel over them brings every
// one into view under the pointer, whatever box the pointer passes over on
// the way, and changes no choice.
TEST_F(QueriesPanel, TheWheelReachesEveryOptionOfTheDockedPanelAndChangesNone)
{
    TFrameQueries *panel = addPanel();
    panel->resize(392, 125);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    panel->OptionsButton->click();
    ASSERT_TRUE(corvane::test::waitFor([&] { return panel->OptionsPanel->width() == panel->optionsPanelWidth; }));
    auto *pane = static_cast<QAbstractScrollArea *>(panel->OptionsPanel);
    const auto choices = [&] {
        QStringList out{QString::number(panel->TextColour->value()), QString::number(panel->BackgroundColour->value()),
                        QString::number(panel->DetailSize->value()), QString::number(panel->DespatchColour->value()),
                        QString::number(panel->DriverColour->value()), QString::number(panel->BookingColour->value())};
        for (QCheckBox *c : {panel->ShowPreview, panel->ShowPending, panel->OnlyMine, panel->HideJobQueries,
                             panel->HideNonJobQueries, panel->SortRecent})
            out << QString::number(c->isChecked());
        return out;
    };
    const QStringList before = choices();
    // A turn of the wheel, as the window system hands it over, where the pointer is.
    const QPoint pointer = pane->mapTo(panel, QPoint(pane->width() / 2, pane->height() / 2));
    const auto turn = [&] {
        QWidget *under = panel->childAt(pointer);
        ASSERT_TRUE(under);
        QWheelEvent wheel(under->mapFrom(panel, pointer), panel->mapToGlobal(pointer), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
    };
    const auto inView = [&](QWidget *w) {
        const QRect r(w->mapTo(pane->viewport(), QPoint(0, 0)), w->size());
        return pane->viewport()->rect().contains(r);
    };
    const QList<QWidget *> options{panel->TextColour,      panel->BackgroundColour, panel->DetailSize,
                                   panel->DespatchColour,  panel->DriverColour,     panel->BookingColour,
                                   panel->MessageAlertPath, panel->MessageAlertButton, panel->QueryAlertPath,
                                   panel->QueryAlertButton, panel->ShowPreview,      panel->ShowPending,
                                   panel->OnlyMine,        panel->HideJobQueries,   panel->HideNonJobQueries,
                                   panel->SortRecent};
    ASSERT_FALSE(inView(panel->SortRecent)) << "the panel is lower than its options";
    for (QWidget *w : options) {
        SCOPED_TRACE("option " + std::to_string(options.indexOf(w)));
        for (int turns = 0; turns < 30 && !inView(w); ++turns)
            turn();
        ASSERT_TRUE(inView(w));
        QWidget *hit = panel->childAt(w->mapTo(panel, w->rect().center()));
        EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << "under the pointer there";
    }
    EXPECT_EQ(choices(), before);
}

}
