#include "board/FormEscape.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "drivers/Screens/GpsHistoryPage.h"
#include "drivers/Screens/TFDriverFullDetails.h"
#include "support/HeadingsOnHide.h"
#include "drivers/ShiftReplacement.h"
#include "jobs/TdriverDetails.h"
#include "link/UnansweredJournal.h"
#include "link/Globals.h"
#include "link/RegionalDateTime.h"
#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "platform/QuitSignals.h"
#include "support/ChildConsole.h"
#include "support/HttpPeer.h"
#include "support/ModalWatch.h"
#include "support/XlsxReader.h"

#include "DriverDetailsFixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <utility>

using corvane::test::At;
using corvane::test::Day;
using corvane::test::dialogs;
using corvane::test::waitFor;

namespace {

// Set in the console's process of the quit signal test.
constexpr char kQuitDuringReplacement[] = "CORVANE_TEST_QUIT_DURING_REPLACEMENT";
// Set in the console's process of the quit test whose site stays paused: the
// place of its private folder.
constexpr char kQuitWhileSitePaused[] = "CORVANE_TEST_QUIT_WHILE_SITE_PAUSED";
// Set in the console's process of the kill test: the place of its private folder.
constexpr char kKilledWhileSitePaused[] = "CORVANE_TEST_KILLED_WHILE_SITE_PAUSED";

// Tells when the widget it watches closes.
// What the next start says of the 12:00 shift a cut replacement had
// deleted, and how it offers the new one, the old one put back if not.
QString ShiftDeletedSaid()
{
    return QString("When the console last ended, driver 0012's shift from 12:00 on %1 was being replaced by one from "
                   "12:00 to 16:00. The server holds no shift from 12:00 for him: the old one (from 12:00, open) had been "
                   "deleted, and the new one was not added.")
        .arg(QLocale().toString(At(0, 0).date(), QLocale::ShortFormat));
}
QString NewShiftOffered()
{
    return QString("Of the replacement of driver 0012's shift from 12:00 on %1, the new shift was never sent.\rSend it "
                   "now? If not, the shift from 12:00, open is put back.")
        .arg(QLocale().toString(At(0, 0).date(), QLocale::ShortFormat));
}

class CloseWatch : public QObject {
public:
    explicit CloseWatch(std::function<void()> closed) : m_closed(std::move(closed)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && m_closed)
            std::exchange(m_closed, nullptr)();
        return false;
    }

private:
    std::function<void()> m_closed;
};

// Degrees of latitude per metre, near enough.
constexpr double HoursGpsMetre = 1.0 / 111195.0;

class DriverDetailsHoursGpsTest : public corvane::test::DriverDetailsFixture {
protected:
    DriverHoursPage &OpenHours()
    {
        TFDriverDetails *w = OpenWindow();
        w->ShowPage(TFDriverDetails::PageHours);
        EXPECT_TRUE(waitFor([w] { return w->runOption == 0; }, 3000));
        return *w->hoursPage;
    }
    // The driver's day on the road: driving, a 12-minute stop at 9:00, driving on.
    void HoursGpsTrail()
    {
        const double base = -33.8;
        const QList<std::pair<QDateTime, double>> fixes = {{At(8, 50), base - 2000 * HoursGpsMetre}, {At(9, 0), base},
                                                           {At(9, 4), base + 20 * HoursGpsMetre}, {At(9, 8), base + 35 * HoursGpsMetre},
                                                           {At(9, 12), base + 10 * HoursGpsMetre}, {At(9, 14), base + 300 * HoursGpsMetre}};
        for (const auto &[t, lat] : fixes)
            trails.addFix(12, Day(), {t, lat, 151.2, t == At(9, 14) ? 20.0 : 0.0, 90});
    }
    static QStringList HoursCommands(const std::vector<std::shared_ptr<pugi::xml_document>> &docs)
    {
        QStringList out;
        for (const auto &doc : docs)
            for (pugi::xml_node e = doc->document_element().first_child(); e; e = e.next_sibling())
                out << Attr(e, "command") + ' ' + Attr(e, "start") + '-' + Attr(e, "finish") +
                           (e.attribute("break") ? " break=" + Attr(e, "break") : QString());
        return out;
    }
    std::vector<std::shared_ptr<pugi::xml_document>> HoursWrites() const
    {
        std::vector<std::shared_ptr<pugi::xml_document>> out;
        for (const auto &doc : Requests("drhours"))
            if (Attr(Element(doc), "command") != QLatin1String("search"))
                out.push_back(doc);
        return out;
    }
};

}

TEST_F(DriverDetailsHoursGpsTest, TheHoursPageLoadsEntriesChartAndTotals)
{
    details.addHours({12, At(7, 0), At(11, 30), "ABC1", 0, 55, "Tyre"});
    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 0, QString()});
    details.addHours({13, At(6, 0), At(7, 0), "ZZZ", 0, 0, QString()});
    CompleteJob(505, 12);
    HoursGpsTrail();
    DriverHoursPage &page = OpenHours();
    EXPECT_EQ(page.DatePicker->text(), "Todays Work");

    const auto searches = Requests("drhours", "search");
    const pugi::xml_node search = Element(searches.front());
    EXPECT_EQ(Attr(search, "resultcount"), "100");
    EXPECT_EQ(Attr(search, "date"), QString::number(Day()));
    EXPECT_EQ(Attr(search, "seek"), "gteq");
    EXPECT_EQ(Attr(search, "key"), "date");
    EXPECT_EQ(Attr(search.child("tokey").child("driver"), "value"), "0012");
    EXPECT_EQ(Attr(search.child("fromkey").child("date"), "value"), QString::number(Day()));

    ASSERT_EQ(page.entries().size(), 2u);
    EXPECT_EQ(page.hoursModel->index(0, driverhours::HColMinutes).data().toString(), "4:30");
    EXPECT_EQ(page.hoursModel->index(0, driverhours::HColPay).data().toString(), PrintDollar(Currency::fromUnits(135)));
    EXPECT_EQ(page.hoursModel->index(1, driverhours::HColBreak).data().toString(), "15");
    // The job, the finished entry and the stop; the open entry has no bar.
    ASSERT_EQ(page.chartItems().size(), 3u);
    EXPECT_EQ(page.chartItems()[0].kind, driverhours::ChartKind::Hours);
    EXPECT_EQ(page.chartItems()[1].kind, driverhours::ChartKind::Job);
    EXPECT_EQ(page.chartItems()[2].kind, driverhours::ChartKind::Stop);
    EXPECT_EQ(page.chartItems()[2].job.time_p, At(9, 0));
    EXPECT_EQ(page.chartItems()[2].job.time_c, At(9, 12));
    EXPECT_EQ(page.TotalJobs->text(), "1");
    EXPECT_EQ(page.TotalTime->text(), "4:30");
    EXPECT_EQ(page.EarliestTime->text(), "07:00");
    EXPECT_EQ(page.LatestTime->text(), "11:30");
    page.MinStop->setValue(15);
    EXPECT_EQ(page.chartItems().size(), 2u);

    page.EntryClicked(0);
    EXPECT_EQ(page.DriverStart->text(), "7:00 am");
    EXPECT_EQ(page.DriverFinish->text(), "11:30 am");
    EXPECT_EQ(page.Rego->text(), "ABC1");
    EXPECT_EQ(page.Faults->text(), "Faults : Tyre");
    EXPECT_TRUE(page.btnDelete->isEnabled());
    EXPECT_EQ(Attr(Element(Requests("signature").front()), "id"), "55");
    EXPECT_TRUE(page.Signature->isVisibleTo(&page));
}

TEST_F(DriverDetailsHoursGpsTest, AddingHoursWithABreakAndWithoutAFinish)
{
    DriverHoursPage &page = OpenHours();
    page.DriverStart->setText("13:00");
    page.DriverFinish->setText("17:00");
    page.BreakStart->setText("15:00");
    page.BreakFinish->setText("15:30");
    page.Rego->setText("XYZ9");
    page.AddClick();
    const QString day = At(0, 0).toString("ddMMyyyy");
    EXPECT_EQ(HoursCommands(HoursWrites()),
              QStringList({"add " + day + "1300-" + day + "1500", "add " + day + "1530-" + day + "1700"}));
    ASSERT_EQ(page.entries().size(), 2u);
    EXPECT_TRUE(page.DriverStart->text().isEmpty());

    server.clearReceived();
    page.DriverStart->setText("1800");
    page.BreakMins->setText("20");
    page.AddClick();
    EXPECT_EQ(HoursCommands(HoursWrites()), QStringList({"delete " + day + "1800-", "add " + day + "1800- break=20"}));
    EXPECT_EQ(page.entries().size(), 3u);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty());
}

TEST_F(DriverDetailsHoursGpsTest, AReplacedEntryIsPutBackWhenTheNewOneIsRefused)
{
    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 0, QString()});
    // The server takes the entry back but not the new one.
    server.registerHandler("despatch", "drhours", "add", [this](const devserver::Request &r) {
        if (r.attribute("finish").endsWith("1600"))
            return devserver::Reply::zel("<drhours command='add' STATUS='FAILED'/>");
        details.hours.append({12, XMLGetNodeDateTime(r.commandElement(), "start"), QDateTime(), r.attribute("rego"),
                              r.attribute("break").toInt(), 0, QString()});
        return devserver::Reply::zel("<drhours command='add' STATUS='SUCCESS'/>");
    });
    DriverHoursPage &page = OpenHours();
    ASSERT_EQ(page.entries().size(), 1u);
    page.DriverStart->setText("12:00");
    page.DriverFinish->setText("16:00");
    page.AddClick();
    const QString day = At(0, 0).toString("ddMMyyyy");
    EXPECT_EQ(HoursCommands(HoursWrites()), QStringList({"delete " + day + "1200-", "add " + day + "1200-" + day + "1600 break=",
                                                         "add " + day + "1200- break=15"}));
    EXPECT_EQ(BoxTexts(), QStringList({"Failed to write these times. \rMaybe another time has been entered with the same start?"}));
    ASSERT_EQ(page.entries().size(), 1u);
    EXPECT_EQ(page.entries()[0].rego, "ABC1");

    // A refused delete says why.
    dialogs().clear();
    details.refuseHours.insert(12);
    page.HoursList->setCurrentIndex(page.hoursModel->index(0, 0));
    page.DeleteClick();
    const auto writes = HoursWrites();
    const pugi::xml_node deleted = Element(writes.back());
    EXPECT_EQ(Attr(deleted, "start"), day + "120000");
    EXPECT_EQ(BoxTexts(), QStringList({"Failed to delete this time. \rThe hours file is locked"}));
    // No answer at all.
    dialogs().clear();
    server.registerHandler("despatch", "drhours", "delete", [](const devserver::Request &) { return devserver::Reply::zel(""); });
    page.DeleteClick();
    EXPECT_EQ(BoxTexts(), QStringList({"Failed to delete driver hours"}));
}

// Replacing a shift is two requests, a delete and then the add; cut between
// them the driver keeps a shift from then. With no answer to the delete the
// add is not sent (it could reach the server first and be refused, the
// delete then leaving nothing), and once the server answers again the shift
// goes back if the delete took it. With no answer to the add the replaced
// shift is sent again at once: the server takes whichever comes first and
// refuses the other.
TEST_F(DriverDetailsHoursGpsTest, AReplacementCutBetweenItsRequestsKeepsTheDriversShift)
{
    const TimeOutWhenHeld timeOut(server);
    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 0, QString()});
    DriverHoursPage &page = OpenHours();
    ASSERT_EQ(page.entries().size(), 1u);
    const QString day = At(0, 0).toString("ddMMyyyy");
    const auto kept = [this] {
        QStringList out;
        for (const auto &h : details.hours)
            if (h.drno == 12)
                out << h.start.toString("HH:mm") + '-' + (h.finish.isValid() ? h.finish.toString("HH:mm") : "open") + ' ' + h.rego;
        return out;
    };
    const auto replace = [&] {
        page.DriverStart->setText("12:00");
        page.DriverFinish->setText("16:00");
        page.Rego->setText("NEW2");
        page.AddClick();
    };

    server.holdRequests("despatch", "drhours", "delete");
    replace();
    EXPECT_EQ(HoursCommands(HoursWrites()), QStringList({"delete " + day + "1200-"})) << "no add before the delete's answer";
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].startsWith("No answer came in time, so the shift from 12:00 may have been deleted.\r"))
        << BoxTexts()[0].toStdString();
    // The server wakes and carries the delete out.
    dialogs().clear();
    server.releaseHeld();
    EXPECT_TRUE(kept().isEmpty());
    ASSERT_TRUE(waitFor([&] { return kept() == QStringList{"12:00-open ABC1"}; }, 5000)) << kept().join(',').toStdString();
    EXPECT_EQ(HoursCommands(HoursWrites()).constLast(), "add " + day + "1200- break=15");
    ASSERT_TRUE(waitFor([&] { return !BoxTexts().isEmpty(); }));
    EXPECT_EQ(BoxTexts(), QStringList{"The shift from 12:00 had been deleted without the shift that was to replace it, so it "
                                      "was put back."});
    EXPECT_EQ(page.entries().size(), 1u);

    // Nothing of the new shift went: the next Add sends it without asking.
    dialogs().clear();
    server.clearReceived();
    server.holdRequests("despatch", "drhours", "add");
    replace();
    EXPECT_EQ(HoursCommands(HoursWrites()), QStringList({"delete " + day + "1200-", "add " + day + "1200-" + day + "1600 break=",
                                                         "add " + day + "1200- break=15"}));
    ASSERT_FALSE(BoxTexts().isEmpty());
    EXPECT_TRUE(BoxTexts()[0].startsWith("No answer came in time, so the shift from 12:00 may have been added.\r"))
        << BoxTexts()[0].toStdString();
    server.releaseHeld();
    EXPECT_EQ(kept(), QStringList{"12:00-16:00 NEW2"}) << "the first add the server took stands";
}

// A logout's quit signal while a replacement waits for its delete lets the
// pair finish before the console ends, a few seconds at most: the driver
// has his new shift, not none. The console runs in a process of its own
// (this test again), as a quit signal ends it.
TEST_F(DriverDetailsHoursGpsTest, AQuitSignalLetsAReplacementFinish)
{
    if (!qEnvironmentVariableIsSet(kQuitDuringReplacement)) {
        QTemporaryDir root;
        ChildConsoleFolders folders;
        ASSERT_TRUE(root.isValid() && folders.make(root.path()));
        QProcessEnvironment env = folders.environment();
        env.insert(QLatin1String(kQuitDuringReplacement), QStringLiteral("1"));
        QProcess console;
        StartThisTestAlone(console, env);
        ASSERT_TRUE(console.waitForStarted());
        const bool ended = console.waitForFinished(120000);
        if (!ended)
            console.kill();
        const std::string output = QString::fromLocal8Bit(console.readAll()).toStdString();
        ASSERT_TRUE(ended) << output;
        EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(console.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }

    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 0, QString()});
    DriverHoursPage &page = OpenHours();
    QWidget board;
    board.show();
    platform::EndOnQuitSignals([&board]() -> QWidget * { return &board; });
    // The adds the server had when the console ended.
    int addsAtTheEnd = -1;
    CloseWatch closing([&] { addsAtTheEnd = int(Requests("drhours", "add").size()); });
    board.installEventFilter(&closing);
    server.holdRequests("despatch", "drhours", "delete");
    // The server answers again once the console has taken the signal and
    // waits to end.
    QTimer answersAgain;
    QObject::connect(&answersAgain, &QTimer::timeout, &board, [&] {
        if (!platform::QuitRequested())
            return;
        answersAgain.stop();
        server.releaseHeld();
    });
    QObject::connect(&server, &devserver::DevServer::requestHeld, &board, [&] {
        ::kill(::getpid(), SIGTERM);
        answersAgain.start(0);
    });
    page.DriverStart->setText("12:00");
    page.DriverFinish->setText("16:00");
    page.AddClick();
    EXPECT_TRUE(platform::QuitRequested());
    ASSERT_TRUE(waitFor([&] { return addsAtTheEnd >= 0; }, 10000)) << "the console ended";
    EXPECT_EQ(addsAtTheEnd, 1) << "the add went before the end";
    ASSERT_EQ(details.hours.size(), 1);
    EXPECT_EQ(details.hours[0].finish, At(16, 0));
}

// A logout while the site is paused, the replacement's delete unanswered:
// the console ends without the add and with what it owes on file in its
// private folder (its owner's alone). The site then wakes and carries the
// delete out; the console started again puts the shift back and says so.
// The console runs in a process of its own (this test again); its site
// goes with it, so the site that woke is this process's.
TEST_F(DriverDetailsHoursGpsTest, AReplacementCutByAQuitWhileTheSiteIsPausedKeepsTheShiftAtTheNextStart)
{
    const auto shifts = [this] {
        QStringList out;
        for (const auto &h : details.hours)
            if (h.drno == 12)
                out << h.start.toString("HH:mm") + '-' + (h.finish.isValid() ? h.finish.toString("HH:mm") : "open") + ' '
                           + h.rego + " break " + QString::number(h.breakMinutes);
        return out;
    };
    if (!qEnvironmentVariableIsSet(kQuitWhileSitePaused)) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString left = RunThisTestLeavingOneEntry(root.path(), kQuitWhileSitePaused);
        ASSERT_FALSE(left.isEmpty());
        // The console starts again with its private folder as the quit left it.
        ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
        EXPECT_TRUE(shifts().isEmpty()) << "the delete was carried out when the site woke";
        server.clearReceived();
        dialogs().queueAnswer(platform::DialogAnswer::Yes); // the new shift
        unanswered::SayLeftFromBefore();
        EXPECT_EQ(shifts(), QStringList{"12:00-16:00  break 0"});
        // The new shift alone goes: the old one is put back only if he declines
        // it (the site would refuse a second shift of that start, so only what
        // was sent tells).
        const QStringList adds = HoursCommands(Requests("drhours", "add"));
        ASSERT_EQ(adds.size(), 1) << adds.join('|').toStdString();
        const auto stamp = [](const QDateTime &t) { return t.toString(QStringLiteral("ddMMyyyyHHmm")); };
        EXPECT_TRUE(adds.front().startsWith("add " + stamp(At(12, 0)) + '-' + stamp(At(16, 0)))) << adds.front().toStdString();
        ASSERT_GE(BoxTexts().size(), 2);
        EXPECT_EQ(BoxTexts().mid(0, 2), (QStringList{ShiftDeletedSaid(), NewShiftOffered()}));
        EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
        return;
    }

    platform::PrivateFolder::setPlace(qEnvironmentVariable(kQuitWhileSitePaused));
    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 0, QString()});
    DriverHoursPage &page = OpenHours();
    QWidget board;
    board.show();
    platform::EndOnQuitSignals([&board]() -> QWidget * { return &board; });
    bool ended = false;
    CloseWatch closing([&] { ended = true; });
    board.installEventFilter(&closing);
    server.holdRequests("despatch", "drhours", "delete");
    QObject::connect(&server, &devserver::DevServer::requestHeld, &board, [] { ::kill(::getpid(), SIGTERM); });
    page.DriverStart->setText("12:00");
    page.DriverFinish->setText("16:00");
    page.AddClick();
    ASSERT_TRUE(waitFor([&] { return ended; }, 20000)) << "the console ended";
    EXPECT_TRUE(Requests("drhours", "add").empty()) << "no add without the delete's answer";
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('|').toStdString();
    EXPECT_EQ(LeftOnFile(qEnvironmentVariable(kQuitWhileSitePaused)).size(), 1);
}

// The same replacement cut by a kill (a crash, a power cut: nothing of the
// console runs after it): what it owes was on file before its delete went,
// and the next start puts the shift back.
TEST_F(DriverDetailsHoursGpsTest, AReplacementCutByAKillWhileTheSiteIsPausedKeepsTheShiftAtTheNextStart)
{
    if (!qEnvironmentVariableIsSet(kKilledWhileSitePaused)) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString left = KillThisTestWhileItWaits(root.path(), kKilledWhileSitePaused);
        ASSERT_FALSE(left.isEmpty());
        ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
        // Declining the new shift puts the old one back.
        dialogs().queueAnswer(platform::DialogAnswer::No);
        unanswered::SayLeftFromBefore();
        ASSERT_EQ(details.hours.size(), 1);
        EXPECT_EQ(details.hours[0].start, At(12, 0)) << "put back";
        EXPECT_FALSE(details.hours[0].finish.isValid()) << "the old one";
        ASSERT_GE(BoxTexts().size(), 2);
        EXPECT_EQ(BoxTexts().mid(0, 2), (QStringList{ShiftDeletedSaid(), NewShiftOffered()}));
        EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
        return;
    }

    platform::PrivateFolder::setPlace(qEnvironmentVariable(kKilledWhileSitePaused));
    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 0, QString()});
    DriverHoursPage &page = OpenHours();
    server.holdRequests("despatch", "drhours", "delete");
    QObject::connect(&server, &devserver::DevServer::requestHeld, &page, [] { SayTheChildConsoleWaits(); });
    page.DriverStart->setText("12:00");
    page.DriverFinish->setText("16:00");
    page.AddClick();
    ADD_FAILURE() << "the console was to be killed while it waited";
}

// What a replacement owes is on file until the driver is known to hold a
// shift of that start again: a put-back still waiting when the window goes
// is finished at the next start. There, what the server holds decides.
TEST_F(DriverDetailsHoursGpsTest, AReplacementLeftOwingIsSettledByWhatTheServerHoldsAtTheNextStart)
{
    details.addHours({12, At(12, 0), QDateTime(), "ABC1", 15, 42, "Tyre"});
    DriverHoursPage &page = OpenHours();
    const TimeOutWhenHeld timeOut(server);
    server.holdRequests("despatch", "drhours", "delete");
    page.DriverStart->setText("12:00");
    page.DriverFinish->setText("16:00");
    dialogs().queueAnswer(platform::DialogAnswer::Yes); // to replace what it carries
    page.AddClick();
    ASSERT_EQ(BoxTexts().size(), 2) << "the delete's time-out said";
    // The window goes before the site wakes, and the site then deletes.
    delete FDriverDetails.data();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return details.hours.isEmpty(); }));
    unanswered::ForgetThisRun();
    const std::vector<unanswered::Entry> owed = unanswered::LeftFromBefore();
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].kind, shiftreplacement::Kind);

    const QString replacing = QString("When the console last ended, driver 0012's shift from 12:00 on %1 was being "
                                      "replaced by one from 12:00 to 16:00. ")
                                  .arg(QLocale().toString(At(0, 0).date(), QLocale::ShortFormat));
    using Hours = devserver::DriverDetailsServer::Hours;
    const struct {
        const char *name;
        std::optional<Hours> onFile;
        bool answers;
        std::optional<QString> said;
    } cases[] = {
        {"gone: said, nothing sent before the despatcher is told", std::nullopt, true,
         replacing + "The server holds no shift from 12:00 for him: the old one (from 12:00, open) had been deleted, and the "
                     "new one was not added."},
        {"the new one there", Hours{12, At(12, 0), At(16, 0), "NEW2", 0, 0, {}}, true, replacing + "The server holds the new one."},
        {"the old one there", Hours{12, At(12, 0), QDateTime(), "ABC1", 15, 0, {}}, true,
         replacing + "The server holds a shift from 12:00, open: the new one was not added."},
        {"no answer: asked again at the next start", std::nullopt, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        details.hours.clear();
        if (c.onFile)
            details.addHours(*c.onFile);
        server.clearReceived();
        if (!c.answers)
            server.registerHandler("zelpisam", "drhours", "search", [](const devserver::Request &) {
                return devserver::Reply::hangUp();
            });
        const std::optional<unanswered::Finding> found = shiftreplacement::Settle(owed[0]);
        EXPECT_EQ(found ? std::optional<QString>(found->said) : std::nullopt, c.said);
        EXPECT_TRUE(Requests("drhours", "add").empty()) << "a look-up only reads";
    }
}

// The add cannot carry a fault report or a signature: a replacement that
// would drop them is asked about first, with No ready, from what the
// server holds of the shift then (a fault the driver reported since the
// list was read included). No sends nothing and keeps what was typed.
TEST_F(DriverDetailsHoursGpsTest, AReplacementThatWouldDropAFaultReportOrASignatureIsAskedAbout)
{
    using Hours = devserver::DriverDetailsServer::Hours;
    const QString day = At(0, 0).toString("ddMMyyyy");
    const QString asked = QStringLiteral("The shift from %1 carries %2, which the new shift will not have. Replace it?");
    const QString at603 = TypedTimeText(QTime(6, 3));
    const struct {
        const char *name;
        QString faults;
        int signature;
        QString reportedSince; // on file once the page has listed the shift
        platform::DialogAnswer answer;
        QString question;
        bool replaced;
    } cases[] = {
        {"a fault report and a signature, not replaced", "Left mirror cracked", 7104, {}, platform::DialogAnswer::No,
         asked.arg(at603, R"(a fault report ("Left mirror cracked") and a signature)"), false},
        {"a fault report, replaced", "Tyre", 0, {}, platform::DialogAnswer::Yes, asked.arg(at603, R"(a fault report ("Tyre"))"), true},
        {"a signature, replaced", {}, 55, {}, platform::DialogAnswer::Yes, asked.arg(at603, "a signature"), true},
        {"a fault reported since the list was read", {}, 0, "Brake light out", platform::DialogAnswer::No,
         asked.arg(at603, R"(a fault report ("Brake light out"))"), false},
        {"nothing it carries, or a blank report", "  ", 0, {}, platform::DialogAnswer::No, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetDriverDetails();
        details.hours.clear();
        details.addHours(Hours{12, At(6, 3), At(10, 3), "104XT", 0, c.signature, c.faults});
        dialogs().clear();
        DriverHoursPage &page = OpenHours();
        ASSERT_EQ(page.entries().size(), 1u);
        if (!c.reportedSince.isEmpty())
            details.hours[0].faults = c.reportedSince;
        server.clearReceived();
        page.HoursList->setCurrentIndex(page.hoursModel->index(0, 0));
        page.DriverFinish->setText("10:30");
        dialogs().queueAnswer(c.answer);
        page.AddClick();
        if (c.question.isEmpty()) {
            EXPECT_TRUE(dialogs().shown().empty()) << BoxTexts().join('|').toStdString();
        } else {
            ASSERT_EQ(dialogs().shown().size(), 1u) << BoxTexts().join('|').toStdString();
            EXPECT_EQ(dialogs().shown()[0].text, c.question);
            EXPECT_EQ(dialogs().shown()[0].defaultButton, platform::DialogAnswer::No);
        }
        if (c.replaced) {
            EXPECT_EQ(HoursCommands(HoursWrites()), QStringList({"delete " + day + "0603-", "add " + day + "0603-" + day + "1030 break="}));
            ASSERT_EQ(details.hours.size(), 1);
            EXPECT_EQ(details.hours[0].finish, At(10, 30));
        } else {
            EXPECT_TRUE(HoursWrites().empty()) << HoursCommands(HoursWrites()).join(',').toStdString();
            EXPECT_EQ(details.hours[0].finish, At(10, 3));
            EXPECT_EQ(page.DriverFinish->text(), TypedTimeText(QTime(10, 30))) << "what was typed stays";
            EXPECT_EQ(page.DriverStart->text(), "6:03 am");
        }
    }
}

// A shift put back after its replacement failed has lost what the add
// cannot carry, and whatever puts it back says so in the terms of the
// question: the page once the server answers again, and the refusal of the
// new shift.
TEST_F(DriverDetailsHoursGpsTest, AShiftPutBackSaysWhatItNoLongerCarries)
{
    details.addHours({12, At(6, 3), At(10, 3), "104XT", 0, 7104, "Left mirror cracked"});
    DriverHoursPage &page = OpenHours();
    const QString lost = R"(it carried a fault report ("Left mirror cracked") and a signature, which the shift put back does not have.)";
    const auto replace = [&] {
        page.DriverStart->setText("6:03");
        page.DriverFinish->setText("10:30");
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        page.AddClick();
    };

    // The delete unanswered, then carried out when the site wakes.
    server.holdRequests("despatch", "drhours", "delete");
    replace();
    ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join('|').toStdString();
    dialogs().clear();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !BoxTexts().isEmpty(); }, 5000));
    EXPECT_EQ(BoxTexts(), QStringList{"The shift from 06:03 had been deleted without the shift that was to replace it, so it "
                                      "was put back, but " + lost});
    ASSERT_EQ(details.hours.size(), 1);
    EXPECT_EQ(details.hours[0].finish, At(10, 3));
    EXPECT_TRUE(details.hours[0].faults.isEmpty());

    // The new shift refused, the old one put back: said with the refusal.
    details.hours[0].faults = "Left mirror cracked";
    details.hours[0].signature = 7104;
    server.registerHandler("despatch", "drhours", "add", [this](const devserver::Request &r) {
        if (r.attribute("finish").endsWith("1030"))
            return devserver::Reply::zel("<drhours command='add' STATUS='FAILED'/>");
        details.hours.append({12, XMLGetNodeDateTime(r.commandElement(), "start"), XMLGetNodeDateTime(r.commandElement(), "finish"),
                              r.attribute("rego"), 0, 0, QString()});
        return devserver::Reply::zel("<drhours command='add' STATUS='SUCCESS'/>");
    });
    dialogs().clear();
    replace();
    ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join('|').toStdString();
    EXPECT_EQ(BoxTexts()[1], "Failed to write these times. \rMaybe another time has been entered with the same start?\r"
                             "The shift from " + TypedTimeText(QTime(6, 3)) + " was put back, but " + lost);
}

// An hours entry half typed (Start, Finish or Rego), Escape asks "Close this
// form without saving your changes?" with No ready: No (or Return) keeps the
// window and what was typed, Yes closes it. Nothing typed, only a page
// visited, an entry added (its boxes emptied by the save), or only a setting
// chosen that acts at once (the vehicle type, the map colour, the minimum
// stop), Escape closes it without a question.
TEST_F(DriverDetailsHoursGpsTest, EscapeOnAHalfTypedHoursEntryAsksFirst)
{
    formescape::Install();
    const auto removeRule = qScopeGuard([] { formescape::Remove(); });
    const struct {
        const char *what;
        std::function<QWidget *(TFDriverDetails &)> act; // what the hand did; where Escape goes
        bool asks;
    } cases[] = {
        {"Start typed", [](TFDriverDetails &w) { QTest::keyClicks(w.hoursPage->DriverStart, "0700"); return w.hoursPage->DriverStart; }, true},
        {"Finish typed", [](TFDriverDetails &w) { QTest::keyClicks(w.hoursPage->DriverFinish, "15"); return w.hoursPage->DriverFinish; }, true},
        {"Rego typed", [](TFDriverDetails &w) { QTest::keyClicks(w.hoursPage->Rego, "XYZ"); return w.hoursPage->Rego; }, true},
        {"nothing typed", [](TFDriverDetails &w) { return w.hoursPage->DriverStart; }, false},
        {"only Driver Hours visited, by its button",
         [](TFDriverDetails &w) {
             QPushButton *hours = w.pageButtons[TFDriverDetails::PageHours];
             QTest::mouseClick(w.pageButtons[0], Qt::LeftButton);
             QTest::mouseClick(hours, Qt::LeftButton);
             EXPECT_TRUE(waitFor([&w] { return w.runOption == 0; }));
             return w.hoursPage->DriverStart;
         },
         false},
        {"an entry typed and added, its boxes emptied",
         [](TFDriverDetails &w) {
             DriverHoursPage &page = *w.hoursPage;
             const size_t before = page.entries().size();
             QTest::keyClicks(page.DriverStart, "0700");
             QTest::keyClicks(page.DriverFinish, "1500");
             QTest::mouseClick(page.btnAdd, Qt::LeftButton);
             EXPECT_TRUE(waitFor([&] { return page.entries().size() > before; })) << "nothing added";
             EXPECT_TRUE(page.DriverStart->text().isEmpty());
             return page.DriverStart;
         },
         false},
        {"a listed entry chosen, its finish changed and added",
         [](TFDriverDetails &w) {
             DriverHoursPage &page = *w.hoursPage;
             EXPECT_TRUE(waitFor([&] { return !page.entries().empty(); })) << "no entry listed";
             const QRect row = page.HoursList->visualRect(page.HoursList->model()->index(0, 0));
             QTest::mouseClick(page.HoursList->viewport(), Qt::LeftButton, {}, row.center());
             EXPECT_FALSE(page.DriverStart->text().isEmpty()) << "the entry did not fill the boxes";
             page.DriverFinish->selectAll();
             QTest::keyClicks(page.DriverFinish, "2330");
             QTest::mouseClick(page.btnAdd, Qt::LeftButton);
             EXPECT_TRUE(waitFor([&] { return page.DriverStart->text().isEmpty(); })) << "the boxes were not emptied";
             return page.DriverStart;
         },
         false},
        {"the vehicle type chosen",
         [](TFDriverDetails &w) {
             QTest::keyClick(w.VehicleType, Qt::Key_Down);
             return w.VehicleType;
         },
         false},
        {"the minimum stop raised",
         [](TFDriverDetails &w) {
             QTest::keyClick(w.hoursPage->MinStop, Qt::Key_Up);
             return w.hoursPage->MinStop;
         },
         false},
    };
    for (const auto &c : cases) {
        for (const bool yes : {false, true}) {
            if (!c.asks && yes)
                continue;
            SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
            dialogs().clear();
            OpenHours();
            QPointer<TFDriverDetails> w = FDriverDetails.data();
            ASSERT_TRUE(w);
            w->show();
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QWidget *at = c.act(*w);
            at->setFocus();
            const QString typed = qobject_cast<QLineEdit *>(at) ? static_cast<QLineEdit *>(at)->text() : QString();
            if (yes)
                dialogs().queueAnswer(platform::DialogAnswer::Yes);
            QTest::keyClick(at, Qt::Key_Escape);
            if (!c.asks) {
                EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
                EXPECT_TRUE(!w || !w->isVisible()) << "Escape left it open";
            } else {
                ASSERT_EQ(dialogs().shownTexts(), QStringList{formescape::CloseQuestion()});
                EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
                if (yes) {
                    EXPECT_TRUE(!w || !w->isVisible()) << "Yes left it open";
                } else {
                    ASSERT_TRUE(w && w->isVisible()) << "the typed entry was thrown away";
                    EXPECT_EQ(static_cast<QLineEdit *>(at)->text(), typed);
                }
            }
            if (w)
                w->close();
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(DriverDetailsHoursGpsTest, TheRosteredStartGoesToTheServerAndTheDriver)
{
    driver12->drRosteredStartTime = QTime(6, 30);
    DriverHoursPage &page = OpenHours();
    EXPECT_EQ(page.RosteredStart->text(), "06:30");
    page.RosteredStart->setText("0545");
    page.RosteredExit();
    const auto rostered = Requests("setrosteredtime");
    const pugi::xml_node sent = Element(rostered.back());
    EXPECT_EQ(Attr(sent, "command"), "setrostered");
    EXPECT_EQ(Attr(sent, "driver"), "12");
    EXPECT_EQ(Attr(sent, "starttime"), "545");
    EXPECT_EQ(driver12->drRosteredStartTime, QTime(5, 45));

    server.registerHandler("despatch", "setrosteredtime", "setrostered", [](const devserver::Request &) {
        return devserver::Reply::zel("<setrosteredtime STATUS='FAILED' reason='Roster closed'/>");
    });
    page.RosteredStart->clear();
    page.RosteredExit();
    EXPECT_EQ(Attr(Element(Requests("setrosteredtime").back()), "starttime"), "0");
    EXPECT_EQ(BoxTexts(), QStringList({"Failed to update driver with new rostered start time\rRoster closed"}));
    EXPECT_EQ(driver12->drRosteredStartTime, QTime(5, 45));
    dialogs().clear();
    server.registerHandler("despatch", "setrosteredtime", "setrostered",
                           [](const devserver::Request &) { return devserver::Reply::zel(""); });
    page.RosteredExit();
    EXPECT_EQ(BoxTexts(), QStringList({"Failed to update driver details. Please try again"}));
    // A time that does not read sends nothing.
    dialogs().clear();
    const size_t sent3 = Requests("setrosteredtime").size();
    page.RosteredStart->setText("25:99");
    page.RosteredExit();
    EXPECT_EQ(Requests("setrosteredtime").size(), sent3);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().first().startsWith("Unknown time format. Try "));
}

TEST_F(DriverDetailsHoursGpsTest, TheGpsPageListsStopsAndLooksUpAddressesInBatches)
{
    for (int i = 0; i < 250; ++i)
        trails.addFix(12, Day(), {At(8, 0).addSecs(60 * i), -33.8 - i * 0.001, 151.2, 10, 180});
    trails.setPlaceNamer([](double, double) { return QStringLiteral("RYDE"); });
    corvane::test::HttpPeer peer;
    BrelvinKey().writeString(QStringLiteral("AddressLookupURL"), peer.url());
    for (int batch = 0; batch < 3; ++batch) {
        corvane::test::HttpAnswer a;
        if (batch == 1) {
            a.status = 500;
            a.reason = "Server Error";
        } else {
            a.body = "<results><r id='1'><result>1 First St, RYDE</result></r><r id='50'><result>50 Last St, RYDE</result></r></results>";
        }
        peer.queue(a);
    }
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageGps);
    GpsHistoryPage &page = *w->gpsPage;
    EXPECT_TRUE(page.model->items().empty());
    page.GPSDateChange();
    const auto lochist = Requests("lochist");
    const pugi::xml_node list = Element(lochist.back());
    EXPECT_EQ(Attr(list, "drno"), "12");
    EXPECT_EQ(Attr(list, "date"), QString::number(Day()));
    ASSERT_EQ(page.model->items().size(), 250u);
    EXPECT_EQ(page.model->index(0, gpshistory::ColSpeed).data().toString(), "18");
    EXPECT_EQ(page.model->index(0, gpshistory::ColHeading).data().toString(), "South");
    EXPECT_EQ(page.model->index(0, gpshistory::ColDetails).data().toString(), "RYDE");
    EXPECT_EQ(page.Distance->text(), "27 kms");

    page.SelectAll();
    page.QueryLocationDetailsClick();
    ASSERT_EQ(peer.requests().size(), 3u);
    for (size_t b = 0; b < 3; ++b) {
        const QByteArray body = peer.requests()[b].body;
        EXPECT_EQ(peer.requests()[b].path, "/bulk");
        EXPECT_EQ(body.count('&') + 1, b < 2 ? 200 : 100) << b;
        EXPECT_TRUE(body.startsWith("lat1=" + QUrl::toPercentEncoding(QString::number(-33.8 - b * 100 * 0.001, 'f', 6))));
    }
    EXPECT_EQ(page.model->items()[0].details, "1 First St, RYDE");
    EXPECT_EQ(page.model->items()[49].details, "50 Last St, RYDE");
    EXPECT_EQ(page.model->items()[100].details, "RYDE"); // its batch failed
    EXPECT_EQ(page.model->items()[200].details, "1 First St, RYDE");
    EXPECT_FALSE(page.LookupStatus->isVisibleTo(w));
    EXPECT_FALSE(w->busy);
    EXPECT_TRUE(w->CloseButton->isEnabled());

    // While a look-up runs the window stays.
    w->busy = true;
    w->close();
    EXPECT_TRUE(FDriverDetails);
    w->busy = false;
}

TEST_F(DriverDetailsHoursGpsTest, SelectedPositionsGoToTheMapAndTheExport)
{
    HoursGpsTrail();
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageGps);
    GpsHistoryPage &page = *w->gpsPage;
    page.GPSDateChange();
    ASSERT_EQ(page.model->items().size(), 6u);
    EXPECT_EQ(page.model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 128));
    EXPECT_FALSE(page.model->index(5, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
    page.MinStop->setValue(15);
    EXPECT_FALSE(page.model->index(1, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
    page.MinStop->setValue(10);

    page.ShowOnMapClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"You must select a range of Lat/Longs before they can be mapped\rPressing "
                                                   "Control+'A' will select all rows"}));
    for (int row : {1, 4})
        page.PositionList->selectionModel()->select(page.model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    page.ExportClick();
    ASSERT_EQ(opened.size(), 1);
    const corvane::test::XlsxSheet x = corvane::test::readXlsx(opened[0]);
    EXPECT_EQ(x.text("A1"), "Driver Audit for Driver 12  Ann Lee   11 Mar 2026");
    // The latitudes went in as typed, so they are numbers there.
    EXPECT_DOUBLE_EQ(x.text("B3").toDouble(), page.model->items()[1].latText.toDouble());
    EXPECT_DOUBLE_EQ(x.text("B4").toDouble(), page.model->items()[4].latText.toDouble());
    EXPECT_EQ(x.cells["A3"].fontColour, "FFFF0000"); // both at the stop
    EXPECT_FALSE(x.has("A5"));

    // No positions for the day.
    dialogs().clear();
    page.DatePicker->pick(At(0, 0, -3).date());
    page.GPSDateChange();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"No GPS data for this date"}));
    EXPECT_TRUE(page.model->items().empty());
}

// Deleted while shown, as the console's shutdown deletes it with the main
// window: whatever asks the grid's headings as the window hides, after its
// members have gone, gets an answer and no freed cells.
TEST_F(DriverDetailsHoursGpsTest, TheFullDetailsWindowDeletedWhileShown)
{
    auto *f = new TFDriverFullDetails(12);
    f->FormShow();
    f->show();
    corvane::test::HeadingsOnHide watch;
    watch.watch(f, f->AddInfo);
    delete f;
    EXPECT_EQ(watch.seen.size(), 1);
}

TEST_F(DriverDetailsHoursGpsTest, TheFullDetailsWindowAndTheDriversPicture)
{
    driver12->drno = QStringLiteral("0012");
    driver12->despnono = 12;
    driver12->drlic = QStringLiteral("L123");
    driver12->drbname = QStringLiteral("Lee Transport");
    TFDriverFullDetails f(12);
    f.FormShow();
    EXPECT_EQ(f.DriverNumber->text(), "0012");
    EXPECT_TRUE(f.SystemNumber->text().isEmpty());
    EXPECT_EQ(f.Licence->text(), "L123");
    EXPECT_EQ(f.BusinessName->text(), "Lee Transport");
    EXPECT_EQ(Attr(Element(Requests("driveraddinfo").back()), "drno"), "12");
    ASSERT_EQ(f.ol.size(), 10u);
    EXPECT_TRUE(f.ol[0].title);
    EXPECT_EQ(f.ol[0].t, "Induction");

    QTemporaryDir dir;
    const QString picture = dir.filePath("face.bmp");
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    EXPECT_TRUE(f.SendPicture(picture));
    ASSERT_EQ(details.pictures.size(), 1);
    EXPECT_EQ(details.pictures[0].drno, 12);
    EXPECT_TRUE(details.pictures[0].bytes.startsWith("\xFF\xD8"));
    EXPECT_TRUE(details.pictures[0].document.contains("filename=\"face.jpg\""));

    server.registerHandler("zelpsavebinaryfiles", "driverpicture", [](const devserver::Request &) {
        return devserver::Reply::zel("<driverpicture STATUS='FAILED' ERROR='Too large'/>");
    });
    EXPECT_FALSE(f.SendPicture(picture));
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"The picture was not sent to the server\rToo large"}));
    dialogs().clear();
    const QString notPicture = dir.filePath("notes.gif");
    QFile(notPicture).open(QIODevice::WriteOnly);
    EXPECT_FALSE(f.SendPicture(notPicture));
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"The file notes.gif is not a picture"}));

    // From the driver details window it opens modally.
    TFDriverDetails *w = OpenWindow();
    bool seen = false;
    ModalWatch<TFDriverFullDetails> watch([&](TFDriverFullDetails &open) {
        seen = open.DriverName->text() == QLatin1String("Ann Lee");
        open.accept();
    });
    w->FullDetailsClick();
    EXPECT_TRUE(seen);
}
