#include "ListCacheFixture.h"
#include "link/UnansweredJournal.h"
#include "link/Clock.h"
#include "link/SettingsServices.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

struct Call {
    int action, book, bday;
    const TListJob *item;
    bool operator==(const Call &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << "(" << c.action << "," << c.book << "," << c.bday << "," << (c.item ? "job" : "nil") << ")";
}

// The check list's wait for the console to be free, which a refresh that
// could not open it starts: found among the application's timers as the
// one that came with the refresh, and its looks counted, so that a test
// sees the check list not opening through looks that had to open it were
// it free, not through time.
class CheckListWaitLooks {
public:
    // Made before the refresh that starts the wait.
    CheckListWaitLooks() : m_before(timers()) {}

    // After it: false when no wait was started.
    bool found()
    {
        if (m_wait)
            return true;
        for (QTimer *t : timers())
            if (!m_before.contains(t)) {
                m_wait = t;
                QObject::connect(t, &QTimer::timeout, t, [this] { ++m_looks; });
                return true;
            }
        return false;
    }
    // How often the wait has looked whether the console is free.
    int looks() const { return m_looks; }
    // The wait is over (its timer gone).
    bool over() const { return m_wait.isNull(); }

private:
    static QList<QTimer *> timers() { return qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly); }

    QList<QTimer *> m_before;
    QPointer<QTimer> m_wait;
    int m_looks = 0;
};

class JobListHandlerTest : public ListCacheTest {
protected:
    // A listener that records what it is told.
    TJobListHandler::ListenerId Record(std::vector<Call> &calls, bool replay = false)
    {
        return jlHandler->AddJobListHandler(
            [&calls](int a, int b, int d, TListJob *j) { calls.push_back({a, b, d, j}); }, replay);
    }
    static QString Key(int book, int day = 1260311) { return QStringLiteral("book=\"%1\" bday=\"%2\"").arg(book).arg(day); }
};

TEST_F(JobListHandlerTest, InsertChangeDeleteAndClearAreToldInOrder)
{
    std::vector<Call> a, b;
    Record(a);
    Record(b);
    Push(lcInsert, Key(1) + " cname=\"First\"");
    TListJob *held = jlHandler->GetJob(1, 1260311);
    ASSERT_NE(held, nullptr);

    Push(lcInsert, Key(1) + " cname=\"Second\"");
    EXPECT_EQ(jlHandler->GetJob(1, 1260311), held); // same object, new values
    EXPECT_EQ(held->CustName, "Second");
    EXPECT_EQ(jlHandler->ActiveCount(), 1);

    bool heldDuringDelete = false;
    jlHandler->AddJobListHandler(
        [&](int action, int book, int bday, TListJob *) {
            if (action == lcDelete)
                heldDuringDelete = jlHandler->GetJob(book, bday) != nullptr;
        },
        false);
    Push(lcDelete, Key(1));
    EXPECT_TRUE(heldDuringDelete);
    EXPECT_EQ(jlHandler->GetJob(1, 1260311), nullptr);
    Push(lcDelete, Key(99)); // unknown: nothing

    Push(lcInsert, Key(2));
    Push(lcInsert, Key(3));
    int heldDuringClear = -1;
    jlHandler->AddJobListHandler(
        [&](int action, int, int, TListJob *) {
            if (action == lcClear)
                heldDuringClear = jlHandler->ActiveCount();
        },
        false);
    Clear();
    EXPECT_EQ(heldDuringClear, 2);
    EXPECT_EQ(jlHandler->ActiveCount(), 0);

    const std::vector<Call> expected{{lcInsert, 1, 1260311, held}, {lcModify, 1, 1260311, held},
                                     {lcDelete, 1, 1260311, nullptr}, {lcInsert, 2, 1260311, a[3].item},
                                     {lcInsert, 3, 1260311, a[4].item}, {lcClear, 0, 0, nullptr}};
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
}

TEST_F(JobListHandlerTest, ReplayGoesToTheNewListenerOnly)
{
    std::vector<Call> old, fresh;
    for (int book : {5, 3, 9, 1, 7})
        Push(lcInsert, Key(book));
    Record(old);
    Record(fresh, true);
    EXPECT_TRUE(old.empty());
    std::vector<int> actions, books;
    for (const Call &c : fresh) {
        actions.push_back(c.action);
        books.push_back(c.book);
    }
    EXPECT_EQ(actions, (std::vector<int>{lcClear, lcStart, lcInsert, lcInsert, lcInsert, lcInsert, lcInsert, lcFinish}));
    EXPECT_EQ(books, (std::vector<int>{0, 0, 5, 3, 9, 1, 7, 0}));

    for (int book : {4, 8})
        PushCompleted(lcInsert, Key(book));
    std::vector<Call> completed;
    jlHandler->AddCompletedJobListHandler(
        [&](int a, int b, int d, TListJob *j) { completed.push_back({a, b, d, j}); }, true);
    ASSERT_EQ(completed.size(), 3u);
    EXPECT_EQ(completed[0], (Call{lcClear, 0, 0, nullptr}));
    EXPECT_EQ(completed[1].book, 4);
    EXPECT_EQ(completed[2].book, 8);
}

TEST_F(JobListHandlerTest, ListenersMayLeaveDuringACall)
{
    std::vector<std::string> order;
    TJobListHandler::ListenerId self = 0, later = 0;
    jlHandler->AddJobListHandler([&](int, int, int, TListJob *) { order.push_back("first"); }, false);
    self = jlHandler->AddJobListHandler(
        [&](int, int, int, TListJob *) {
            order.push_back("leaves");
            jlHandler->RemoveJobListHandler(self);
            jlHandler->RemoveJobListHandler(later);
        },
        false);
    later = jlHandler->AddJobListHandler([&](int, int, int, TListJob *) { order.push_back("later"); }, false);
    jlHandler->AddJobListHandler([&](int, int, int, TListJob *) { order.push_back("last"); }, false);

    Push(lcInsert, Key(1));
    Push(lcInsert, Key(2));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "leaves", "last", "first", "last"}));
}

// A listener that waits (pumping events) may see further items arrive; they
// are applied after it returns, in order, so the job it was told about stays
// valid during its call.
TEST_F(JobListHandlerTest, ItemsArrivingDuringACallWaitTheirTurn)
{
    std::vector<Call> calls;
    bool nested = false;
    jlHandler->AddJobListHandler(
        [&](int action, int book, int bday, TListJob *item) {
            calls.push_back({action, book, bday, item});
            if (action == lcInsert && book == 1 && !nested) {
                nested = true;
                Push(lcDelete, Key(1));
                Push(lcInsert, Key(2));
                EXPECT_EQ(jlHandler->GetJob(1, 1260311), item);
                EXPECT_EQ(calls.size(), 1u);
            }
        },
        false);
    Push(lcInsert, Key(1));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], (Call{lcDelete, 1, 1260311, nullptr}));
    EXPECT_EQ(calls[2].book, 2);
}

TEST_F(JobListHandlerTest, JobsWithoutAKeyAreHeldButNeverFound)
{
    jlHandler->JobListHandler(lcInsert, Item(QStringLiteral("<item/>")), 0);
    Push(lcInsert, QStringLiteral("book=\"5\""));
    EXPECT_EQ(jlHandler->ActiveCount(), 2);
    EXPECT_EQ(jlHandler->GetJob(0, 0), nullptr);
    EXPECT_EQ(jlHandler->GetJob(5, 0), nullptr);
}

TEST_F(JobListHandlerTest, DriverCountersFollowTheJobs)
{
    // The fixture's clock stands at midday, so that yesterday, today and
    // tomorrow stay what they are while the test runs.
    const QDateTime now = LocalNow();
    const QString today = At(now);
    const QString tomorrow = At(now.addDays(1));
    const QString yesterday = At(now.addDays(-1));
    Push(lcInsert, Key(1) + QStringLiteral(" driver=\"12\" mdrno1=\"40\" ready=\"%1\" timea=\"%1\"").arg(today));
    Push(lcInsert, Key(2) + QStringLiteral(" driver=\"12\" ready=\"%1\"").arg(today));            // preallocated
    Push(lcInsert, Key(3) + QStringLiteral(" driver=\"12\" ready=\"%1\" mstat=\"F\"").arg(today)); // counts for nobody
    Push(lcInsert, Key(4) + QStringLiteral(" driver=\"12\" ready=\"%1\" box=\"B\"").arg(today));
    Push(lcInsert, Key(5) + QStringLiteral(" driver=\"12\" ready=\"%1\"").arg(tomorrow));
    Push(lcInsert, Key(6) + QStringLiteral(" driver=\"12\" ready=\"%1\"").arg(yesterday));
    Push(lcInsert, Key(7) + QStringLiteral(" driver=\"12000\" mdrno2=\"-3\" ready=\"%1\"").arg(today)); // no such drivers

    EXPECT_EQ(jlHandler->DriverCounter(12, 1), 1);
    EXPECT_EQ(jlHandler->DriverCounter(40, 1), 1);
    EXPECT_EQ(jlHandler->DriverCounter(12, 0), 2); // today and yesterday, not tomorrow
    EXPECT_EQ(jlHandler->DriverCounter(12000, 0), 0);

    // Allocating job 2 and moving job 1 to driver 15.
    Push(lcInsert, Key(2) + QStringLiteral(" driver=\"12\" ready=\"%1\" timea=\"%1\"").arg(today));
    Push(lcInsert, Key(1) + QStringLiteral(" driver=\"15\" ready=\"%1\" timea=\"%1\"").arg(today));
    EXPECT_EQ(jlHandler->DriverCounter(12, 1), 1);
    EXPECT_EQ(jlHandler->DriverCounter(15, 1), 1);
    EXPECT_EQ(jlHandler->DriverCounter(40, 1), 0);
    EXPECT_EQ(jlHandler->DriverCounter(12, 0), 1);

    jlHandler->ResetDriverCounters(now.addDays(1).date());
    EXPECT_EQ(jlHandler->DriverCounter(12, 0), 1); // only the job ready tomorrow
    EXPECT_EQ(jlHandler->DriverCounter(12, 1), 0);

    Push(lcDelete, Key(5));
    EXPECT_EQ(jlHandler->DriverCounter(12, 0), 0);
    jlHandler->ResetDriverCounters(QDate());
    Clear();
    EXPECT_EQ(jlHandler->DriverCounter(12, 1), 0);
    EXPECT_EQ(jlHandler->DriverCounter(15, 1), 0);
}

TEST_F(JobListHandlerTest, StartOfEachDriversDay)
{
    const QDateTime now = LocalNow();
    const QDateTime early(now.date(), QTime(0, 10));
    const QDateTime later(now.date(), QTime(0, 40));
    Push(lcInsert, Key(1) + QStringLiteral(" driver=\"12\" driver2=\"13\" timeap=\"%1\" timep=\"%2\"")
                                .arg(At(later), At(later)));
    Push(lcInsert, Key(2) + QStringLiteral(" driver=\"12\" timec=\"%1\"").arg(At(early)));
    Push(lcInsert, Key(3) + QStringLiteral(" driver=\"14\" timep=\"%1\"").arg(At(now.addDays(-1))));
    Push(lcInsert, Key(4) + QStringLiteral(" driver=\"10000\" timep=\"%1\"").arg(At(early)));
    EXPECT_EQ(driverCounterStart[12], early);
    EXPECT_EQ(driverCounterStart[13], later);
    EXPECT_FALSE(driverCounterStart[14].isValid());
    EXPECT_EQ(dlFirstAction[12], early);
    EXPECT_FALSE(dlFirstAction[13].isValid());
}

TEST_F(JobListHandlerTest, RefreshEndOpensTheCheckListOnce)
{
    int opened = 0;
    settingsServices().ShowDespatchCheckList = [&] { ++opened; };
    const QString allocated = QStringLiteral(" driver=\"12\" timea=\"%1\" bflags=\"D\"").arg(At(LocalNow()));
    Push(lcInsert, Key(1) + allocated);
    Push(lcInsert, Key(2) + allocated);
    jlHandler->JobListHandler(lcFinish, pugi::xml_node(), 0);
    EXPECT_EQ(opened, 0);
    PrefDespatcherCheckList = true;
    jlHandler->JobListHandler(lcFinish, pugi::xml_node(), 0);
    EXPECT_EQ(opened, 1);
}

// The check list stays on top: a refresh ending while a modal box is up
// (the connection-lost countdown, as the link comes back) opens it only
// once the box has closed, and only once however many refreshes ended.
TEST_F(JobListHandlerTest, TheCheckListWaitsForAModalBoxToClose)
{
    int opened = 0;
    bool boxUp = false;
    settingsServices().ShowDespatchCheckList = [&] {
        ++opened;
        boxUp = QApplication::activeModalWidget() != nullptr;
    };
    PrefDespatcherCheckList = true;
    Push(lcInsert, Key(1) + QStringLiteral(" driver=\"12\" timea=\"%1\" bflags=\"D\"").arg(At(LocalNow())));
    QDialog box;
    box.setModal(true);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    CheckListWaitLooks wait;
    jlHandler->JobListHandler(lcFinish, pugi::xml_node(), 0);
    jlHandler->JobListHandler(lcFinish, pugi::xml_node(), 0);
    ASSERT_TRUE(wait.found()) << "opened at once: " << opened;
    ASSERT_TRUE(corvane::test::waitFor([&] { return wait.looks() >= 2 || opened > 0; }))
        << "the wait looked " << wait.looks() << " times";
    EXPECT_EQ(opened, 0) << "opened over the box";
    box.close();
    ASSERT_TRUE(corvane::test::waitFor([&] { return opened > 0; }));
    ASSERT_TRUE(corvane::test::waitFor([&] { return wait.over(); })) << "the wait goes on after opening it";
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(boxUp);
}

// At a start the first refresh may end before what the last run left
// unanswered is said: the check list (on top of everything) waits until
// the look-up is done and the message answered, so that it never covers it.
TEST_F(JobListHandlerTest, TheCheckListWaitsUntilWhatWasLeftUnansweredIsSaid)
{
    int opened = 0;
    int saidWhenOpened = -1;
    settingsServices().ShowDespatchCheckList = [&] {
        ++opened;
        saidWhenOpened = int(corvane::test::dialogs().shownTexts().size());
    };
    bool openedDuringLookUp = false;
    CheckListWaitLooks wait;
    int looksDuringLookUp = 0;
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &) -> std::optional<QString> {
        // The server is waited on in an event loop of its own, in which the
        // check list's wait looks again.
        const int before = wait.looks();
        corvane::test::waitFor([&] { return wait.looks() >= before + 2 || opened > 0; });
        looksDuringLookUp = wait.looks() - before;
        openedDuringLookUp = opened > 0;
        return QStringLiteral("It went through.");
    });
    const auto forget = qScopeGuard([] { unanswered::RegisterLookUp(QStringLiteral("probe"), nullptr); });
    ASSERT_FALSE(unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone")).isEmpty());
    unanswered::ForgetThisRun();
    corvane::test::dialogs().clear();
    ASSERT_TRUE(unanswered::StillToSay());
    PrefDespatcherCheckList = true;
    Push(lcInsert, Key(1) + QStringLiteral(" driver=\"12\" timea=\"%1\" bflags=\"D\"").arg(At(LocalNow())));
    jlHandler->JobListHandler(lcFinish, pugi::xml_node(), 0);
    ASSERT_TRUE(wait.found()) << "opened at once: " << opened;
    ASSERT_TRUE(corvane::test::waitFor([&] { return wait.looks() >= 2 || opened > 0; }))
        << "the wait looked " << wait.looks() << " times";
    EXPECT_EQ(opened, 0) << "nothing said yet";
    unanswered::SayLeftFromBefore();
    ASSERT_TRUE(corvane::test::waitFor([&] { return opened > 0; }));
    EXPECT_GE(looksDuringLookUp, 2);
    EXPECT_FALSE(openedDuringLookUp);
    EXPECT_EQ(saidWhenOpened, 1);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("It went through.")});
    // Said once: a later refresh opens it at once.
    jlHandler->JobListHandler(lcFinish, pugi::xml_node(), 0);
    EXPECT_EQ(opened, 2);
}

TEST_F(JobListHandlerTest, BoardIsToldAboutEveryActiveChange)
{
    int plotted = 0, unplotted = 0, status = 0;
    bool mapOpen = false;
    listCacheHooks().MapOpen = [&] { return mapOpen; };
    listCacheHooks().PlotJob = [&](const TListJob &) { ++plotted; };
    listCacheHooks().UnPlotJob = [&](const TListJob &, bool) { ++unplotted; };
    listCacheHooks().RefreshDriverStatus = [&] { ++status; };
    Push(lcInsert, Key(1));
    mapOpen = true;
    Push(lcInsert, Key(1));
    Push(lcDelete, Key(1));
    PushCompleted(lcInsert, Key(2));
    EXPECT_EQ(plotted, 1);
    EXPECT_EQ(unplotted, 1);
    EXPECT_EQ(status, 3);
}

// The drivers' completed totals always equal the charges of their held
// completed jobs: a changed charge moves, and a clear starts afresh so that
// the list sent again is not counted twice.
TEST_F(JobListHandlerTest, CompletedTotalsFollowTheCompletedList)
{
    TdriverDetails *d12 = AddDriver(12);
    TdriverDetails *d15 = AddDriver(15);
    PushCompleted(lcInsert, Key(1) + " driver=\"12\" chg=\"1000\"");
    PushCompleted(lcInsert, Key(2) + " driver=\"12\" chg=\"250\"");
    EXPECT_EQ(d12->drCharge, Currency::fromCents(1250));

    PushCompleted(lcInsert, Key(2) + " driver=\"15\" chg=\"300\"");
    EXPECT_EQ(d12->drCharge, Currency::fromCents(1000));
    EXPECT_EQ(d15->drCharge, Currency::fromCents(300));

    PushCompleted(lcDelete, Key(1));
    EXPECT_EQ(d12->drCharge, Currency());

    jlHandler->CompletedJobListHandler(lcClear, pugi::xml_node(), 0);
    EXPECT_EQ(d15->drCharge, Currency());
    PushCompleted(lcInsert, Key(2) + " driver=\"15\" chg=\"300\"");
    EXPECT_EQ(d15->drCharge, Currency::fromCents(300));
    EXPECT_EQ(jlHandler->CompletedCount(), 1);
    EXPECT_EQ(jlHandler->GetActiveJob(2, 1260311), nullptr);
    EXPECT_NE(jlHandler->GetJob(2, 1260311), nullptr);
}

}

namespace {

// A refresh the server ran to its end leaves each list holding what it sent:
// the jobs it did not send leave as deletes (listeners told, totals taken
// back) before its end is told. A refresh cut short by a lost connection
// takes nothing away, and a list asked for again while its refresh runs
// keeps what the first answer sent.
TEST_F(JobListHandlerTest, ARefreshLeavesTheListsHoldingWhatItSent)
{
    const Item refreshed(QStringLiteral("<item type=\"refreshed\" list=\"joblist\"/>"));
    const auto start = [] {
        jlHandler->JobListHandler(lcStart, pugi::xml_node(), 0);
        jlHandler->CompletedJobListHandler(lcStart, pugi::xml_node(), 0);
    };
    const auto finish = [&](const pugi::xml_node &item) {
        jlHandler->JobListHandler(lcFinish, item, 0);
        jlHandler->CompletedJobListHandler(lcFinish, item, 0);
    };
    TdriverDetails *d12 = AddDriver(12);
    for (int book : {1, 2, 3})
        Push(lcInsert, Key(book));
    PushCompleted(lcInsert, Key(7) + " driver=\"12\" chg=\"500\"");
    PushCompleted(lcInsert, Key(8) + " driver=\"12\" chg=\"250\"");

    std::vector<Call> calls;
    Record(calls);
    start();
    Push(lcInsert, Key(1));
    finish(pugi::xml_node()); // the connection was lost
    EXPECT_EQ(jlHandler->ActiveCount(), 3);
    EXPECT_EQ(jlHandler->CompletedCount(), 2);

    calls.clear();
    start();
    Push(lcInsert, Key(1));
    start(); // asked for again before the end came
    Push(lcInsert, Key(3));
    PushCompleted(lcInsert, Key(8) + " driver=\"12\" chg=\"250\"");
    finish(refreshed);
    const std::vector<Call> told{{lcStart, 0, 0, nullptr}, {lcModify, 1, 1260311, jlHandler->GetJob(1, 1260311)},
                                 {lcStart, 0, 0, nullptr}, {lcModify, 3, 1260311, jlHandler->GetJob(3, 1260311)},
                                 {lcDelete, 2, 1260311, nullptr}, {lcFinish, 0, 0, nullptr}};
    EXPECT_EQ(calls, told);
    EXPECT_EQ(jlHandler->ActiveCount(), 2);
    EXPECT_EQ(jlHandler->CompletedCount(), 1);
    EXPECT_EQ(d12->drCharge, Currency::fromCents(250));

    // A "refreshed" with no refresh running (nothing asked since the last
    // end) takes nothing away.
    finish(refreshed);
    EXPECT_EQ(jlHandler->ActiveCount(), 2);
}

}
