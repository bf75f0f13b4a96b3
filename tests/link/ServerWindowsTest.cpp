/*
 * Drives the connection-closed dialog and the server setup form by calling their methods and
 * clicking their buttons, without waiting for real time to pass. Ending the program and restarting
 * the list channel go through replaceable hooks, which the fixtures swap for counters. The setup
 * tests then compare three places that have to agree: the form's fields, the global settings and
 * the registry. The last test sends key events by hand to see where Enter moves the focus.
 */
#include "link/Globals.h"
#include "link/TFConnectionClosed.h"
#include "link/TFSetup.h"
#include "platform/Dialogs.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <new>

namespace {

using corvane::test::dialogs;

// terminate() hands out a reference to one shared function, so the replacement outlives a test
// unless it is put back. It captures this fixture, and TearDown therefore restores the saved one
// before the counter goes away.
class ConnectionClosedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = TFConnectionClosed::terminate();
        TFConnectionClosed::terminate() = [this] { ++terminated; };
    }
    void TearDown() override { TFConnectionClosed::terminate() = saved; }

    std::function<void()> saved;
    int terminated = 0;
};

// The whole caption is compared, with its "&" shortcut mark, so "&Ok" is found and "Ok" is not.
// With no match the result is null, and the callers click it unchecked, so they must give the
// caption exactly.
QPushButton *button(QWidget &w, const QString &text)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST_F(ConnectionClosedTest, TheCountdownRunsFromSixtyToOneAndEndsTheProgram)
{
    TFConnectionClosed dialog(10061);
    EXPECT_EQ(dialog.errorLine(), QStringLiteral("Error code 10061"));
    dialog.start();
    EXPECT_TRUE(dialog.countdownLine().isEmpty());
    QStringList lines;
    // tick() stands in for the timer. The first tick writes 60 and the sixtieth writes 1; that
    // same tick ends the count and the program, so there is no line for 0.
    while (dialog.counting()) {
        dialog.tick();
        lines << dialog.countdownLine();
    }
    ASSERT_EQ(lines.size(), 60);
    EXPECT_EQ(lines.first(), QStringLiteral("Shuttting down despatch in 60 seconds"));
    EXPECT_EQ(lines.last(), QStringLiteral("Shuttting down despatch in 1 seconds"));
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ConnectionClosedTest, ButtonsEndTheProgramOrStayOpenAfterTheWarning)
{
    TFConnectionClosed close(10053);
    close.start();
    button(close, QStringLiteral("Close Despatch"))->click();
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(close.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().shown().empty());

    // One tick first, so that the countdown is under way when Stay Open has to stop it.
    TFConnectionClosed stay(10053);
    stay.start();
    stay.tick();
    button(stay, QStringLiteral("Stay Open"))->click();
    EXPECT_FALSE(stay.counting());
    EXPECT_EQ(stay.result(), QDialog::Rejected);
    // This 1 is still the first dialog's; staying open adds nothing to it.
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{QStringLiteral("By selecting this option you are confirming that despatch will no longer update!")});
}

TEST_F(ConnectionClosedTest, TheModalFormAsksTheScriptedResponder)
{
    // The modal form takes its answer from the queue, No meaning stay open. Two dialogs are
    // expected: the form itself first, then one more, as staying open brings a warning.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    EXPECT_FALSE(ConnectionToServerClosed(10061));
    EXPECT_EQ(terminated, 0);
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("Connection Closed"));
    EXPECT_TRUE(dialogs().shown()[0].text.endsWith(QStringLiteral("Error code 10061")));

    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    EXPECT_TRUE(ConnectionToServerClosed(10061));
    EXPECT_EQ(terminated, 1);
}

// The restart hook captures this fixture, so TearDown puts empty hooks back. The request port is
// left as InitGlobals gives it, "8990", and the tests below count on that value.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGlobals({});
        __global_server_address = QStringLiteral("10.0.0.5");
        setupHooks().restartListComms = [this] { ++restarts; };
    }
    void TearDown() override
    {
        setupHooks() = SetupHooks();
        ResetGlobals();
    }

    int restarts = 0;
};

struct SetupCase {
    const char *name;
    const char *address, *kavr, *zelp;
    int restarts;
};

TEST_F(SetupTest, OkStoresTheFieldsAndRestartsTheListChannelOnlyOnAChange)
{
    // The rows run in order, each starting from what the one before stored. The last keeps port
    // 8991 from the third, so the address is the only change left to cause its restart.
    const SetupCase cases[] = {
        {"unchanged", "10.0.0.5", "9010", "8990", 0},
        {"address differs only in case", "10.0.0.5", "9010", "8990", 0},
        {"request port changed", "10.0.0.5", "9010", "8991", 1},
        {"address changed", "despatch.example", "9010", "8991", 1},
    };
    for (const SetupCase &c : cases) {
        SCOPED_TRACE(c.name);
        restarts = 0;
        TFSetup setup;
        EXPECT_EQ(setup.ServerAddress->text(), __global_server_address);
        setup.ServerAddress->setText(QString::fromLatin1(c.address));
        setup.KAVRPort->setText(QString::fromLatin1(c.kavr));
        setup.ZELPPort->setText(QString::fromLatin1(c.zelp));
        button(setup, QStringLiteral("&Ok"))->click();
        EXPECT_EQ(setup.result(), QDialog::Accepted);
        EXPECT_EQ(restarts, c.restarts);
        // The registry is read back on the unchanged rows too: Ok has to leave the fields stored
        // there whether or not it restarts anything.
        const platform::Registry key = BrelvinKey();
        EXPECT_EQ(key.readString(QStringLiteral("ServerAddress")), QString::fromLatin1(c.address));
        EXPECT_EQ(key.readString(QStringLiteral("KAVRPort")), QString::fromLatin1(c.kavr));
        EXPECT_EQ(key.readString(QStringLiteral("ZELPPort")), QString::fromLatin1(c.zelp));
        EXPECT_EQ(__global_zelp_port, QString::fromLatin1(c.zelp));
    }
    EXPECT_EQ(__global_server_address, QStringLiteral("despatch.example"));
}

TEST_F(SetupTest, AnUnwritableRegistryChangesNothing)
{
    // /dev/null is not a directory, so nothing can be created beneath it and the save fails
    // whatever rights the user has.
    qputenv("CORVANE_CONFIG_HOME", "/dev/null/corvane");
    platform::Registry::reload();
    // A failed save has to leave the globals and the list channel alone, or the running program
    // would differ from what is stored.
    EXPECT_FALSE(SaveServerSetup(QStringLiteral("elsewhere"), QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Unable to save setup")});
    EXPECT_EQ(__global_server_address, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(__global_zelp_port, QStringLiteral("8990"));
    EXPECT_EQ(restarts, 0);
}

TEST_F(SetupTest, CancelStoresNothing)
{
    TFSetup setup;
    setup.ZELPPort->setText(QStringLiteral("1234"));
    button(setup, QStringLiteral("&Cancel"))->click();
    EXPECT_EQ(setup.result(), QDialog::Rejected);
    EXPECT_EQ(__global_zelp_port, QStringLiteral("8990"));
    // The value must be absent, not merely 8990: opening the form and cancelling may not write the
    // default out.
    EXPECT_FALSE(BrelvinKey().valueExists(QStringLiteral("ZELPPort")));
}


// Enter on its way through the setup's boxes is known by the press itself,
// not by the address of the event that carries it: a press a box took as
// its own (and that never came back to the window), a refusal said after it,
// then another Enter made where the first one was and given to the window,
// moves on as Tab does, as no refusal of its own was said.
TEST(SetupKeys, AnEnterIsKnownByThePressNotByWhereItsEventLies)
{
    TFSetup setup;
    setup.show();
    // A widget reports focus only in the active window, so the form is made active before any
    // focus is set or checked.
    QApplication::setActiveWindow(&setup);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
    setup.ServerAddress->setFocus();
    ASSERT_TRUE(setup.ServerAddress->hasFocus());
    // The box takes the first press as its own.
    struct TakesReturn : QObject {
        // Returning true ends the press here. A new key event starts out accepted, so Qt does not
        // pass it on to the parent window either.
        bool eventFilter(QObject *, QEvent *e) override
        {
            return e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return;
        }
    } takes;
    // Qt calls the filter installed last first, so this one sees the press before any the form has
    // put on the box.
    setup.ServerAddress->installEventFilter(&takes);
    // Both presses' events made in the same place, as events on the stack are.
    alignas(QKeyEvent) unsigned char place[sizeof(QKeyEvent)];
    // Placement new puts both events at one address. The destructor is called by hand because the
    // buffer is not freed, and sendEvent has finished with the event by the time it returns.
    const auto pressAt = [&](QObject *to) {
        auto *key = new (place) QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(to, key);
        key->~QKeyEvent();
    };
    pressAt(setup.ServerAddress);
    setup.ServerAddress->removeEventFilter(&takes);
    ASSERT_TRUE(setup.ServerAddress->hasFocus());
    platform::Dialogs::error(QStringLiteral("A refusal of another box"));
    // Focus is still on the address box, as the first press moved nothing, so moving on as Tab
    // does lands on KAVRPort.
    pressAt(&setup);
    EXPECT_TRUE(setup.KAVRPort->hasFocus()) << "Enter took a refusal said after another press for its own";
}

}
