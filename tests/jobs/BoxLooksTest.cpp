// Every box the commands and windows built so far can show, with the icon,
// buttons and default button the despatcher sees.

#include "DespatchFixture.h"

#include "jobs/Distances.h"
#include "link/TDListComms.h"
#include "link/TFConnectionClosed.h"

#include <functional>

namespace {

using platform::DialogAnswer;
using platform::DialogButtons;
using platform::DialogIcon;

class BoxLooksTest : public DespatchTest {};

// Each case makes one box appear through the real command and compares its looks with the table.
// Cases share the fixture and its globals, so the loop resets these before every show().
TEST_F(BoxLooksTest, EachBoxHasTheIconButtonsAndDefaultOfItsKind)
{
    struct Case {
        const char *box;
        std::function<void()> show;
        DialogIcon icon;
        DialogButtons buttons;
        DialogAnswer defaultButton;
    };
    const Case cases[] = {
        {"payload question",
         [] {
             // Vehicle limit less tare leaves 1, far below the job's weight of 5000, which brings
             // up the payload question.
             __global_cor = true;
             TdriverDetails *d = addDriver(12, QStringLiteral("D12"));
             d->gvm = 2;
             d->tare = 1;
             TListJob j = listJob();
             j.dwgt = 5000;
             DCConfirm(j, false);
         },
         DialogIcon::Warning, DialogButtons::YesNo, DialogAnswer::Yes},
        {"future date question",
         [] {
             // Preferences have to be set inside the case, since the loop resets them just before
             // show() runs.
             PrefConfirmFutureAlloc = true;
             TListJob j = listJob();
             j.time = j.time.addDays(3);
             DCConfirm(j, false);
         },
         DialogIcon::Question, DialogButtons::YesNo, DialogAnswer::Yes},
        {"confirmation alert",
         [this] {
             // Replaces the plain SUCCESS reply the loop has set up. The command succeeds here
             // too, but the alert in the reply must still be shown.
             answerAll(QStringLiteral("SUCCESS"), QString(), QStringLiteral("ALERT=\"Driver has 9 jobs\""));
             DCConfirm(listJob(), false);
         },
         DialogIcon::Information, DialogButtons::Ok, DialogAnswer::Ok},
        {"confirmation refused",
         [this] {
             answerAll(QStringLiteral("FAILED"), QStringLiteral("no"));
             DCConfirm(listJob(), false);
         },
         DialogIcon::Error, DialogButtons::Ok, DialogAnswer::Ok},
        {"finished driver",
         [] {
             // A finish date in the past is what makes the driver finished; the job itself is an
             // ordinary one.
             addDriver(20, QStringLiteral("T20"))->drfinish = QDate(2020, 1, 1);
             DCPreallocate(20, listJob());
         },
         DialogIcon::Error, DialogButtons::Ok, DialogAnswer::Ok},
        {"deallocating a picked-up job",
         [] {
             PrefConfirmDeallocate = true;
             TListJob j = listJob();
             // A pickup time on the job is what marks it as picked up.
             j.time_p = j.time;
             DCDeallocate(j);
         },
         // Un-allocating work already picked up is not done on a stray Return.
         DialogIcon::Question, DialogButtons::YesNo, DialogAnswer::No},
        {"distance grid not loaded",
         [this] {
             // The server drops the connection without a reply, so the load fails on the transport
             // and not on a refusal. The box for this has no icon.
             server.setFallbackHandler([](const devserver::Request &) { return devserver::Reply::hangUp(); });
             LoadDistances();
         },
         DialogIcon::None, DialogButtons::Ok, DialogAnswer::Ok},
        {"unreadable date", [] { ParseDate(QStringLiteral("7/13")); }, DialogIcon::Error,
         DialogButtons::Ok, DialogAnswer::Ok},
        {"list channel closed",
         [] {
             // The channel is never opened, so the write itself must report the error.
             TDListComms closed;
             closed.WriteRequest(QStringLiteral("<x/>"));
         },
         DialogIcon::Error, DialogButtons::Ok, DialogAnswer::Ok},
        {"staying open after a lost connection",
         [this] {
             // Must be queued before the call. The answer goes to the question about the lost
             // connection, and the box checked is the one that follows it.
             dialogs().queueAnswer(DialogAnswer::No); // "Stay Open"
             ConnectionToServerClosed(10061);
         },
         DialogIcon::Information, DialogButtons::Ok, DialogAnswer::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        // The resets come before show(), which then adds its own drivers, preferences and replies
        // on a clean start.
        InitJobListHandler();
        ResetDriverListHandler();
        ResetPreferences();
        ResetLayoutOptions();
        answerAll(QStringLiteral("SUCCESS"));
        dialogs().clear();
        c.show();
        // back() on an empty list is undefined, so the test stops here when no box came up. That
        // also ends the loop, and later cases are not run.
        ASSERT_FALSE(dialogs().shown().empty());
        // The last box counts: a case may show a question first and then the box it is about.
        const platform::DialogRecord &r = dialogs().shown().back();
        EXPECT_EQ(r.icon, c.icon) << qPrintable(r.text);
        EXPECT_EQ(r.buttons, c.buttons) << qPrintable(r.text);
        EXPECT_EQ(r.defaultButton, c.defaultButton) << qPrintable(r.text);
    }
}

// Unanswered, a box with a choice takes its default button; Cancel and No
// come back as given.
TEST(Dialogs, EveryIconAndButtonPairIsOfferedAndRecorded)
{
    auto &d = corvane::test::dialogs();
    using platform::Dialogs::box;
    // No answer is queued, so the default passed in comes back: No, although the box also offers
    // Yes and Cancel.
    EXPECT_EQ(box(DialogIcon::Warning, DialogButtons::YesNoCancel, QStringLiteral("a"), DialogAnswer::No), DialogAnswer::No);
    // With no default given, an OkCancel box falls back on Ok.
    EXPECT_EQ(box(DialogIcon::Error, DialogButtons::OkCancel, QStringLiteral("b")), DialogAnswer::Ok);
    // A queued answer takes precedence over the default for the next box.
    d.queueAnswer(DialogAnswer::Cancel);
    EXPECT_EQ(box(DialogIcon::Information, DialogButtons::OkCancel, QStringLiteral("c")), DialogAnswer::Cancel);
    EXPECT_TRUE(platform::Dialogs::warningQuestion(QStringLiteral("d"))) << "Yes by default";
    // Counts all boxes since the record was last emptied. This test does not empty it, so it
    // relies on an empty record at the start.
    ASSERT_EQ(d.shown().size(), 4u);
    EXPECT_EQ(d.shown()[0].icon, DialogIcon::Warning);
    EXPECT_EQ(d.shown()[0].buttons, DialogButtons::YesNoCancel);
    EXPECT_EQ(d.shown()[0].defaultButton, DialogAnswer::No);
    EXPECT_EQ(d.shown()[1].kind, platform::DialogKind::Message);
    // warningQuestion takes only a text; the record shows that it supplies the Warning icon and
    // the YesNo buttons itself.
    EXPECT_EQ(d.shown()[3].icon, DialogIcon::Warning);
    EXPECT_EQ(d.shown()[3].buttons, DialogButtons::YesNo);
}

}
