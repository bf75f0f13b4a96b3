// The recommendation searches over the job and driver caches, and the
// window that shows them.
#include "board/FormEscape.h"
#include "jobactions/RecommendRules.h"
#include "jobactions/Screens/TFRecommend.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::dialogs;

// Suburb n lies n kilometres south of the first, in companies 0 and 1.
constexpr double KmOfLatitude = 1 / 111.195;
// The factor is degrees per kilometre, so two suburbs lie as many kilometres apart as their
// numbers differ: 12 and 42 are 30 km apart. The expected lists below rest on this.
double latOf(int suburb) { return -33.0 - suburb * KmOfLatitude; }

// Fills the job, driver and suburb caches with a small known world around job 500, the subject.
// That job is in the cache like the others, so a search from a driver's position lists it too.
class RecommendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Today's jobs and drivers, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        ResetPreferences();
        ResetLayoutOptions();
        ResetRecommendation();
        InitJobListHandler();
        ResetDriverListHandler();
        InitSuburbs();
        // Each code goes in once per company and once per suburb table, as a separate object
        // because each add takes ownership. The codes end at 60, which bounds the suburb numbers a
        // test can use.
        for (int comp : {0, 1})
            for (int code = 1; code <= 60; ++code)
                for (bool company : {false, true}) {
                    auto s = std::make_unique<TSuburb>();
                    s->code = code;
                    s->name = QStringLiteral("S%1").arg(code);
                    s->comp = comp;
                    s->slat = latOf(code);
                    s->slong = 151.0;
                    company ? AddCompanySuburb(comp, std::move(s)) : AddSuburb(comp, std::move(s));
                }
        PrefreccomendLatLon = true;
        // Read after the clock is fixed and before the first push, which uses it as the default
        // ready time.
        now = LocalNow();
        subject = push(500, 12, QStringLiteral("dp=\"40\""));
    }
    void TearDown() override
    {
        ResetRecommendation();
        InitSuburbs();
        ResetDriverListHandler();
        ResetPreferences();
        ResetLayoutOptions();
    }

    // An unallocated job of company 1 ready now, picking up in suburb pu;
    // more holds further attributes or replaces these ("sa=\"2\"").
    TListJob push(int book, int pu, const QString &more = QString())
    {
        // Feeds the job to the handler as an XML insert and returns a copy read back from the
        // cache, so a test works with the job as the handler parsed it.
        QString attrs = more;
        const std::pair<const char *, QString> defaults[] = {
            {"company", QStringLiteral("1")}, {"sa", QStringLiteral("1")}, {"ready", XMLGetStringDateTime(now)}};
        // A default is added when its name with an equals sign is not found in more, so no
        // attribute appears twice. This is a plain substring search: an attribute whose name
        // merely ends in "sa" would hold back that default as well.
        for (const auto &[name, value] : defaults)
            if (!more.contains(QLatin1String(name) + QLatin1Char('=')))
                attrs += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
        // The bday is the same for each job, so the book number alone tells them apart. attrs is
        // substituted last, which keeps a percent sign in it from being read as a placeholder.
        const QString xml = QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job book=\"%1\" bday=\"1261213\" "
                                           "pu=\"%2\" %3/></item>")
                                .arg(book)
                                .arg(pu)
                                .arg(attrs);
        pugi::xml_document doc;
        doc.load_string(xml.toUtf8().constData());
        jlHandler->JobListHandler(0, doc.document_element(), 0);
        return *jlHandler->CopyJob(book, 1261213);
    }
    QString at(int minutes) const { return XMLGetStringDateTime(now.addSecs(minutes * 60)); }
    // Keeps the row order, so comparing the result checks the sorting as well as the selection.
    static std::vector<int> books(const std::vector<RecommendJobRow> &rows)
    {
        std::vector<int> out;
        for (const RecommendJobRow &r : rows)
            out.push_back(r.book);
        return out;
    }
    // Left as it is, the driver counts as vacant in company 1, with a fresh position. The cache
    // owns the object; the returned pointer lets a test change one field afterwards, as with
    // drJobs or drClearTime.
    TdriverDetails *driver(int drno, int suburb)
    {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = drno;
        d->despno = QString::number(drno);
        d->drClearSub = suburb;
        d->drClearComp = 1;
        d->drlat = latOf(suburb);
        d->drlong = 151.0;
        d->drgpsupdated = now;
        d->drloggedon = 3;
        return dlHandler->AddDriver(std::move(d));
    }

    QDateTime now;
    TListJob subject;
};

// From pickup 12, jobs 507, 502 and 508 are at 0 km, 501 at 28 and 506 at 30. From delivery 40,
// 501 is at 0, 506 at 2, 503 at 26 and the three in suburb 12 at 28. Neither list holds 504, whose
// timea is five minutes past, 505 of another company, or the subject itself.
TEST_F(RecommendTest, JobsNearThePickupAndTheDelivery)
{
    push(501, 40);
    push(502, 12);
    push(503, 14, QStringLiteral("ready=\"%1\"").arg(at(120)));
    push(504, 13, QStringLiteral("timea=\"%1\"").arg(at(-5)));
    push(505, 13, QStringLiteral("company=\"2\""));
    push(506, 42);
    push(507, 12, QStringLiteral("ready=\"%1\"").arg(at(-30)));
    push(508, 12);
    subject = *jlHandler->CopyJob(500, 1261213);

    // Ready within the hour only near the pickup; a job exactly at the
    // limit is left out; ties by ready time, then number.
    EXPECT_EQ(books(JobsNear(subject, NearWhat::Pickup, 30, now)), (std::vector<int>{507, 502, 508, 501}));
    EXPECT_EQ(books(JobsNear(subject, NearWhat::Delivery, 30, now)), (std::vector<int>{501, 506, 503, 507, 502, 508}));
    // A job in the very same suburb is given a dist of 1, as 501 shows below, and the limit is
    // exclusive, so a limit of 1 finds nothing despite three jobs at the pickup.
    EXPECT_TRUE(JobsNear(subject, NearWhat::Pickup, 1, now).empty());
    const std::vector<RecommendJobRow> rows = JobsNear(subject, NearWhat::Delivery, 30, now);
    EXPECT_EQ(rows[0].dist, 1);
    EXPECT_EQ(rows[0].jobNo, QStringLiteral("501"));
}

// From suburb 20 with a limit of 10 km, 601 is at 1 km, 604 at 2 and the subject at 8. 602 differs
// from 601 only in its sa, which the one selected channel does not cover; 603 is 3 km away but not
// ready for two hours.
TEST_F(RecommendTest, JobsNearADriverOnTheDespatchersChannels)
{
    PrefChannelsSelected[1][0] = true;
    push(601, 21);
    push(602, 21, QStringLiteral("sa=\"2\""));
    push(603, 23, QStringLiteral("ready=\"%1\"").arg(at(120)));
    push(604, 22);
    EXPECT_EQ(books(JobsNearDriver(20, latOf(20), 151.0, 10, now)), (std::vector<int>{601, 604, 500}));
    EXPECT_TRUE(JobsNearDriver(0, latOf(20), 151.0, 10, now).empty());
}

// Unlike in JobsNear, the limit is inclusive: driver 5 at 30 km stays, driver 6 at 31 km drops
// out. Drivers 1 and 4 are both 2 km away, and 4 leads because it clears after 300 seconds, not
// 600. Having a job (2) or clearing in another company (3) makes a driver not vacant.
TEST_F(RecommendTest, VacantDriversNearThePickup)
{
    driver(1, 14)->drClearTime = now.addSecs(600);
    driver(2, 13)->drJobs = 1;
    driver(3, 13)->drClearComp = 2;
    driver(4, 14)->drClearTime = now.addSecs(300);
    driver(5, 42); // exactly at the limit
    driver(6, 43);
    const auto drivers = [](const std::vector<RecommendDriverRow> &rows) {
        std::vector<int> out;
        for (const RecommendDriverRow &r : rows)
            out.push_back(r.drno);
        return out;
    };
    EXPECT_EQ(drivers(VacantDrivers(subject, true, 30, now.date())), (std::vector<int>{4, 1, 5}));

    // Not only the vacant ones: all but the logged off and the stale.
    driver(7, 12)->drloggedon = dsLoggedOff;
    driver(8, 12)->drgpsupdated = now.addDays(-1);
    // Drivers 7 and 8 are in the pickup suburb itself, so they would head this list if the login
    // state or the age of the position were ignored.
    EXPECT_EQ(drivers(VacantDrivers(subject, false, 30, now.date())), (std::vector<int>{2, 3, 4, 1, 5}));
}

// A time on the server's own day shows without a date, another day gets the date in front, and a
// null time gives an empty cell. A blank deliverbat adds nothing after the time.
TEST_F(RecommendTest, TimeCellsShowTheBookingKindAndTheDay)
{
    TListJob j;
    const QDateTime server(QDate(2026, 12, 13), QTime(10, 0));
    EXPECT_EQ(RecommendJobTime(j, server), QString());
    j.time = QDateTime(QDate(2026, 12, 13), QTime(9, 5));
    j.pickupbat = QStringLiteral("B");
    j.deliverbat = QStringLiteral("A");
    EXPECT_EQ(RecommendJobTime(j, server), QStringLiteral("B4 09:05 DE"));
    j.time = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
    j.pickupbat = QStringLiteral("T");
    j.deliverbat = QStringLiteral(" ");
    EXPECT_EQ(RecommendJobTime(j, server), QStringLiteral("AT 14/12 09:05"));
    __global_usa = true;
    EXPECT_EQ(RecommendClearTime(j.time, server), QStringLiteral("12/14 09:05"));
}

// RecommendJob keeps the selection and refreshes a window that is open; RunRecommendation opens
// one on whatever was kept. That is why the order of the two calls does not matter to the user.
TEST_F(RecommendTest, WindowFollowsTheSelection)
{
    push(502, 12);
    driver(4, 14);
    RecommendJob(subject); // kept while the window is closed
    RunRecommendation();
    ASSERT_TRUE(FRecommend);
    TFRecommend &f = *FRecommend;
    EXPECT_EQ(f.PageControl1->currentIndex(), 2);
    EXPECT_TRUE(f.vacantOnly->isChecked());
    EXPECT_EQ(f.matchingDrivers->rowCount(), 1);
    // Every page that searches from the subject shows it, the one not up too.
    EXPECT_EQ(f.VCJobNumber->text(), QStringLiteral("500"));
    EXPECT_EQ(f.JobNumber->text(), QStringLiteral("500"));
    const TListJob next = push(503, 45); // beyond the searches' reach
    RecommendJob(next);
    EXPECT_EQ(f.PageControl1->currentIndex(), 2);
    EXPECT_EQ(f.JobNumber->text(), QStringLiteral("503"));
    RecommendJob(subject);
    // Without coordinates the vacant drivers alone are shown.
    PrefreccomendLatLon = false;
    f.vacantOnly->click();
    EXPECT_TRUE(f.vacantOnly->isChecked());

    PrefreccomendLatLon = true;
    f.PageControl1->setCurrentIndex(0);
    f.AutoPUSearch->setChecked(true);
    f.AutoDELSearch->setChecked(true);
    // The two automatic searches exclude each other, so ticking delivery has just unticked pickup.
    // Pickup is ticked again below, so that selecting the subject fills the grid from its pickup.
    EXPECT_FALSE(f.AutoPUSearch->isChecked());
    f.AutoPUSearch->setChecked(true);
    RecommendJob(subject);
    ASSERT_EQ(f.MatchingJobs->rowCount(), 1);
    EXPECT_EQ(f.MatchingJobs->item(0, 1)->text(), QStringLiteral("502"));

    // Settings outlive the window.
    f.AutoDELSearch->setChecked(true);
    f.MaxDist->setValue(7);
    // Closing sets FRecommend to null, and f must not be used after it; the checks below go
    // through the global, which then points to a new window.
    f.close();
    EXPECT_FALSE(FRecommend);
    RunRecommendation();
    ASSERT_TRUE(FRecommend);
    EXPECT_TRUE(FRecommend->AutoDELSearch->isChecked());
    EXPECT_FALSE(FRecommend->AutoPUSearch->isChecked());
    EXPECT_EQ(FRecommend->MaxDist->value(), 7);
}

// Whichever way the window closes, its settings are written as the frame's
// close writes them; Escape asks nothing, for nothing in it is lost.
TEST_F(RecommendTest, SettingsAreKeptWhicheverWayTheWindowCloses)
{
    // The destructor removes the rule even when an ASSERT leaves the test early.
    struct EscapeRule {
        EscapeRule() { formescape::Install(); }
        ~EscapeRule() { formescape::Remove(); }
    } rule;
    struct Way {
        const char *what;
        std::function<void(TFRecommend &)> close;
    };
    const Way ways[] = {
        {"the frame's close", [](TFRecommend &f) { f.close(); }},
        {"Escape", [](TFRecommend &f) { QTest::keyClick(f.MaxDist, Qt::Key_Escape); }},
        {"Escape on a list", [](TFRecommend &f) { QTest::keyClick(f.matchingDrivers, Qt::Key_Escape); }},
    };
    int n = 0;
    // n gives each round its own settings, such as 21, 22 and 23 for MaxDist, so a value left over
    // from the round before cannot pass as saved.
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        ++n;
        RunRecommendation();
        ASSERT_TRUE(FRecommend);
        TFRecommend &f = *FRecommend;
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // Typed and ticked by hand, as the despatcher sets them.
        QTest::keyClick(f.MaxDist, Qt::Key_Up);
        f.MaxDist->setValue(20 + n);
        QTest::mouseClick(n % 2 ? f.AutoPUSearch : f.AutoDELSearch, Qt::LeftButton);
        f.DriverMaxDist->setValue(40 + n);
        f.move(30 + 10 * n, 40 + 5 * n);
        // Read back instead of computed, because the window system may place the window elsewhere
        // and a click toggles whatever state was restored. This has to happen before the close,
        // while f is still valid.
        const QPoint place = f.pos();
        const bool pu = f.AutoPUSearch->isChecked(), del = f.AutoDELSearch->isChecked();
        corvane::test::dialogs().clear();
        way.close(f);
        EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty());
        EXPECT_FALSE(FRecommend);
        // Carries out a pending deferred delete at once; it would otherwise wait for an event
        // loop, and the old window could still exist when the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        RunRecommendation();
        ASSERT_TRUE(FRecommend);
        EXPECT_EQ(FRecommend->MaxDist->value(), 20 + n);
        EXPECT_EQ(FRecommend->DriverMaxDist->value(), 40 + n);
        EXPECT_EQ(FRecommend->AutoPUSearch->isChecked(), pu);
        EXPECT_EQ(FRecommend->AutoDELSearch->isChecked(), del);
        EXPECT_EQ(FRecommend->pos(), place);
        FRecommend->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The grid shows the job's own number; the question names the booking
// number the server allocates by, and the own number beside it.
TEST_F(RecommendTest, TheAllocationQuestionNamesTheJobAsTheGridShowsIt)
{
    PrefShowOwnNo = true;
    PrefChannelsSelected[1][0] = true;
    push(10081, 21, QStringLiteral("userno=\"PO-72098\""));
    push(10082, 22);
    // The driver helper does not fill drfromsubno, so tests that call RecommendDriver set it
    // themselves, to the suburb the driver is in.
    driver(116, 20)->drfromsubno = 20;
    RunRecommendation();
    TFRecommend &f = *FRecommend;
    RecommendDriver(116);
    ASSERT_EQ(f.DriverJobList->rowCount(), 3); // the subject too, further off
    EXPECT_EQ(f.DriverJobList->item(0, 1)->text(), QStringLiteral("PO-72098"));
    EXPECT_EQ(f.DriverJobList->item(1, 1)->text(), QStringLiteral("10082"));
    // Rows run by distance from suburb 20: 10081 at 1 km, 10082 at 2, the subject at 8. With the
    // first question left at No, nothing is allocated and row 1 is still 10082 in the second
    // round.
    for (const auto &[row, named] : {std::pair{0, "10081 (PO-72098)"}, {1, "10082"}}) {
        dialogs().clear();
        // Unanswered, as a Return answers it: No is ready.
        f.ClickDriverSearchRow(row);
        f.AllocateBtn->click();
        EXPECT_EQ(dialogs().shownTexts(),
                  QStringList{QStringLiteral("Are you sure you want to allocate job %1 to driver 116?").arg(QLatin1String(named))});
        ASSERT_FALSE(dialogs().shown().empty());
        EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
    }
}

// Long suburbs give way: "Dist", the last column, shows without a sideways scroll.
TEST_F(RecommendTest, EveryColumnShowsWithoutASidewaysScroll)
{
    const QString longSuburbs = QStringLiteral("froms=\"NORTH PARRAMATTA INDUSTRIAL ESTATE\" "
                                               "tos=\"SYDNEY INTERNATIONAL AIRPORT FREIGHT\"");
    push(501, 13, longSuburbs);
    push(502, 14, longSuburbs);
    driver(4, 14)->drlocation = QStringLiteral("WESTERN SYDNEY PARKLANDS SOUTH GATE");
    RecommendJob(*jlHandler->CopyJob(500, 1261213));
    RunRecommendation();
    TFRecommend &f = *FRecommend;
    f.PageControl1->setCurrentIndex(0);
    f.Button2->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.MatchingJobs->rowCount(), 2);
    ASSERT_EQ(f.matchingDrivers->rowCount(), 1);
    for (QTableWidget *g : {f.MatchingJobs, f.matchingDrivers}) {
        const int last = g->columnCount() - 1;
        SCOPED_TRACE(g->horizontalHeaderItem(last)->text().toStdString());
        // A tab page gets its final layout when shown, so each grid is brought up and events are
        // processed before its widths are measured.
        f.PageControl1->setCurrentWidget(g->parentWidget());
        QCoreApplication::processEvents();
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
        const QHeaderView *h = g->horizontalHeader();
        EXPECT_LE(h->sectionViewportPosition(last) + h->sectionSize(last), g->viewport()->width());
        // The column must also hold its text, so fitting by squeezing it does not count.
        EXPECT_GE(h->sectionSize(last), g->fontMetrics().horizontalAdvance(g->item(0, last)->text()));
    }
}

// A job preallocated to someone else is still listed for driver 12, here 701 at 1 km ahead of the
// subject at 8. The refusal comes on Allocate and is the only dialog shown, so the confirmation
// question is not asked first.
TEST_F(RecommendTest, AllocatingAJobPreallocatedToAnotherDriverIsRefused)
{
    PrefChannelsSelected[1][0] = true;
    push(701, 21, QStringLiteral("driver=\"7\""));
    driver(12, 20)->drfromsubno = 20;
    RunRecommendation();
    TFRecommend &f = *FRecommend;
    RecommendDriver(12);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    ASSERT_EQ(f.DriverJobList->rowCount(), 2);
    // Picking a row enables the button and the refusal disables it again, so another attempt needs
    // a row picked afresh.
    EXPECT_FALSE(f.AllocateBtn->isEnabled());
    f.ClickDriverSearchRow(0);
    ASSERT_TRUE(f.AllocateBtn->isEnabled());
    // The job changes in the cache meanwhile: the click's key finds it again.
    push(701, 21, QStringLiteral("driver=\"7\""));
    f.AllocateBtn->click();
    EXPECT_FALSE(f.AllocateBtn->isEnabled());
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{QStringLiteral("This job cannot be allocated to driver 12\ras it is already preallocated to driver 7")});
}

}
