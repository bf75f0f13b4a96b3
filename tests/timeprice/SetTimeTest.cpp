#include "SetTimeFixture.h"
#include "devserver/DevServer.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/TimePriceServer.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "support/BoxLook.h"
#include "support/Hand.h"
#include "support/HeldAnswer.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

using SetTimeTest = SetTimeFixture<TFSetTime>;

TEST_F(SetTimeTest, TimedAndPricedJobReachesTheServer)
{
    auto f = open(1003);
    ASSERT_TRUE(f->lineService(1));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("4:30"));

    type(f->field(2, 1), QStringLiteral("09:05"));
    type(f->field(4, 1), QStringLiteral("30"));
    type(f->field(3, 1), QStringLiteral("17:30"));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("7:55"));
    // A hand-made price survives the re-price.
    f->manual(1)->setChecked(true);
    type(f->field(6, 1), QStringLiteral("100.00"));
    EXPECT_EQ(f->lineService(1)->charge, *Currency::parse(u"100"));
    EXPECT_EQ(f->lineService(1)->gst, *Currency::parse(u"10"));

    // OK while the re-price is pending waits for it, then saves by itself.
    f->Button1Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000)) << dialogs().shownTexts().join(u'|').toStdString();

    const pugi::xml_node pp = lastUpdate();
    EXPECT_EQ(XMLGetNodeString(pp, "docket"), QStringLiteral("true"));
    EXPECT_EQ(XMLGetNodeString(pp, "cust"), QStringLiteral("BETA"));
    EXPECT_EQ(XMLGetNodeString(pp, "bday"), QStringLiteral("1210107"));
    EXPECT_EQ(XMLGetNodeString(pp, "optr"), QStringLiteral("anna"));
    const pugi::xml_node line = XMLFindChild(XMLFindChild(pp, "stopaddress"), "service");
    struct Wire {
        const char *name, *value;
    } expected[] = {{"code", "HR"},    {"units", "475"}, {"servno", "0"},    {"fee", "10000"},
                    {"gst", "1000"},   {"cstart", "905"}, {"cfinish", "1730"}, {"cbreak", "30"}};
    for (const Wire &w : expected)
        EXPECT_EQ(XMLGetNodeString(line, w.name), QString::fromLatin1(w.value)) << w.name;
    EXPECT_GT(XMLGetNodeInteger(line, "dpay"), 0);

    // The server keeps it: a new load shows the saved line.
    auto again = open(1003);
    EXPECT_EQ(again->field(2, 1)->text(), QStringLiteral("09:05"));
    EXPECT_EQ(again->field(5, 1)->text(), QStringLiteral("7:55"));
}

// Job 1003's hours changed while the server does not price them: OK waits
// for the price, and when none comes says so and asks before the new hours
// go at the old price (No sends nothing). A later OK asks for the price
// again, and the price that came is the one saved.
TEST_F(SetTimeTest, NewHoursAreNotSavedAtTheOldPriceUnasked)
{
    const devserver::Handler pricePay = server.handler("despatch", "pricepay");
    ASSERT_TRUE(pricePay);
    bool answering = false;
    server.registerHandler("despatch", "pricepay", "price", [&](const devserver::Request &r) {
        return answering ? pricePay(r) : devserver::Reply::hangUp();
    });
    const QString asked = QStringLiteral("No price came from the server for the changes made, so the job still "
                                         "shows its price from before them.\rSave it at that price?");
    auto f = open(1003);
    type(f->field(5, 1), QStringLiteral("5:00"));
    server.clearReceived();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    f->Button1Click();
    ASSERT_TRUE(waitFor([&] { return dialogs().wasShown(asked); }, 15000));
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_FALSE(lastUpdate());

    answering = true;
    dialogs().clear();
    f->Button1Click();
    ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
        << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_FALSE(dialogs().wasShown(asked));
    const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
    EXPECT_EQ(XMLGetNodeString(line, "units"), QStringLiteral("300"));
    EXPECT_EQ(XMLGetNodeString(line, "fee"), QStringLiteral("30000"));
}

// OK pressed while the new hours' price is on its way is the form waiting
// for its answer, as a save is: Cancel, Escape and the frame's close do
// nothing, and the save follows the price once.
TEST_F(SetTimeTest, OkWaitingForItsPriceIsTheFormWaiting)
{
    auto f = open(1003);
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }));
    type(f->field(5, 1), QStringLiteral("5:00"));
    server.clearReceived();
    const QString ok = f->okButton()->text();
    WaitingLook seen;
    bool keptOpen = false;
    HeldAnswer held(server, QStringLiteral("despatch"), QStringLiteral("pricepay"), QStringLiteral("price"), [&] {
        seen = WaitingLook::of(f.get(), f->okButton());
        QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QCloseEvent frameClose; // Alt+F4, or the title bar's close
        QSpontaneKeyEvent::setSpontaneous(&frameClose);
        QApplication::instance()->notify(f.get(), &frameClose);
        keptOpen = f->isVisible();
    });
    QTest::mouseClick(f->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
        << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(held.held(), 1);
    EXPECT_TRUE(seen.waiting);
    EXPECT_EQ(seen.pressedText, QStringLiteral("Saving…"));
    EXPECT_TRUE(seen.buttonsOff);
    EXPECT_TRUE(seen.busyPointer);
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty()) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(XMLGetNodeString(XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service"), "units"),
              QStringLiteral("300"));
    int updates = 0;
    for (const devserver::Received &r : server.received())
        updates += r.xmlText.contains(QLatin1String("\"update\""));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(f->okButton()->text(), ok);
}

// A form closed while its OK waits for the price (the program closing its
// windows) sends nothing once the price comes, and asks nothing when none does.
TEST_F(SetTimeTest, AFormClosedWhileItsOkWaitsSendsAndAsksNothing)
{
    const devserver::Handler pricePay = server.handler("despatch", "pricepay");
    ASSERT_TRUE(pricePay);
    const QString asked = QStringLiteral("No price came from the server for the changes made, so the job still "
                                         "shows its price from before them.\rSave it at that price?");
    for (const bool priceComes : {true, false}) {
        SCOPED_TRACE(priceComes ? "the price comes" : "no price comes");
        server.registerHandler("despatch", "pricepay", "price", [&](const devserver::Request &r) {
            return priceComes ? pricePay(r) : devserver::Reply::hangUp();
        });
        auto f = open(1003);
        f->show();
        ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
        type(f->field(5, 1), QStringLiteral("5:00"));
        server.clearReceived();
        dialogs().clear();
        HeldAnswer held(server, QStringLiteral("despatch"), QStringLiteral("pricepay"), QStringLiteral("price"),
                        [&] { f->reject(); });
        f->Button1Click();
        ASSERT_TRUE(waitFor([&] { return held.held() == 1 && !f->runningPrice; }, 15000));
        // Anything it still sent would keep the connection busy until answered.
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitFor([&] { return !zelp->busy(); })) << "the connection stays busy";
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_FALSE(lastUpdate());
        EXPECT_FALSE(dialogs().wasShown(asked)) << dialogs().shownTexts().join(u'|').toStdString();
    }

    // Taken apart while OK waits, before the price went: the wait ends with
    // it, nothing goes, and the console takes input again.
    auto f = open(1003);
    f->show();
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    type(f->field(5, 1), QStringLiteral("5:00"));
    server.clearReceived();
    f->Button1Click();
    ASSERT_TRUE(platform::AnswerWait::waiting(f.get()));
    f.reset();
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitFor([&] { return !zelp->busy(); })) << "the connection stays busy";
    EXPECT_TRUE(server.received().isEmpty());
    QDialog next;
    auto *button = new QPushButton(QStringLiteral("Go"), &next);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    next.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST_F(SetTimeTest, PayGoesOutOnlyWhenTheSiteTimesPaysOrTheJobIsDone)
{
    PrefTimeModPays = false;
    auto f = open(1001);
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const pugi::xml_node pp = lastUpdate();
    EXPECT_EQ(XMLGetNodeString(pp, "docket"), QStringLiteral("false"));
    for (pugi::xml_node s = XMLFindChild(XMLFindChild(pp, "stopaddress"), "service"); s; s = XMLNextSibling(s, "service"))
        EXPECT_EQ(XMLGetNodeString(s, "dpay"), QStringLiteral("0"));
}

// The pays the server holds on the job's delivery lines, in cents.
std::vector<qint64> storedPays(const devserver::JobStore &store, int book)
{
    std::vector<qint64> pays;
    int stop = 0;
    for (pugi::xml_node n = store.booking(book, 1210107).first_child(); n; n = n.next_sibling())
        if (devserver::JobStore::isStop(n) && stop++ == 1)
            for (pugi::xml_node sv = XMLFindChild(n, "service"); sv; sv = XMLNextSibling(sv, "service"))
                pays.push_back(XMLGetNodeString(sv, "pay").toLongLong());
    return pays;
}

// A Set Time changes no pay the despatcher did not see or change. Job 1002
// (not completed) pays 15.00 on its STD line and 12.00 on its WT line.
TEST_F(SetTimeTest, TheDriversPayChangesOnlyWhereTheDespatcherChangedIt)
{
    const struct {
        const char *what;
        bool paysShown;
        std::function<void(TFSetTime &)> edit;
        std::vector<qint64> pays;
    } cases[] = {
        {"pays hidden: a price by hand and a quantity re-priced", false,
         [](TFSetTime &f) {
             f.manual(1)->setChecked(true);
             type(f.field(6, 1), QStringLiteral("100.00"));
             type(f.field(5, 2), QStringLiteral("50"));
         },
         {1500, 1200}},
        {"pays shown: one pay typed", true,
         [](TFSetTime &f) {
             f.manual(1)->setChecked(true);
             type(f.field(11, 1), QStringLiteral("20.00"));
         },
         {2000, 1200}},
    };
    for (const auto &c : cases) {
        store.seed(day());
        PrefTimeModPays = c.paysShown;
        auto f = open(1002);
        ASSERT_TRUE(f->lineService(2)) << c.what;
        c.edit(*f);
        f->Button1Click();
        ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000)) << c.what;
        EXPECT_EQ(storedPays(store, 1002), c.pays) << c.what;
    }
}

// Price (Inc) takes what is typed on a line priced by hand (its Manual box
// clicked): 110.00 with GST is 100.00 without. A line the server prices
// takes nothing there.
TEST_F(SetTimeTest, PriceIncIsTypedOnALinePricedByHand)
{
    PrefmanualPricedTimeBasedJobs = true;
    auto f = open(1002);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const struct {
        int line;
        bool byHand;
        const char *typed;
        const char *charge, *gst;
    } cases[] = {
        {2, false, "220", "20", "2"},
        {1, true, "110", "100", "10"},
    };
    for (const auto &c : cases) {
        if (c.byHand)
            QTest::mouseClick(f->manual(c.line), Qt::LeftButton);
        ASSERT_EQ(f->manual(c.line)->isChecked(), c.byHand) << c.typed;
        QLineEdit *inc = f->field(13, c.line);
        QTest::mouseClick(inc, Qt::LeftButton);
        QTest::keyClick(inc, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(inc, QString::fromLatin1(c.typed));
        QTest::keyClick(inc, Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000)) << c.typed;
        const TService &line = *f->lineService(c.line);
        EXPECT_EQ(line.charge, *Currency::parse(QString::fromLatin1(c.charge))) << c.typed;
        EXPECT_EQ(line.gst, *Currency::parse(QString::fromLatin1(c.gst))) << c.typed;
        EXPECT_EQ(GetDollar(f->field(6, c.line)->text()), line.charge) << c.typed;
        EXPECT_EQ(GetDollar(inc->text()), line.charge + line.gst) << c.typed;
    }
}

// Job 1002: line 1 a site-priced STD (basis F), line 2 a WT (basis W). The
// WT line's times take no typing, nor does Price (Inc) on either line: each
// is drawn closed whatever colour the price rules give it, and a click on it
// after line 1's Service code leaves "1030" typed then in no box, never on
// the end of the code. Price (Ex) takes typing and shows its price's colour.
TEST_F(SetTimeTest, ABoxThatTakesNoTypingLooksItAndLeavesTheKeysInNoBox)
{
    auto f = open(1002);
    ASSERT_TRUE(f->lineService(2));
    ASSERT_EQ(f->lineService(2)->Code, QStringLiteral("WT"));
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const auto texts = [&f] {
        QStringList out;
        for (const QLineEdit *e : f->findChildren<QLineEdit *>())
            out << e->objectName() + QLatin1Char('=') + e->text();
        return out;
    };
    const struct {
        int column, line;
        const char *what;
    } closed[] = {
        {2, 2, "the WT line's From Time"},
        {3, 2, "the WT line's To Time"},
        {13, 1, "Price (Inc) of the STD line"},
        {13, 2, "Price (Inc) of the WT line"},
    };
    QLineEdit *service = f->field(1, 1);
    for (const auto &c : closed) {
        SCOPED_TRACE(c.what);
        QLineEdit *box = f->field(c.column, c.line);
        ASSERT_TRUE(box->isVisible());
        EXPECT_TRUE(corvane::test::DrawnClosed(box)) << corvane::test::DrawnBackground(box).name().toStdString();
        corvane::test::Hand hand(f.get());
        hand.click(service, service->rect().center());
        ASSERT_TRUE(service->hasFocus());
        hand.wait(2000);
        hand.click(box, box->rect().center());
        EXPECT_FALSE(service->hasFocus());
        const QStringList before = texts();
        for (const char key : {'1', '0', '3', '0'})
            QTest::keyClick(f->windowHandle(), key);
        EXPECT_EQ(texts(), before);
        EXPECT_EQ(service->text(), QStringLiteral("STD"));
    }
    EXPECT_EQ(corvane::test::DrawnBackground(f->field(6, 1)).name(), QColor(0xC0, 0xDC, 0xC0).name());
    EXPECT_FALSE(f->field(6, 1)->isReadOnly());
}

TEST_F(SetTimeTest, UnitQuantityIsReadAsANumber)
{
    auto f = open(1001);
    ASSERT_TRUE(f->lineService(1));
    ASSERT_FALSE(f->lineService(1)->IsTimeBased());
    f->field(5, 1)->setText(QStringLiteral("2.5"));
    f->StoreFieldsToMyJob();
    EXPECT_EQ(f->lineService(1)->qty, *Currency::parse(u"2.5"));
}

// A flat STD line (one at 25.00) timed 10:00 to 12:30 with a 15-minute
// break keeps its quantity of one and its price; the times are kept.
TEST_F(SetTimeTest, TimesOnAFlatLineLeaveItsQuantityAndPrice)
{
    auto f = open(1001);
    ASSERT_TRUE(f->lineService(1));
    ASSERT_EQ(f->lineService(1)->Code, "STD");
    ASSERT_EQ(f->lineService(1)->charge, *Currency::parse(u"25"));
    for (const int from : {2, 7}) {
        type(f->field(from, 1), QStringLiteral("1000"));
        type(f->field(from + 2, 1), QStringLiteral("15"));
        type(f->field(from + 1, 1), QStringLiteral("1230"));
    }
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    const TService &line = *f->lineService(1);
    EXPECT_EQ(line.qty, Currency::fromUnits(1));
    EXPECT_EQ(line.dqty, Currency::fromUnits(1));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->field(10, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(line.charge, *Currency::parse(u"25"));
    EXPECT_TRUE(f->field(6, 1)->text().contains(QLatin1String("25.00"))) << f->field(6, 1)->text().toStdString();
    EXPECT_EQ(line.cstart, QTime(10, 0));
    EXPECT_EQ(line.cfinish, QTime(12, 30));
    EXPECT_EQ(line.dfinish, QTime(12, 30));
    EXPECT_EQ(line.cbreak, 15);
}

TEST_F(SetTimeTest, RefusedSaveKeepsTheFormOpen)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("pricepay"), QStringLiteral("update"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(
                                   QStringLiteral("<pricepay command='update' STATUS='FAILURE' message='Job is locked'/>"));
                           });
    auto f = open(1003);
    f->Button1Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to modify job.\rJob is locked")))
        << dialogs().shownTexts().join(u'|').toStdString();
}

TEST_F(SetTimeTest, FullJobEntry)
{
    TZELJob oneStop;
    oneStop.book = 1003;
    oneStop.bday = day();
    oneStop.Stops.resize(1);
    QDateTime start = LocalNow(), finish = start;
    EXPECT_FALSE(SetJobTime(oneStop, start, finish, false));
    EXPECT_EQ(dialogs().shown().size(), 1u);

    const std::optional<TZELJob> job = LoadZELJob(1003, day());
    ASSERT_TRUE(job.has_value());
    // The form is modal: press OK once it is up.
    ModalWatch<TFSetTime> okWhenShown([](TFSetTime &f) { f.Button1Click(); });
    EXPECT_TRUE(SetJobTime(*job, start, finish, false));
    EXPECT_FALSE(start.isValid());
    EXPECT_FALSE(finish.isValid());
}

// Set Time opened on a job whose booking read another window has on its way
// on the main connection (the server holding its answer): the form waits for
// that read and opens on its answer rather than sending its own; the job is
// read once, and both have the answer.
TEST_F(SetTimeTest, OpensOnTheReadOfItsJobAlreadyOnItsWay)
{
    const auto reads = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.module == QLatin1String("booking") && r.xmlText.contains(QLatin1String("command=\"STATUS\""));
        return n;
    };
    auto f = std::make_unique<TFSetTime>();
    f->loadBook = 1003;
    f->loadbday = 1210107;
    std::optional<bool> loaded;
    bool othersAnswered = false;
    server.clearReceived();
    {
        HeldAnswer held(server, QStringLiteral("booking"), QStringLiteral("version"), QString(), nullptr);
        ASSERT_TRUE(PostJobStatus(1003, day(), [&](const DespatchReply &r) { othersAnswered = r.answered(); }));
        // The form opened at once, the read still to be answered.
        QTimer::singleShot(0, f.get(), [&] { loaded = f->LoadJob(); });
        ASSERT_TRUE(waitFor([&] { return loaded.has_value(); })) << "the form's read came";
        EXPECT_EQ(held.held(), 1);
    }
    EXPECT_TRUE(*loaded);
    EXPECT_TRUE(othersAnswered);
    EXPECT_EQ(f->myJob.book, 1003);
    EXPECT_EQ(reads(), 1);
}

}
