// The split dialogs as the despatcher works them and the requests the
// development server receives from them.
#include "devserver/DevServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/SplitServer.h"
#include "jobactions/Screens/TFDriverSplitJob.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using corvane::test::dialogs;
using platform::DialogAnswer;

// Runs act on the modal dialog of that class as soon as it is up.
template <class Form, class Act>
void onModal(Act act)
{
    // The call under test blocks in the dialog's own event loop, so the work is set up beforehand:
    // a timer polls every 5 ms until the active modal widget is a Form. act has to end by closing
    // the dialog, or the blocked call does not return.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *f = qobject_cast<Form *>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may start further event loops in which the
            // timer would fire again and run it twice. deleteLater is used since the timer is
            // still emitting its signal.
            timer->stop();
            timer->deleteLater();
            act(*f);
        }
    });
    timer->start();
}

// Runs the dialogs against a development server in the same process. A request goes from the
// dialog through zelp to the server, and splits keeps what was saved, so a test can check both
// what the call returns and what arrived.
class SplitDialogsTest : public ::testing::Test {
protected:
    static QDate day() { return QDate(2021, 1, 7); }
    static int jobDay() { return JobDayFromDate(day()); }

    void SetUp() override
    {
        ResetPreferences();
        ResetDespatchCommands();
        store.seed(day());
        devserver::installJobHandlers(server, store);
        splits.install(server);
        ASSERT_TRUE(server.listen());
        // The port is asked for once the server is listening, and zelp is set up before any dialog
        // makes a request.
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        // The blanks round the name must not reach the server: the saved split carries optr "anna"
        // without them.
        __global_zelusername = QStringLiteral(" anna ");
        ResetDriverListHandler();
        for (int drno : {12, 15, 20, 30})
            addDriver(drno, QStringLiteral("D%1").arg(drno), true);
        addDriver(40, QStringLiteral("D40"), false);
    }
    void TearDown() override
    {
        // The global points at a member of the fixture, so it is cleared while that member still
        // exists.
        FZELP = nullptr;
        ResetDriverListHandler();
        ResetLoginGlobals();
        ResetPreferences();
        ResetLayoutOptions();
        ResetDespatchCommands();
    }
    static void addDriver(int drno, const QString &despno, bool visible)
    {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = drno;
        d->drno = QString::number(drno);
        d->despno = despno;
        d->visible = visible;
        dlHandler->AddDriver(std::move(d));
    }
    // The requests of that element as the server received them.
    QStringList received(const QString &element) const
    {
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.element == element)
                out << r.command;
        return out;
    }
    QString stored(int book) const
    {
        // The key is the book number and the day, for example 1002/20210107. A key that is not
        // there yields an empty string, which is how the tests see that nothing was saved.
        return splits.splits.value(QStringLiteral("%1/%2").arg(book).arg(day().toString(QStringLiteral("yyyyMMdd"))));
    }
    static QString shares(const TFDriverSplitJobAdvanced &f, int row)
    {
        // Reads one row of the grid across the drivers' columns, left to right, giving for example
        // "70% 30%".
        QStringList out;
        for (const auto &c : f.drivers)
            out << c->Eserv[size_t(row)]->text();
        return out.join(QLatin1Char(' '));
    }

    devserver::DevServer server;
    devserver::JobStore store;
    devserver::SplitServer splits;
    TFZELP zelp;
};

// Job 1002 belongs to driver 12. Preference 3 gives him 70% on each row and leaves 30% for the new
// driver 20. The typed "10-2" is saved as "10%-2.00", a percentage with a fixed deduction.
TEST_F(SplitDialogsTest, AdvancedSplitOpensWithDefaultSharesAndSavesThem)
{
    PrefDefaultDriverSplit = 3;
    onModal<TFDriverSplitJobAdvanced>([](TFDriverSplitJobAdvanced &f) {
        EXPECT_EQ(shares(f, 0), QStringLiteral("70% 30%"));
        EXPECT_EQ(shares(f, 1), QStringLiteral("70% 30%"));
        EXPECT_EQ(f.totals[0]->text(), QStringLiteral("100%"));
        EXPECT_EQ(f.totals[2]->text(), QString());
        // Not completed: only the shares change.
        EXPECT_TRUE(f.drivers[0]->EDriv->isReadOnly());
        EXPECT_TRUE(f.AddDriver->isHidden());
        f.drivers[1]->Eserv[1]->setText(QStringLiteral("10-2"));
        // The second leg has a single row, so the second share box is hidden. What was typed on
        // the first leg is kept, and one save sends both legs.
        f.NextLeg->click();
        EXPECT_EQ(shares(f, 0), QStringLiteral("70% 30%"));
        EXPECT_TRUE(f.drivers[0]->Eserv[1]->isHidden());
        f.Button1->click();
    });
    // Both start at values that show what the call writes: move must be turned to false by an
    // ordinary save, while perc comes back as the 5 it was.
    int perc = 5;
    bool move = true;
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(10, 10), 1002, jobDay(), perc, move, QStringLiteral("D20"), 20), 20);
    EXPECT_FALSE(move);
    EXPECT_EQ(perc, 5);
    EXPECT_EQ(received(QStringLiteral("advancedsplit")),
              (QStringList{QStringLiteral("loadadvancedsplit"), QStringLiteral("advancedsplit")}));
    EXPECT_EQ(stored(1002),
              QStringLiteral("<advancedsplit command=\"advancedsplit\" book=\"1002\" bday=\"20210107\" driver=\"12\" "
                             "newdriver=\"20\" optr=\"anna\">"
                             "<leg legno=\"1\"><driver driver=\"12\" seq=\"0\" serv0=\"70%\" serv1=\"70%\"/>"
                             "<driver driver=\"20\" seq=\"1\" serv0=\"30%\" serv1=\"10%-2.00\"/></leg>"
                             "<leg legno=\"2\"><driver driver=\"12\" seq=\"0\" serv0=\"70%\"/>"
                             "<driver driver=\"20\" seq=\"1\" serv0=\"30%\"/></leg></advancedsplit>"));

    // A third driver takes half the second driver's share; the first keeps his.
    onModal<TFDriverSplitJobAdvanced>([](TFDriverSplitJobAdvanced &f) {
        // The dialog opens on the split just saved. Driver 20's 30% becomes 15% and 15%. His
        // "10%-2.00" becomes "5%-2.00" and "5%", the deduction staying with him, so the row totals
        // 70 + 5 + 5 = 80%, less 2.00.
        EXPECT_EQ(shares(f, 0), QStringLiteral("70% 15% 15%"));
        EXPECT_EQ(shares(f, 1), QStringLiteral("70% 5%-2.00 5%"));
        EXPECT_EQ(f.totals[1]->text(), QStringLiteral("80%-2.00"));
        f.Button2->click();
    });
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1002, jobDay(), perc, move, QString(), 30), 0);
}

// The first save, 60 + 50 = 110%, is stopped in the dialog. Had it been sent, the usual handler
// would have stored it and the last check would fail.
TEST_F(SplitDialogsTest, AdvancedSplitRefusesWhatItCannotSave)
{
    PrefNoBigSplits = true;
    onModal<TFDriverSplitJobAdvanced>([this](TFDriverSplitJobAdvanced &f) {
        f.drivers[0]->Eserv[0]->setText(QStringLiteral("60"));
        f.drivers[1]->Eserv[0]->setText(QStringLiteral("50"));
        f.Button1->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs().shownTexts().value(0),
                  QStringLiteral("Split information pays the drivers more than 100% (110%)\r"
                                 "You can't pay the drivers more than the job is worth"));
        // The server's refusal keeps the dialog open too.
        f.drivers[1]->Eserv[0]->setText(QStringLiteral("40"));
        // Registering the same command again takes the place of the handler that splits installed.
        // The share of 40 brings the total to 100%, so this request passes the dialog's own check
        // and reaches the server.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("advancedsplit"), QStringLiteral("advancedsplit"),
                               [](const devserver::Request &) {
                                   return devserver::Reply::zel(
                                       QStringLiteral("<advancedsplit STATUS=\"FAILED\" ERROR=\"Job is locked\"/>"));
                               });
        f.MoveJobButton->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs().shownTexts().value(1), QStringLiteral("Job is locked"));
        // Neither refusal closed the dialog, so it has to be cancelled here. The call then gives 0
        // and move stays false, although Move Job was pressed.
        f.Button2->click();
    });
    int perc = 0;
    bool move = false;
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1002, jobDay(), perc, move, QString(), 20), 0);
    EXPECT_FALSE(move);
    EXPECT_TRUE(stored(1002).isEmpty());
}

TEST_F(SplitDialogsTest, AdvancedSplitDriversAndMoveJob)
{
    // A completed job: drivers can be added and removed; Move Job leaves the
    // column second from the right out of the save.
    onModal<TFDriverSplitJobAdvanced>([](TFDriverSplitJobAdvanced &f) {
        // The two columns are the job's driver 15 and the new driver 20; 30 becomes the third.
        // Move Job leaves 20 out and renumbers the rest, so 30 is saved with seq 1, yet the call
        // still returns 20. The second share of 30 was not typed and is saved as 0%.
        ASSERT_EQ(f.drivers.size(), 2u);
        EXPECT_FALSE(f.AddDriver->isHidden());
        f.SpeedButton1Click();
        ASSERT_EQ(f.drivers.size(), 3u);
        f.drivers[2]->EDriv->setText(QStringLiteral("zz"));
        // Leaving the box looks the driver up: an unknown one gives a message and false, a known
        // one is rewritten as the cache spells it, "d30" to "D30".
        EXPECT_FALSE(f.Edit11Exit(f.drivers[2].get()));
        f.drivers[2]->EDriv->setText(QStringLiteral("d30"));
        EXPECT_TRUE(f.Edit11Exit(f.drivers[2].get()));
        EXPECT_EQ(f.drivers[2]->EDriv->text(), QStringLiteral("D30"));
        f.drivers[2]->Eserv[0]->setText(QStringLiteral("7"));
        f.MoveJobButton->click();
    });
    int perc = 0;
    bool move = false;
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1003, QDate(day()), perc, move, QString(), 20), 20);
    EXPECT_TRUE(move);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Unable to find this driver number")));
    EXPECT_TRUE(stored(1003).contains(QStringLiteral("<leg legno=\"1\"><driver driver=\"15\" seq=\"0\" serv0=\"50%\" serv1=\"50%\"/>"
                                                     "<driver driver=\"30\" seq=\"1\" serv0=\"7%\" serv1=\"0%\"/></leg>")))
        << stored(1003).toStdString();

    // Opened with driver 0, the dialog adds no column and shows the saved drivers 15 and 30.
    // Deleting 15 leaves 30 at his 7%, with nothing shared out again, and deleting the last column
    // is refused.
    onModal<TFDriverSplitJobAdvanced>([](TFDriverSplitJobAdvanced &f) {
        f.DeleteDriver(0);
        ASSERT_EQ(f.drivers.size(), 1u);
        EXPECT_EQ(f.drivers[0]->EDriv->text(), QStringLiteral("D30"));
        EXPECT_EQ(shares(f, 0), QStringLiteral("7%"));
        f.DeleteDriver(0);
        EXPECT_EQ(f.drivers.size(), 1u);
        f.Button2->click();
    });
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1003, jobDay(), perc, move, QString(), 0), 0);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("You cannot delete all drivers from a job.")));
}

// Where no dialog is expected, onModal is not called: a dialog that did open would block the test.
TEST_F(SplitDialogsTest, AdvancedSplitOpeningCases)
{
    int perc = 0;
    bool move = false;
    // The job's own driver.
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1002, jobDay(), perc, move, QString(), 12), 0);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("You can't split the job with the same driver")});
    dialogs().clear();

    // A job without a driver, opened without one, is shown and saved.
    onModal<TFDriverSplitJobAdvanced>([](TFDriverSplitJobAdvanced &f) { f.Button1->click(); });
    // The call returns the driver it was given, so 0 does not mean cancelled here: the split was
    // saved, with driver 0 at 100%.
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1001, jobDay(), perc, move, QString(), 0), 0);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty());
    EXPECT_TRUE(stored(1001).contains(QStringLiteral("<driver driver=\"0\" seq=\"0\" serv0=\"100%\"/>")));

    // A job of one stop has no leg: Ok saves without reading one.
    store.putBooking(1009, jobDay(),
                     QStringLiteral("<booking book=\"1009\" cust=\"ACME\" allocatedTo=\"12\" bday=\"07012021\">"
                                    "<puaddress subno=\"1\" suburb=\"KENFORD\" stopid=\"5101\">A</puaddress></booking>"));
    onModal<TFDriverSplitJobAdvanced>([](TFDriverSplitJobAdvanced &f) { f.Button1->click(); });
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1009, jobDay(), perc, move, QString(), 20), 20);

    // A job the server does not know: nothing opens, nothing is said.
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 4242, jobDay(), perc, move, QString(), 20), 0);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty());

    // Confirmed without percentages: no dialog at all.
    PrefNoSplitPerc = true;
    // Queued before the call, because the question is answered while the call runs. Yes returns
    // the driver and sets perc from 40 to 0.
    dialogs().queueAnswer(DialogAnswer::Yes);
    perc = 40;
    EXPECT_EQ(GetSplitJobDriverAdvanced(QPoint(), 1002, jobDay(), perc, move, QStringLiteral("D20"), 20), 20);
    EXPECT_EQ(perc, 0);
    EXPECT_EQ(dialogs().shownTexts().value(0), QStringLiteral("Are you sure you want to split this job with driver D20"));
}

// Service 2 has a driver of its own, 15, while service 1 has none and falls back to the job's
// driver 12. The dialog's rows count from 0, so rows[0] belongs to extra[1].
TListJob listJob()
{
    TListJob j;
    j.book = 1002;
    j.bday = JobDayFromDate(QDate(2021, 1, 7));
    j.drno = 12;
    j.despno = QStringLiteral("D12");
    j.rate = QStringLiteral("STD");
    j.extra[1] = QStringLiteral("WT");
    j.extra[2] = QStringLiteral("AD");
    j.mdrno[2] = 15;
    return j;
}

TEST_F(SplitDialogsTest, SimpleSplitOpensOnTheSiteDefault)
{
    struct Case {
        int pref;
        int item;
        const char *percentage;
    };
    // item is the id of the ticked radio button, -1 when none is ticked. The buttons cover 0, 50,
    // 20 and 80; 30 and 70 go into the text box alone, and the value 9, which has no default,
    // leaves the box blank.
    const Case cases[] = {{0, 0, "0"}, {1, 1, "50"}, {2, -1, "30"}, {3, -1, "70"}, {4, 2, "20"}, {5, 3, "80"}, {9, -1, ""}};
    for (const Case &c : cases) {
        PrefDefaultDriverSplit = c.pref;
        // The form is filled by FormShow without being run modally, so no event loop blocks the
        // test and onModal is not needed.
        TFDriverSplitJob form(listJob());
        form.FormShow();
        EXPECT_EQ(form.percentItems->checkedId(), c.item) << c.pref;
        EXPECT_EQ(form.Edit2->text(), QLatin1StringView(c.percentage)) << c.pref;
        EXPECT_FALSE(form.onMultiDriverPage());
        // Without a driver the "DrNo" buttons are hidden.
        EXPECT_TRUE(form.rows[0].DrNo->isHidden());
    }
}

TEST_F(SplitDialogsTest, SimpleSplitChecksTheDriverAndReturnsIt)
{
    struct Case {
        const char *percentage;
        bool moveJob;
        int perc;
    };
    // In the "abc" case the text is refused first and the box then emptied; an empty box counts as
    // 0.
    const Case cases[] = {{"35", false, 35}, {"abc", false, 0}, {"", true, 0}};
    for (const Case &c : cases) {
        dialogs().clear();
        onModal<TFDriverSplitJob>([c](TFDriverSplitJob &f) {
            // Driver errors go to the label in the form, not to a dialog, which is why the
            // percentage message is the only dialog text in the "abc" case. " D20 " is accepted
            // with its blanks.
            f.Edit1->setText(QStringLiteral("ZZZ"));
            f.Button1->click();
            EXPECT_EQ(f.ErrorDetails->text(), QStringLiteral("Driver doesn't exist"));
            f.Edit1->setText(QStringLiteral("D40"));
            f.Button1->click();
            EXPECT_EQ(f.ErrorDetails->text(), QStringLiteral("Driver Not available"));
            EXPECT_TRUE(f.isVisible());
            f.Edit1->setText(QStringLiteral(" D20 "));
            f.MoveJob->setChecked(c.moveJob);
            EXPECT_EQ(f.Button1->text(), c.moveJob ? QStringLiteral("Move Job") : QStringLiteral("Split Job"));
            EXPECT_EQ(f.RadioGroup1->isEnabled(), !c.moveJob);
            f.Edit2->setText(QLatin1StringView(c.percentage));
            f.Button1->click();
            // A percentage that is no whole figure is refused in words, the dialog kept.
            if (QLatin1StringView(c.percentage) == QLatin1StringView("abc")) {
                EXPECT_EQ(dialogs().shownTexts(),
                          QStringList{QStringLiteral("Pickup Driver Percentage: \"abc\" is not a figure. "
                                                     "Please enter a figure such as 1,500.")});
                EXPECT_TRUE(f.isVisible());
                f.Edit2->clear();
                f.Button1->click();
            }
        });
        // Both start at values the call must not return, 99 and the opposite of the expected move,
        // so leaving them unwritten would fail the checks.
        int perc = 99;
        bool move = !c.moveJob;
        EXPECT_EQ(GetSplitJobDriver(QPoint(), listJob(), perc, move, QString(), 0), 20) << c.percentage;
        EXPECT_EQ(perc, c.perc) << c.percentage;
        EXPECT_EQ(move, c.moveJob);
    }

    // Cancelled: nothing.
    onModal<TFDriverSplitJob>([](TFDriverSplitJob &f) { f.Button2->click(); });
    int perc = 0;
    bool move = false;
    EXPECT_EQ(GetSplitJobDriver(QPoint(), listJob(), perc, move, QStringLiteral("D20"), 20), 0);

    // With this preference a question replaces the form: No gives 0, Yes gives the driver and sets
    // perc from 30 to 0.
    PrefNoSplitPerc = true;
    dialogs().queueAnswer(DialogAnswer::No);
    EXPECT_EQ(GetSplitJobDriver(QPoint(), listJob(), perc, move, QStringLiteral("D20"), 20), 0);
    dialogs().queueAnswer(DialogAnswer::Yes);
    perc = 30;
    EXPECT_EQ(GetSplitJobDriver(QPoint(), listJob(), perc, move, QStringLiteral("D20"), 20), 20);
    EXPECT_EQ(perc, 0);
}

TEST_F(SplitDialogsTest, SimpleSplitAssignsExtraServicesToDrivers)
{
    PrefAllowMultiDriver = true;
    onModal<TFDriverSplitJob>([](TFDriverSplitJob &f) {
        EXPECT_TRUE(f.onMultiDriverPage());
        EXPECT_EQ(f.Edit3->text(), QStringLiteral("STD"));
        EXPECT_EQ(f.Edit5->text(), QStringLiteral("D12"));
        EXPECT_EQ(f.rows[0].driver->text(), QStringLiteral("D12"));
        EXPECT_EQ(f.rows[1].driver->text(), QStringLiteral("D15"));
        EXPECT_TRUE(f.rows[2].driver->isHidden());
        // A "DrNo" button puts the split driver in, and a second click the job's driver back.
        EXPECT_EQ(f.rows[1].DrNo->text(), QStringLiteral("D20"));
        // The box does not remember its first value: D15 becomes D20, and the second click gives
        // the job's D12, not D15 again.
        f.DrNoClick(1);
        EXPECT_EQ(f.rows[1].driver->text(), QStringLiteral("D20"));
        f.DrNoClick(1);
        EXPECT_EQ(f.rows[1].driver->text(), QStringLiteral("D12"));
        // Leaving the box turns a typed driver number into the driver's despno; the request
        // further down carries the number 30 again.
        f.rows[0].driver->setText(QStringLiteral("30"));
        f.Edit8Exit();
        EXPECT_EQ(f.rows[0].driver->text(), QStringLiteral("D30"));
        f.Button3->click();
    });
    int perc = 0;
    bool move = false;
    // Assigning services is not a split, so the call returns 0 although a request was sent. mdrno1
    // comes from rows[0], and numbers 3 to 5, which the job has no service for, are sent with its
    // own driver 12.
    EXPECT_EQ(GetSplitJobDriver(QPoint(), listJob(), perc, move, QStringLiteral("D20"), 20), 0);
    EXPECT_EQ(splits.multiDrivers,
              QStringList{QStringLiteral("<multidriver book=\"1002\" bday=\"07012021\" mdrno1=\"30\" mdrno2=\"12\" "
                                         "mdrno3=\"12\" mdrno4=\"12\" mdrno5=\"12\"/>")});
}

}
