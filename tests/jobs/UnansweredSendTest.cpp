// What the despatcher meets after a send whose answer did not come, on the
// screen as the console shows it: a warning, since nothing is known to have
// failed, and before it goes again a question with No ready, so that a
// Return, Enter or Space pressed as it opens (meant for the window, or the
// second press of a double press) sends nothing.
#include "jobs/UnansweredJournal.h"
#include "jobs/UnansweredSend.h"
#include "link/TFZELP.h"
#include "platform/HttpPost.h"
#include "platform/SendRefusal.h"
#include "support/DiskCalls.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using corvane::test::dialogs;

TEST(UnansweredSend, SaidAsAWarningAndAskedAboutWithNoReady)
{
    UnansweredSend send;
    const UnansweredSend::Send words{.module = QStringLiteral("brelvinmobile"),
                                     .element = QStringLiteral("sendmessage"),
                                     .record = QStringLiteral("driver 12"),
                                     .what = QStringLiteral("the message to driver 12"),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Send")};
    UnansweredSend::Sending sending(words);
    EXPECT_TRUE(send.noAnswer(CommandAnswer{}, sending));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown().back().icon, platform::DialogIcon::Warning);

    EXPECT_FALSE(send.maySend(words)) << "the answer ready is No";
    ASSERT_EQ(dialogs().shown().size(), 2u);
    const platform::DialogRecord &asked = dialogs().shown().back();
    EXPECT_EQ(asked.text, UnansweredSend::sendAgainText(words));
    EXPECT_EQ(asked.icon, platform::DialogIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::DialogButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
    EXPECT_TRUE(send.pending()) << "still unanswered: asked again on the next press";
}

// Typed again with another value after a send that got no answer, the
// question names what may have gone through and what goes now, its verb
// the window's own; the same send asked about keeps the window's words.
TEST(UnansweredSend, AnotherValueTypedSinceIsNamedBesideTheOneThatMayHaveGone)
{
    const auto edit = [](const char *value) {
        return UnansweredSend::Send{.module = QStringLiteral("despatch"),
                                    .element = QStringLiteral("instantprice"),
                                    .record = QStringLiteral("job 10852"),
                                    .fields = {{QStringLiteral("Items"), QLatin1String(value)}},
                                    .what = QStringLiteral("the change to job 10852"),
                                    .happened = QStringLiteral("gone through"),
                                    .verb = QStringLiteral("Send"),
                                    .inFull = QStringLiteral("the change of job 10852's Items to %1 in the Pricing Summary")
                                                  .arg(QLatin1String(value))};
    };
    const auto note = [](const char *text) {
        return UnansweredSend::Send{.module = QStringLiteral("despatch"),
                                    .element = QStringLiteral("job"),
                                    .command = QStringLiteral("despatchnote"),
                                    .record = QStringLiteral("job 7"),
                                    .fields = {{QStringLiteral("Despatch Note"), QLatin1String(text)}},
                                    .what = QStringLiteral("the despatch note of job 7"),
                                    .happened = QStringLiteral("been changed"),
                                    .verb = QStringLiteral("Change"),
                                    .inFull = QStringLiteral("the despatch note \"%1\" for job 7").arg(QLatin1String(text))};
    };
    const UnansweredSend::Send untyped{.module = QStringLiteral("despatch"),
                                       .element = QStringLiteral("eventcode"),
                                       .record = QStringLiteral("job 7"),
                                       .what = QStringLiteral("the event on job 7"),
                                       .happened = QStringLiteral("been recorded"),
                                       .verb = QStringLiteral("Record")};
    const struct {
        const char *what;
        UnansweredSend::Send unanswered, next;
        QString asked;
    } cases[] = {
        {"another value", edit("8"), edit("5"),
         QStringLiteral("No answer came when the change of job 10852's Items to 8 in the Pricing Summary was sent, so "
                        "it may have gone through already.\rSend the change of job 10852's Items to 5 in the Pricing "
                        "Summary now?")},
        {"the window's own verb", note("Ring first"), note("Leave at the gate"),
         QStringLiteral("No answer came when the despatch note \"Ring first\" for job 7 was sent, so it may have been "
                        "changed already.\rChange the despatch note \"Leave at the gate\" for job 7 now?")},
        {"the same value", edit("8"), edit("8"), UnansweredSend::sendAgainText(edit("8"))},
        {"nothing typed to tell apart", untyped, untyped,
         QStringLiteral("No answer came when the event on job 7 was sent, so it may have been recorded already.\rRecord "
                        "it again?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnansweredSend::sendAgainText(c.unanswered, c.next), c.asked);

        // As a window asks before its next send: No sends nothing and asks
        // again at the next press; Yes sends what goes now.
        UnansweredSend send;
        UnansweredSend::Sending sending(c.unanswered);
        send.noAnswer(CommandAnswer{}, sending);
        dialogs().clear();
        EXPECT_FALSE(send.maySend(c.next));
        ASSERT_EQ(dialogs().shownTexts(), QStringList{c.asked});
        EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
        EXPECT_TRUE(send.pending());
        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        EXPECT_TRUE(send.maySend(c.next));
        EXPECT_EQ(dialogs().shownTexts(), QStringList{c.asked});
        EXPECT_FALSE(send.pending());
        dialogs().clear();
    }
}

// A send left unanswered is known by what it sends (the request, the record
// it touches and what was typed), not by how it is worded: worded otherwise
// it is still the same send, and two worded alike are two. A window asks
// before any of its own sends after one of them got no answer; another
// window asks before the very same send, or, for a record it can leave and
// come back to, before any send to that record; one of several sends at
// once asks only before the very same one.
TEST(UnansweredSend, ASendLeftUnansweredIsKnownByWhatItSends)
{
    using Scope = UnansweredSend::Scope;
    const auto message = [](const char *driver, const char *text, const char *words) {
        return UnansweredSend::Send{.module = QStringLiteral("brelvinmobile"),
                                    .element = QStringLiteral("sendmessage"),
                                    .record = QStringLiteral("driver %1").arg(QLatin1String(driver)),
                                    .fields = {{QStringLiteral("Message"), QLatin1String(text)}},
                                    .what = QLatin1String(words),
                                    .happened = QStringLiteral("gone through"),
                                    .inFull = QStringLiteral("%1 \"%2\"").arg(QLatin1String(words), QLatin1String(text))};
    };
    const struct {
        const char *name;
        Scope scope;
        bool sameWindow;
        UnansweredSend::Send unanswered, next;
        bool asks;
    } cases[] = {
        {"the same send worded otherwise", Scope::Window, false, message("12", "Call base", "the message to driver 12"),
         message("12", "Call base", "the message to driver B12"), true},
        {"two sends worded alike", Scope::Window, false, message("12", "Call base", "the message to the driver"),
         message("15", "Call base", "the message to the driver"), false},
        {"another value from another window", Scope::Window, false, message("12", "Call base", "the message"),
         message("12", "Go home", "the message"), false},
        {"another value from the same window", Scope::Window, true, message("12", "Call base", "the message"),
         message("12", "Go home", "the message"), true},
        {"another value to the record", Scope::Record, false, message("12", "Call base", "the message"),
         message("12", "Go home", "the message"), true},
        {"another record", Scope::Record, false, message("12", "Call base", "the message"),
         message("15", "Call base", "the message"), false},
        {"another of several sent at once", Scope::Send, true, message("12", "Call base", "the message"),
         message("15", "Call base", "the message"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UnansweredSend first(c.scope);
        {
            UnansweredSend::Sending sending(c.unanswered);
            ASSERT_TRUE(first.noAnswer(CommandAnswer{}, sending));
        }
        dialogs().clear();
        UnansweredSend fresh(c.scope);
        UnansweredSend &asking = c.sameWindow ? first : fresh;
        EXPECT_EQ(asking.maySend(c.next), !c.asks) << "No is ready";
        EXPECT_EQ(dialogs().shownTexts().size(), c.asks ? 1 : 0) << dialogs().shownTexts().join('|').toStdString();
        // Answered, it is settled: nothing is asked of it again.
        CommandAnswer answered;
        answered.answered = answered.accepted = true;
        UnansweredSend::Sending again(c.unanswered);
        first.noAnswer(answered, again);
        dialogs().clear();
        EXPECT_TRUE(UnansweredSend(c.scope).maySend(c.unanswered));
        EXPECT_TRUE(dialogs().shown().empty());
    }
}

TEST(UnansweredSend, OnScreenReturnEnterAndSpaceOnTheQuestionTakeNo)
{
    platform::Dialogs::setResponder(nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        bool noReady = false, noTaken = false;
        ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
            noReady = box.defaultButton() == box.button(QMessageBox::No);
            QWidget *keys = box.focusWidget() ? box.focusWidget() : &box;
            QTest::keyClick(keys, key);
            noTaken = box.clickedButton() == box.button(QMessageBox::No);
            // Whatever the key did, the box goes, so that the test ends.
            if (box.isVisible())
                box.reject();
        });
        EXPECT_FALSE(UnansweredSend::askSendAgain(QStringLiteral("Book the job again?")));
        EXPECT_TRUE(noReady);
        EXPECT_TRUE(noTaken);
    }
    platform::Dialogs::setResponder(&dialogs());
}

// Every send is on file from before its request goes until its answer is in,
// or until the despatcher has answered the warning that none came; a send
// whose window went before anyone could be told stays for the next start.
TEST(UnansweredSend, ASendIsOnFileUntilItsAnswerOrTheWarningIsAnswered)
{
    const auto onFile = [] {
        QStringList words;
        const QDir folder(unanswered::Folder());
        for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile f(folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                words << QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("what")).toString();
        }
        return words;
    };
    const UnansweredSend::Send words{.module = QStringLiteral("brelvinmobile"),
                                     .element = QStringLiteral("sendmessage"),
                                     .record = QStringLiteral("driver 12"),
                                     .what = QStringLiteral("the message to driver 12"),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Send"),
                                     .inFull = QStringLiteral("the message \"please ring base\" to driver 12")};
    const QStringList sent{words.inFull};
    const struct {
        const char *name;
        std::function<void(UnansweredSend::Sending &)> after; // what becomes of the send
        QStringList left;                                      // on file afterwards
    } cases[] = {
        {"answered", [](UnansweredSend::Sending &s) { s.took(true); }, {}},
        {"not sent after all", [](UnansweredSend::Sending &) {}, {}},
        {"no answer, its window gone before anyone was told", [](UnansweredSend::Sending &s) { s.took(false); }, sent},
        {"no answer, told", [](UnansweredSend::Sending &s) {
             UnansweredSend send;
             send.noAnswer(CommandAnswer{}, s);
         }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        QStringList whileTold;
        dialogs().whileOpen = [&](const platform::DialogRecord &) { whileTold = onFile(); };
        {
            UnansweredSend::Sending sending(words);
            EXPECT_EQ(onFile(), sent) << "before the request goes";
            c.after(sending);
        }
        dialogs().whileOpen = nullptr;
        EXPECT_EQ(onFile(), c.left);
        if (!dialogs().shown().empty()) {
            EXPECT_EQ(whileTold, sent) << "kept while the warning is up";
        }
        for (const QString &name : QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::remove(unanswered::Folder() + QLatin1Char('/') + name);
    }
}

// A send that cannot be put on file (its folder replaced by a file or a
// link, a full disk, a disk that cannot sync it) does not go: nothing leaves
// the console while it stands, on the server's connection or to a web
// service, and its answer is a refusal saying why, in words, which the
// window shows as any refusal. Nothing is left on file to be said at the
// next start as maybe gone through, and what is sent afterwards goes.
TEST(UnansweredSend, ASendThatCannotBePutOnFileDoesNotGo)
{
    const QString folder = unanswered::Folder();
    using corvane::test::DiskCall;
    const auto failAt = [](DiskCall::Kind kind, int error) {
        corvane::test::watchDisk([kind, error](const DiskCall &s) { return s.kind == kind ? error : 0; });
    };
    const struct {
        const char *name;
        std::function<void()> spoil;
        const char *why; // how the reason ends
    } cases[] = {
        {"the folder replaced by a plain file", [&] {
             QDir(folder).removeRecursively();
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }, "unanswered is not a folder)."},
        {"the folder replaced by a link", [&] {
             QDir(folder).removeRecursively();
             ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("-elsewhere")));
             ASSERT_TRUE(QFile::link(folder + QStringLiteral("-elsewhere"), folder));
         }, "unanswered is a link)."},
        {"a full disk", [&] { failAt(DiskCall::Write, ENOSPC); }, "No space left on device)."},
        {"a disk that cannot sync the folder", [&] { failAt(DiskCall::SyncFolder, EIO); }, "Input/output error)."},
    };
    TFZELP zelp;
    zelp.setServer(QStringLiteral("127.0.0.1"), 9);
    const UnansweredSend::Send words{.module = QStringLiteral("brelvinmobile"),
                                     .element = QStringLiteral("sendmessage"),
                                     .record = QStringLiteral("driver 12"),
                                     .what = QStringLiteral("the message to driver 12"),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Send")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A send on file first: the run's lock is held, as in a console that has sent before.
        UnansweredSend::Sending(words).took(true);
        c.spoil();
        dialogs().clear();
        {
            UnansweredSend::Sending sending(words);
            const QString refusal = sending.refusal();
            EXPECT_TRUE(refusal.startsWith(QLatin1String("It was not sent: "))) << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith(QLatin1String(c.why))) << refusal.toStdString();
            EXPECT_EQ(platform::SendRefusal::standing(), refusal);
            EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 5));
            EXPECT_EQ(zelp.lastError(), refusal);
            EXPECT_FALSE(zelp.isConnected()) << "nothing on the wire";
            const platform::HttpReply posted = platform::HttpPost(QStringLiteral("http://127.0.0.1:9/update.php")).send();
            EXPECT_FALSE(posted.ok);
            EXPECT_FALSE(posted.unanswered);
            EXPECT_EQ(posted.error, refusal);
            UnansweredSend send;
            const CommandAnswer answer = sending.took(CommandAnswer{});
            EXPECT_TRUE(answer.answered && answer.refused());
            EXPECT_EQ(answer.reason, refusal);
            EXPECT_FALSE(send.noAnswer(answer, sending)) << "not said to have maybe gone through";
            EXPECT_TRUE(platform::SendRefusal::standing().isEmpty()) << "what is sent next goes";
        }
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
        corvane::test::watchDisk(nullptr);
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_TRUE(left.filter(QStringLiteral(".json")).isEmpty()) << left.join(',').toStdString();
        QFile::remove(folder);
        QDir(folder + QStringLiteral("-elsewhere")).removeRecursively();
        unanswered::ForgetThisRun();
    }
}

// An act of several requests that cannot be put on file sends none of them:
// each part's answer is the refusal, and nothing goes until the act is told
// its answer. Once on file, a part that cannot be marked as going does not
// go (offered at the next start as never sent, it could go twice) and stays
// on file as never sent, while what goes after it is not held. A send
// written as part of another's entry writes nothing, so a full disk never
// refuses it.
TEST(UnansweredSend, AnActNotOnFileSendsNoneOfItsPartsAndAPartOfAnothersEntryIsNotRefused)
{
    const auto fullDisk = [](bool full) {
        if (full)
            corvane::test::fillDisk();
        else
            corvane::test::watchDisk(nullptr);
    };
    const auto onFile = [] {
        return QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    };
    const auto refusedAs = [](const CommandAnswer &answer, const QString &refusal) {
        return answer.answered && answer.refused() && answer.reason == refusal;
    };
    const UnansweredSend::Send words{.module = QStringLiteral("brelvinmobile"),
                                     .element = QStringLiteral("sendmessage"),
                                     .record = QStringLiteral("driver 12"),
                                     .what = QStringLiteral("the message to driver 12"),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Send")};
    const std::vector<unanswered::Part> parts{{QStringLiteral("the text"), QStringLiteral("the text to driver 12")},
                                              {QStringLiteral("the move"), QStringLiteral("the move of driver 12")}};
    UnansweredSend::Send twoParts = words;
    twoParts.parts = parts;
    const QLatin1String full("No space left on device).");
    CommandAnswer took;
    took.answered = took.accepted = true;
    // A send on file first: the run's lock is held, as in a console that has sent before.
    UnansweredSend::Sending(words).took(true);

    {
        SCOPED_TRACE("the act not on file");
        fullDisk(true);
        UnansweredSend::Sending act(twoParts);
        const QString refusal = act.refusal();
        EXPECT_TRUE(refusal.startsWith(QLatin1String("It was not sent: ")) && refusal.endsWith(full)) << refusal.toStdString();
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(platform::SendRefusal::standing(), refusal) << "nothing of the act goes, part " << i;
            EXPECT_FALSE(act.goes(i));
            EXPECT_TRUE(refusedAs(act.tookPart(i, took), refusal)) << "part " << i;
        }
        EXPECT_TRUE(refusedAs(act.took(CommandAnswer{}), refusal));
        EXPECT_TRUE(platform::SendRefusal::standing().isEmpty()) << "what is sent next goes";
        fullDisk(false);
        EXPECT_TRUE(onFile().isEmpty());
    }
    {
        SCOPED_TRACE("a part that cannot be marked as going");
        UnansweredSend::Sending act(twoParts);
        ASSERT_TRUE(act.refusal().isEmpty());
        const QStringList entries = onFile();
        ASSERT_EQ(entries.size(), 1);
        fullDisk(true);
        EXPECT_FALSE(act.goes(0));
        const QString refusal = act.refusal();
        EXPECT_TRUE(refusal.endsWith(full)) << refusal.toStdString();
        EXPECT_EQ(platform::SendRefusal::standing(), refusal);
        EXPECT_TRUE(refusedAs(act.tookPart(0, CommandAnswer{}), refusal));
        EXPECT_TRUE(platform::SendRefusal::standing().isEmpty()) << "the next part is not held";
        fullDisk(false);
        QFile entry(unanswered::Folder() + QLatin1Char('/') + entries.front());
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(entry.readAll()).object().value(QStringLiteral("parts"))[0][QStringLiteral("state")],
                  QStringLiteral("unsent"))
            << "on file as never sent";
        EXPECT_TRUE(act.goes(1));
        act.tookPart(1, took);
        act.took(took);
        EXPECT_TRUE(onFile().isEmpty());
    }
    {
        SCOPED_TRACE("a send on file under another's entry");
        fullDisk(true);
        UnansweredSend::Sending part(words, QStringLiteral("the act's own entry"));
        EXPECT_TRUE(part.refusal().isEmpty());
        EXPECT_TRUE(part.goes(0)) << "that entry's to mark";
        EXPECT_TRUE(platform::SendRefusal::standing().isEmpty());
        EXPECT_FALSE(part.took(CommandAnswer{}).answered) << "its answer as it came";
        fullDisk(false);
    }
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
}
