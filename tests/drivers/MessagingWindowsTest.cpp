// The windows that write to drivers and phones, and the requests as the
// development server receives them: "Message All Drivers", "Send SMS",
// "Request From Driver", "Direct Driver" and "Mobile Information". A send
// the server does not take is reported and the window keeps its text.
#include "drivers/DriverFixtures.h"
#include "drivers/MessagingFixture.h"
#include "drivers/TestPrinting.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"

#include "board/FormEscape.h"
#include "board/WindowPlacement.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "drivers/Screens/TFMessageAllDrivers.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFMobileInfo.h"
#include "drivers/Screens/TFSendSMS.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobactions/Screens/TFVehicle.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace corvane::test;

class MessagingWindowsTest : public ::testing::Test, protected MessagingFixture {
protected:
    void SetUp() override
    {
        FixClock();
        ASSERT_TRUE(startMessaging());
        TdriverDetails *anna = AddDriver(12);
        anna->drname = QStringLiteral("Anna Kovac");
        anna->drmobid = QStringLiteral("HH-12");
        anna->drmobile = QStringLiteral("0400000012");
        anna->dremail = QStringLiteral("anna@example.com");
        TdriverDetails *ben = AddDriver(15, QStringLiteral("B15"));
        ben->drmobid = QStringLiteral("M-15");
        ben->drmobile = QStringLiteral("0400000015");
        ben->drloggedon = dsLoggedOff;
        __global_smsconfigured = true;
    }
    void TearDown() override { stopMessaging(); }

    // The server answers the element with a refusal from now on.
    void refuse(const QString &module, const QString &element)
    {
        server.registerHandler(module, element, [element](const devserver::Request &) {
            return devserver::Reply::zel(QStringLiteral("<%1 STATUS=\"FAILED\" ERROR=\"No mobile for that driver\"/>").arg(element));
        });
    }
    // Each send button pressed over each text of no words in the window up:
    // what was said, and whether the window stayed with the keyboard in its box.
    template <class Form>
    static QStringList pressedOverNoWords(Form &f, std::initializer_list<QPushButton *> buttons)
    {
        QApplication::setActiveWindow(&f);
        QStringList seen;
        for (QPushButton *button : buttons) {
            for (const char *blank : {"", "   ", "\n\n"}) {
                dialogs().clear();
                f.Message->setText(QString::fromLatin1(blank));
                QTest::mouseClick(button, Qt::LeftButton);
                seen << dialogs().shownTexts().join(u'|') + QStringLiteral(" open=%1 focus=%2")
                                                                 .arg(f.isVisible())
                                                                 .arg(QApplication::focusWidget() == f.Message);
            }
        }
        return seen;
    }
    static void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(w, &press);
    }
};

TEST_F(MessagingWindowsTest, MessageAllDriversBroadcastsToTheTickedDriversOnly)
{
    TFMessageAllDrivers form(true);
    ASSERT_EQ(form.DriverList->count(), 2);
    EXPECT_EQ(form.DriverList->item(0)->checkState(), Qt::Checked) << "a handheld driver on the road";
    EXPECT_EQ(form.DriverList->item(1)->text(), QStringLiteral("0015 Driver 15 (SMS ONLY 0400000015)"));
    EXPECT_TRUE(form.Companies->isHidden() && form.ReloadDrivers->isHidden()) << "one company";

    // Nothing goes out with no driver ticked; the window and the text stay.
    form.DeselectAll->click();
    EXPECT_EQ(form.DeselectAll->text(), QStringLiteral("Select All"));
    form.Message->setText(QStringLiteral("  Depot closes at 6  "));
    form.Send->click();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"No driver is ticked: tick the drivers the message is for"});
    EXPECT_EQ(requests(QStringLiteral("broadcastmessage")), 0);
    EXPECT_EQ(form.result(), 0);

    // An SMS-only driver ticked still gets the mobile broadcast.
    form.DeselectAll->click();
    EXPECT_EQ(form.DeselectAll->text(), QStringLiteral("Deselect All"));
    form.Send->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received().first().module, QStringLiteral("brelvinmobile"));
    EXPECT_EQ(server.received().first().xmlText.simplified(),
              QStringLiteral("<zel><broadcastmessage><broadcastmessage message=\"Depot closes at 6\" username=\"kate\">"
                             "<driver drno=\"0012\"/><driver drno=\"0015\"/></broadcastmessage></broadcastmessage></zel>"));

    // "Select All" leaves only SMS, for good.
    TFMessageAllDrivers mine(false);
    mine.SelectAll->click();
    EXPECT_FALSE(mine.Send->isEnabled());
    mine.DeselectAll->click();
    mine.DeselectAll->click();
    EXPECT_FALSE(mine.Send->isEnabled());
}

// A message of no words goes nowhere, by either send button: the window
// says so and keeps the focus in its box.
// Message Driver (opened from a driver's details) refuses a message of no
// words; Enter in its box sends, as in Message All Drivers, and
// Control-Enter starts a new line.
TEST_F(MessagingWindowsTest, MessageDriverRefusesABlankMessageAndSendsOnEnter)
{
    QStringList seen;
    ModalWatch<TFMessageDriver> form([&](TFMessageDriver &f) {
        seen = pressedOverNoWords(f, {f.Send, f.SendDel});
        QTest::keyClicks(f.Message, QStringLiteral("Dock 3"));
        QTest::keyClick(f.Message, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(f.Message, QStringLiteral("Bay 2"));
        QTest::keyClick(f.Message, Qt::Key_Return);
    });
    EXPECT_FALSE(SendMessageToDriver(12, QStringLiteral("MESSAGE: which dock?")));
    EXPECT_EQ(seen, QStringList(2 * 3, QStringLiteral("You must enter text in the message open=1 focus=1")));
    EXPECT_EQ(sent("sendmessage").size(), 1);
    ASSERT_FALSE(sent("sendmessage").isEmpty());
    EXPECT_TRUE(sent("sendmessage").first().contains(QStringLiteral("message=Dock 3")));
    EXPECT_TRUE(sent("sendmessage").first().contains(QStringLiteral("Bay 2")));
}

// Message All Drivers refuses a message of no words as Message Driver does,
// as a broadcast and as SMS alike: nothing goes to the ticked drivers.
TEST_F(MessagingWindowsTest, MessageAllDriversRefusesABlankMessage)
{
    QStringList seen;
    ModalWatch<TFMessageAllDrivers> form([&](TFMessageAllDrivers &f) {
        seen = pressedOverNoWords(f, {f.Send, f.SendSMS});
        // Enter in the box is the broadcast's Send.
        dialogs().clear();
        f.Message->clear();
        QTest::keyClick(f.Message, Qt::Key_Return);
        seen << dialogs().shownTexts().join(u'|');
        f.reject();
    });
    SendMessageToDrivers(QPoint(100, 100), true);
    QStringList refused(2 * 3, QStringLiteral("You must enter text in the message open=1 focus=1"));
    refused << QStringLiteral("You must enter text in the message");
    EXPECT_EQ(seen, refused);
    EXPECT_EQ(requests(QStringLiteral("broadcastmessage")), 0);
    EXPECT_EQ(requests(QStringLiteral("sms")), 0);
}

TEST_F(MessagingWindowsTest, MessageAllDriversTextsTheTickedDriversPhones)
{
    TFMessageAllDrivers form(true);
    form.Message->setText(QStringLiteral("Road closed"));
    form.DriverList->item(1)->setCheckState(Qt::Checked);
    refuse(QStringLiteral("despatch"), QStringLiteral("sms"));
    form.SendSMS->click();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to send the SMS to the drivers [No mobile for that driver]"});
    EXPECT_EQ(form.result(), 0) << "the window stays with its text";
    EXPECT_EQ(form.Message->text(), QStringLiteral("Road closed"));

    messaging.install(server);
    form.SendSMS->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(sent("sms").mid(2), (QStringList{"phone=0400000012 text=Road closed driver=0012 optr=kate",
                                               "phone=0400000015 text=Road closed driver=0015 optr=kate"}));

    __global_smsconfigured = false;
    dialogs().clear();
    TFMessageAllDrivers unset(true);
    unset.SendSMS->click();
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{"SMS Sending has not been configured on your system\rPlease contact Brelvin Systems to enable"});
    EXPECT_EQ(unset.result(), QDialog::Rejected);
    EXPECT_EQ(unset.DriverList->count(), 1) << "without SMS a logged-off driver is not listed";
}

TEST_F(MessagingWindowsTest, SendSmsToAContactOfAJob)
{
    DespatchUserKey().writeString(QStringLiteral("SMSReply"), QStringLiteral("ops@example.com"));
    TFSendSMS form(0, QString(), QStringLiteral("Job 4711\rFrom: MASCOT"), QStringLiteral("SMS Job 4711"), 4711, Day());
    ASSERT_TRUE(form.FormShow());
    EXPECT_EQ(form.Message->toPlainText(), QStringLiteral("Job 4711\nFrom: MASCOT"));
    EXPECT_EQ(form.Count->text(), QStringLiteral("22 Characters")) << "a line break counts two";
    EXPECT_EQ(form.ReplyTo->text(), QStringLiteral("ops@example.com"));
    EXPECT_FALSE(form.ReplyTo->isHidden());
    ASSERT_EQ(form.Numbers->count(), 2);
    EXPECT_EQ(form.Numbers->itemText(0), QStringLiteral("Caller 0400004711"));
    EXPECT_EQ(form.focusWidget(), form.Phone) << "no number yet";
    form.Numbers->setCurrentIndex(1);
    emit form.Numbers->activated(1);
    EXPECT_EQ(form.Phone->text(), QStringLiteral("02 90004711"));

    // Longer than one SMS: asked first; No keeps the window.
    form.Message->setPlainText(QString(161, QLatin1Char('a')));
    dialogs().queueAnswer(platform::DialogAnswer::No);
    form.SendButton->click();
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{"This message is 161 characters long and will be more than one SMS\r\rAre you sure you want to send this?"});
    EXPECT_EQ(requests(QStringLiteral("sms")), 0);
    EXPECT_EQ(form.result(), 0);

    form.Message->setPlainText(QStringLiteral("Driver is 5 min away\nThanks"));
    form.ReplyTo->setText(QStringLiteral(" desk@example.com "));
    form.SendButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(sent("sms"), (QStringList{QStringLiteral("phone=02 90004711 text=Driver is 5 min away\r\nThanks replyTo=desk@example.com "
                                                       "book=4711 bday=%1 optr=kate setcontacted=true addnote=true")
                                            .arg(Day())}));
    EXPECT_EQ(DespatchUserKey().readString(QStringLiteral("SMSReply")), QStringLiteral(" desk@example.com "));
}

TEST_F(MessagingWindowsTest, SendSmsToADriverKeepsTheWindowWhenTheServerRefuses)
{
    DespatchUserKey().writeString(QStringLiteral("SMSReply"), QStringLiteral("ops@example.com"));
    TFSendSMS form(12, QStringLiteral("0400000012"), QString(), QStringLiteral("SMS Driver Anna Kovac"), 0, 0);
    ASSERT_TRUE(form.FormShow());
    EXPECT_TRUE(form.ReplyTo->isHidden());
    EXPECT_EQ(form.ReplyLabel->text(), QStringLiteral("Reply will come in as driver message"));
    EXPECT_TRUE(form.Numbers->isHidden()) << "no job, no numbers";
    EXPECT_EQ(form.focusWidget(), form.Message);
    EXPECT_EQ(requests(QStringLiteral("job")), 0);

    form.Message->setPlainText(QString(160, QLatin1Char('z')));
    refuse(QStringLiteral("despatch"), QStringLiteral("sms"));
    form.SendButton->click();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to send the SMS [No mobile for that driver]"})
        << "160 characters are sent without a question";
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.Message->toPlainText().size(), 160);

    messaging.install(server);
    form.SendButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(sent("sms").last(), QStringLiteral("phone=0400000012 text=%1 driver=12 optr=kate setcontacted=true addnote=true")
                                      .arg(QString(160, QLatin1Char('z'))));

    // A job's numbers that cannot be fetched leave the drop-down empty and shown.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("smsnumbers"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    TFSendSMS late(0, QString(), QString(), QStringLiteral("SMS Job 9"), 9, Day());
    EXPECT_FALSE(late.FormShow());
    EXPECT_EQ(late.Numbers->count(), 0);
    EXPECT_FALSE(late.Numbers->isHidden());

    __global_smsconfigured = false;
    dialogs().clear();
    EXPECT_FALSE(SendAnSMS(12, QString(), QString(), QString(), 0, 0));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Sending of SMS's from despatch requires an account to be set up for "
                                                  "SMSing\r\rPlease contact your manager to setup an account with Brelvin Systems"});
}

// Enter in the phone box of Send SMS moves on to the message, whatever the
// box holds (half a number, "0412 345"): nothing goes and the window stays.
// In the message Enter starts a line; in the reply address it moves on to
// Send SMS, and Enter there sends what the window shows.
TEST_F(MessagingWindowsTest, EnterInSendSmsMovesOnAndOnlySendSmsSends)
{
    TFSendSMS form(0, QString(), QString(), QStringLiteral("SMS Job 4711"), 4711, Day());
    ASSERT_TRUE(form.FormShow());
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(waitFor([&] { return form.focusWidget() == form.Phone; }));
    QTest::keyClicks(form.Phone, QStringLiteral("0412 345"));
    QTest::keyClick(form.Phone, Qt::Key_Return);
    EXPECT_TRUE(form.focusWidget() == form.Message) << "the keyboard is in " << Named(form.focusWidget()).toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(requests(QStringLiteral("sms")), 0);

    QTest::keyClicks(form.Message, QStringLiteral("Running late"));
    QTest::keyClick(form.Message, Qt::Key_Return);
    QTest::keyClicks(form.Message, QStringLiteral("Thanks"));
    EXPECT_EQ(form.Message->toPlainText(), QStringLiteral("Running late\nThanks"));
    form.ReplyTo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form.ReplyTo, Qt::Key_Return);
    EXPECT_TRUE(form.focusWidget() == form.SendButton) << "the keyboard is in " << Named(form.focusWidget()).toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(requests(QStringLiteral("sms")), 0);

    QTest::keyClick(form.SendButton, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(requests(QStringLiteral("sms")), 1);
    EXPECT_TRUE(sent("sms").last().startsWith(QStringLiteral("phone=0412 345 text=Running late\r\nThanks ")))
        << sent("sms").last().toStdString();
}

TEST_F(MessagingWindowsTest, RequestFromDriverAnswersAcceptOrReject)
{
    // Escape is the Reject button, with the program's Escape rule in place:
    // a reply typed or quick-keyed does not hold it back.
    formescape::Install();
    const struct {
        const char *what;
        std::function<void(TFAcceptReject &)> write;
    } escapes[] = {
        {"the F2 quick reply", [](TFAcceptReject &f) { QTest::keyClick(f.Reply, Qt::Key_F2); }},
        {"a reply typed", [](TFAcceptReject &f) { QTest::keyClicks(f.Reply, QStringLiteral("Not yet")); }},
        {"no reply", [](TFAcceptReject &) {}},
    };
    for (const auto &e : escapes) {
        TFAcceptReject form(12, QStringLiteral("End of shift"));
        EXPECT_EQ(form.DriverNumber->text(), QStringLiteral("0012"));
        EXPECT_EQ(form.DriverName->text(), QStringLiteral("Anna Kovac"));
        form.show();
        e.write(form);
        QTest::keyClick(form.Reply, Qt::Key_Escape);
        EXPECT_FALSE(form.accepted) << e.what;
        EXPECT_FALSE(form.isVisible()) << e.what;
        EXPECT_EQ(form.result(), QDialog::Rejected) << e.what;
    }
    formescape::Remove();
    {
        TFAcceptReject form(12, QStringLiteral("End of shift"));
        form.Reply->setText(QStringLiteral("Thanks, have a good evening"));
        refuse(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
        form.AcceptButton->click();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to send the answer to the driver [No mobile for that driver]"});
        EXPECT_FALSE(form.accepted);
        messaging.install(server);
        form.AcceptButton->click();
        EXPECT_TRUE(form.accepted);
    }
    {
        TFAcceptReject form(12, QStringLiteral("End of shift"));
        form.show();
        form.close(); // by its frame: nothing is sent
    }
    EXPECT_EQ(sent("sendmessage"), (QStringList{"driver=12 message=!reject!Can't do it sorry ... username=kate",
                                                "driver=12 message=!reject!Not yet username=kate",
                                                "driver=12 message=!reject! username=kate",
                                                "driver=12 message=!accept!Thanks, have a good evening username=kate",
                                                "driver=12 message=!accept!Thanks, have a good evening username=kate"}));
}

TEST_F(MessagingWindowsTest, DirectDriverNamesAJobAndMovesTheDriverToItsSuburbsZoneAfterTheText)
{
    WorkZones(3);
    PutInZone(12, 0);
    __global_zonemap.assign(3000, -1);
    __global_zonemap[2020] = 2;
    PrefDirectDriverMsg[1] = QStringLiteral("Call base please");
    PrefDirectDriverMsg[2] = QStringLiteral("Head to");
    PushJob(QStringLiteral(R"(book="501" bday="%1" driver="12" timea="%2" froms="MASCOT" fname="ACME" pu="2020" tos="RYDE" dp="2112")")
                .arg(Day())
                .arg(Stamp(At(9, 0))));
    PushJob(QStringLiteral(R"(book="502" bday="%1" driver="12" froms="BOTANY" pu="2019")").arg(Day())); // only preallocated
    TDriverQuery msg;
    msg.drno = 12;
    msg.mtype = QStringLiteral("MESSAGE: where to?");
    msg.suburb = QStringLiteral("MASCOT");

    TFDirectDriver form(12, &msg);
    EXPECT_EQ(form.Original->toPlainText(), QStringLiteral("MESSAGE: where to? MASCOT"));
    EXPECT_EQ(form.quickLabels[1]->text(), QStringLiteral("F2: Head to"));
    ASSERT_EQ(form.Grid->rowCount(), 2);
    EXPECT_EQ(form.Grid->item(0, 0)->text(), QStringLiteral("NO JOB"));
    EXPECT_EQ(form.Grid->item(1, 2)->text(), QStringLiteral("MASCOT, ACME"));
    EXPECT_FALSE(form.SendDel->isHidden());

    // Quick keys work only from the grid, and the last one counts.
    form.Grid->setFocus();
    form.Grid->setCurrentCell(1, 0);
    key(form.Grid, Qt::Key_F1);
    key(form.Grid, Qt::Key_F2);
    EXPECT_EQ(form.Reply->text(), QStringLiteral("Call base please JOB 501- MASCOT, ACME")) << "the focus left the grid";
    form.Grid->setFocus();
    key(form.Grid, Qt::Key_F2);
    EXPECT_EQ(form.Reply->text(), QStringLiteral("Head to JOB 501- MASCOT, ACME"));
    EXPECT_EQ(form.subno, 2020);
    EXPECT_FALSE(form.manualMessage);

    // A text the server refuses moves nobody and keeps the window.
    refuse(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
    form.Send->click();
    EXPECT_EQ(form.result, DirectDriverCancelled);
    EXPECT_EQ(requests(QStringLiteral("mydrvs")), 0);
    EXPECT_TRUE(lists.requests(QStringLiteral("request")).isEmpty());

    messaging.install(server);
    form.SendDel->click();
    EXPECT_EQ(form.result, DirectDriverSentAndDelete);
    EXPECT_EQ(sent("sendmessage").last(), QStringLiteral("driver=12 message=Head to JOB 501- MASCOT, ACME username=kate"));
    EXPECT_EQ(sent("mydrvs"), QStringList{"command=delete driver=12 list=0 details=from direct driver window optr=kate"});
    ASSERT_TRUE(waitFor([&] { return lists.requests(QStringLiteral("request")).size() == 1; }));
    EXPECT_EQ(lists.requests(QStringLiteral("request")).first().text,
              QStringLiteral("<client2brelvin type=\"request\" list=\"mydrvs\"><dr driver=\"12\" list=\"2\"/></client2brelvin>"));
}

TEST_F(MessagingWindowsTest, DirectDriverOnNoJobAsksForASuburbAndTypingKeepsTheOtherMessages)
{
    PrefDirectDriverMsg[1] = QStringLiteral("Call base please");
    {
        // The suburb picker cancelled: the quick text stays, no suburb, no move.
        ModalWatch<TFSetSuburb> cancel([](TFSetSuburb &f) { f.reject(); });
        TFDirectDriver form(12, nullptr);
        EXPECT_TRUE(form.SendDel->isHidden()) << "no message answered";
        form.Grid->setFocus();
        key(form.Grid, Qt::Key_F1);
        EXPECT_EQ(form.Reply->text(), QStringLiteral("Call base please"));
        EXPECT_EQ(form.subno, 0);
        form.Send->click();
        EXPECT_EQ(form.result, DirectDriverSent);
        EXPECT_EQ(requests(QStringLiteral("mydrvs")), 0);
    }
    {
        PrefNoDirectSuburb = true;
        TFDirectDriver form(12, nullptr);
        form.Grid->setFocus();
        key(form.Grid, Qt::Key_F1);
        EXPECT_EQ(form.Reply->text(), QStringLiteral("Call base please ")) << "no suburb asked";
    }
    bool clear = true;
    ModalWatch<TFDirectDriver> typed([](TFDirectDriver &f) {
        f.Reply->setFocus();
        for (const char c : {'o', 'k'}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_O + (c - 'o'), Qt::NoModifier, QString(QChar::fromLatin1(c)));
            QCoreApplication::sendEvent(f.Reply, &press);
        }
        f.Delete->click();
    });
    EXPECT_EQ(DirectDriverHandler(12, nullptr, QPoint(20, 20), clear), DirectDriverDelete);
    EXPECT_FALSE(clear) << "the despatcher typed: his other messages stay";
}

// Direct Driver opens with the keyboard on its list of jobs. A Return there
// sends nothing: the keyboard goes on to the reply box, where the text is
// written. "&Send" and "&Send + Del" over a reply of no words that moves
// the driver nowhere send nothing and say so, the window staying with the
// keyboard in the reply; once a row's quick key has chosen where he goes,
// the reply may be emptied and the move still goes with it.
TEST_F(MessagingWindowsTest, DirectDriverSendsNothingOfNoWordsAndItsListsReturnMovesOn)
{
    PrefDirectDriverMsg[1] = QStringLiteral("Call base please");
    PushJob(QStringLiteral(R"(book="501" bday="%1" driver="12" timea="%2" froms="MASCOT" pu="2020")")
                .arg(Day())
                .arg(Stamp(At(9, 0))));
    TDriverQuery msg;
    msg.drno = 12;
    msg.mtype = QStringLiteral("MESSAGE: where to?");
    QStringList seen;
    int moved = -1;
    ModalWatch<TFDirectDriver> form([&](TFDirectDriver &f) {
        QApplication::setActiveWindow(&f);
        EXPECT_EQ(f.focusWidget(), f.Grid) << "the list has the keyboard as the window opens";
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        seen << QStringLiteral("Return on the list: %1 open=%2 reply=%3")
                    .arg(dialogs().shownTexts().join(u'|'))
                    .arg(f.isVisible())
                    .arg(f.focusWidget() == f.Reply);
        for (QPushButton *button : {f.Send, f.SendDel})
            for (const char *blank : {"", "   ", "\n"}) {
                dialogs().clear();
                f.Reply->setText(QString::fromLatin1(blank));
                QTest::mouseClick(button, Qt::LeftButton);
                seen << dialogs().shownTexts().join(u'|')
                            + QStringLiteral(" open=%1 reply=%2").arg(f.isVisible()).arg(f.focusWidget() == f.Reply);
            }
        // Job 501's row chosen by its quick key: the driver goes to its suburb.
        f.Grid->setFocus();
        f.Grid->setCurrentCell(1, 0);
        key(f.Grid, Qt::Key_F1);
        f.Reply->setText(QString());
        moved = f.subno;
        f.Send->click();
    });
    bool clear = false;
    EXPECT_EQ(DirectDriverHandler(12, &msg, QPoint(20, 20), clear), DirectDriverSent);
    QStringList refused(2 * 3, QStringLiteral("You must enter text in the message open=1 reply=1"));
    refused.prepend(QStringLiteral("Return on the list:  open=1 reply=1"));
    EXPECT_EQ(seen.join(u'\n').toStdString(), refused.join(u'\n').toStdString());
    EXPECT_EQ(moved, 2020);
    EXPECT_EQ(sent("sendmessage").join(u'\n').toStdString(), "driver=12 message= username=kate") << "only the move's";
}

TEST_F(MessagingWindowsTest, MobileInformationShowsTheReportOfAKnownDriver)
{
    EXPECT_FALSE(ShowMobileInfo(99, QStringLiteral("Unit Status: ok")));
    EXPECT_TRUE(dialogs().shown().empty());
    QString shown;
    ModalWatch<TFMobileInfo> clear([&](TFMobileInfo &f) {
        shown = f.Mobile->text() + QLatin1Char('|') + f.EMail->text() + QLatin1Char('|') + f.Report->toPlainText();
        f.ClearInfo->click();
    });
    EXPECT_TRUE(ShowMobileInfo(12, QStringLiteral("Unit Status: battery 35%")));
    EXPECT_EQ(shown, QStringLiteral("0400000012|anna@example.com|Unit Status: battery 35%"));
    ModalWatch<TFMobileInfo> cancel([](TFMobileInfo &f) { f.Cancel->click(); });
    EXPECT_FALSE(ShowMobileInfo(15, QString())) << "by his despatch number";
}


// The windows that open at a row or at the pointer, opened there at the
// foot, the right edge and the corner of the screen: each opens whole on
// it, frame and all (the frame the window system gave it), as near the
// point as that leaves it; in the open, with its frame's corner on the
// point. "Near": within what a frame guessed before the window system
// framed the window may be off by.
TEST_F(MessagingWindowsTest, WindowsOpenedAtARowOrThePointerAreWholeOnTheScreen)
{
    // As the console fits every window it shows.
    InstallWindowFitting();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TListJob job;
    job.book = 501;
    job.bday = Day();
    job.drno = 12;
    const struct {
        const char *title;
        std::function<void(QPoint)> open;
    } windows[] = {
        {"Direct Driver",
         [](QPoint at) {
             bool clear = false;
             DirectDriverHandler(12, nullptr, at, clear);
         }},
        {"Request From Driver",
         [](QPoint at) {
             TDriverQuery message;
             message.drno = 12;
             AcceptRejectDriverHandler(message, at, QStringLiteral("End of shift"));
         }},
        {"Vehicle Type", [&job](QPoint at) { ChangeVehicle(at, job); }},
        {"Message All Drivers", [](QPoint at) { SendMessageToDrivers(at, true); }},
    };
    const struct {
        const char *where;
        QPoint at;
    } places[] = {
        {"the open", screen.topLeft() + QPoint(20, 20)},
        {"the foot", QPoint(screen.left() + 20, screen.bottom() - 5)},
        {"the right edge", QPoint(screen.right() - 5, screen.top() + 20)},
        {"the corner", screen.bottomRight() - QPoint(5, 5)},
    };
    for (const auto &w : windows)
        for (const auto &p : places) {
            SCOPED_TRACE(std::string(w.title) + " at " + p.where);
            bool seen = false;
            ModalWatch<QDialog> up([&](QDialog &d) {
                seen = true;
                EXPECT_EQ(d.windowTitle(), QLatin1String(w.title));
                const QMargins frame = WindowFrameMargins(&d);
                const QRect whole = d.geometry().marginsAdded(frame);
                EXPECT_TRUE(screen.contains(whole)) << whole.x() << "," << whole.y() << " " << whole.width() << "x"
                                                    << whole.height();
                const QPoint nearest(std::min(p.at.x(), screen.right() + 1 - whole.width()),
                                     std::min(p.at.y(), screen.bottom() + 1 - whole.height()));
                EXPECT_LE(std::abs(whole.left() - nearest.x()), 32) << whole.left() << " for " << nearest.x();
                EXPECT_LE(std::abs(whole.top() - nearest.y()), 32) << whole.top() << " for " << nearest.y();
                d.reject();
            });
            w.open(p.at);
            EXPECT_TRUE(seen);
        }
    RemoveWindowFitting();
}

}
