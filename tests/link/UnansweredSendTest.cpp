// The one door every request passes on its way to the wire: a request that
// changes anything goes only once it is on file, known by the request itself
// (its module, element, command and the record its attributes name); a
// missing answer is said as a warning, since nothing is known to have
// failed; before the same goes again the despatcher is asked, with No
// ready, so that a Return, Enter or Space pressed as the question opens
// (meant for the window, or the second press of a double press) sends
// nothing. A window adds only its words.
#include "devserver/DevServer.h"
#include "link/CommandAnswer.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"
#include "platform/HttpPost.h"
#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "platform/RequestDoor.h"
#include "support/ChildConsole.h"
#include "support/DiskCalls.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "support/TimeOutWhenHeld.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>

using corvane::test::dialogs;

namespace {

// Set in the console's process of the quit test: the place of its private folder.
constexpr char kEndedWhileWaiting[] = "CORVANE_TEST_ENDED_WHILE_WAITING";

class UnansweredSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        for (const char *element : {"sendmessage", "job"})
            server.registerHandler(QStringLiteral("brelvinmobile"), QString::fromLatin1(element), [element](const devserver::Request &) {
                return devserver::Reply::zel(QStringLiteral("<%1 STATUS=\"SUCCESS\"/>").arg(QLatin1String(element)));
            });
    }

    // A text to a driver's mobile, as the console sends one.
    CommandAnswer message(int driver, const QString &text, bool reads = false)
    {
        DespatchCommand request(QStringLiteral("brelvinmobile"), "sendmessage", QString(), 5);
        request.via(&zelp).number("driver", driver).text("message", text);
        if (reads)
            request.reads();
        return SendCommand(request, DCConvention::Standard);
    }
    int sent() const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("sendmessage");
        return n;
    }
    // Sends the message with the server paused: its answer does not come.
    void leaveUnanswered(UnansweredSend &record, const UnansweredSend::Send &words, int driver, const QString &text)
    {
        const TimeOutWhenHeld timeOut(server);
        server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
        record.send(words, [&] { return message(driver, text); });
        server.releaseHeld();
    }
    static UnansweredSend::Send words(const QString &what, const QString &text = {})
    {
        return {.fields = {{QStringLiteral("Message"), text}},
                .what = what,
                .happened = QStringLiteral("gone through"),
                .verb = QStringLiteral("Send"),
                .inFull = text.isEmpty() ? QString() : QStringLiteral("%1 \"%2\"").arg(what, text)};
    }
    // What is on file as waiting for an answer: each entry's words.
    static QStringList onFile()
    {
        QStringList said;
        const QDir folder(unanswered::Folder());
        for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                said << QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("what")).toString();
        }
        return said;
    }

    devserver::DevServer server;
    TFZELP zelp;
};

}

// A request is known by itself: its module, the element that says what it
// does (a version element may come first), its command, and the record its
// attributes name, the most particular first.
TEST(RequestKey, AChangeIsKnownByWhatItSendsAndToWhichRecord)
{
    const auto key = [](DespatchCommand &request) { return request.doorRequest().key; };
    const struct {
        const char *name;
        std::function<platform::RequestKey()> of;
        platform::RequestKey expected;
    } cases[] = {
        {"a job command", [&] {
             DespatchCommand c(QStringLiteral("logon"));
             c.driver(12).book(10852);
             return key(c);
         }, {"despatch", "job", "logon", "job 10852"}},
        {"a driver's", [&] {
             DespatchCommand c(QStringLiteral("logon"));
             c.driver(12).text("onoff", QStringLiteral("off"));
             return key(c);
         }, {"despatch", "job", "logon", "driver 12"}},
        {"a text to a mobile", [&] {
             DespatchCommand c(QStringLiteral("brelvinmobile"), "sendmessage", QString(), 5);
             c.number("driver", 12).text("message", QStringLiteral("QUERYPDA"));
             return key(c);
         }, {"brelvinmobile", "sendmessage", "", "driver 12"}},
        {"a query before its job", [&] {
             DespatchCommand c(QStringLiteral("handlequery"), "query");
             c.book(7).number("id", 93);
             return key(c);
         }, {"despatch", "query", "handlequery", "id 93"}},
        {"its element after a version", [&] {
             DespatchCommand c(QStringLiteral("notes"), 10, "notes");
             c.addElement("version").attribute("version", QStringLiteral("1.0"));
             c.addElement("notes").attribute("command", QStringLiteral("add")).number("number", 7);
             return key(c);
         }, {"notes", "notes", "add", "job 7"}},
        {"a request of no element", [&] {
             DespatchCommand c(QStringLiteral("authenticate"), 25, "authenticate");
             c.text("user", QStringLiteral("despatch"));
             return key(c);
         }, {"authenticate", "authenticate", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::RequestKey got = c.of();
        EXPECT_EQ(got.module, c.expected.module);
        EXPECT_EQ(got.element, c.expected.element);
        EXPECT_EQ(got.command, c.expected.command);
        EXPECT_EQ(got.record, c.expected.record);
    }
    // Stamped with the time it goes, a request sent again later is the same.
    DespatchCommand first(QStringLiteral("boxallocate")), later(QStringLiteral("boxallocate"));
    first.book(7).stamp("time", QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    later.book(7).stamp("time", QDateTime(QDate(2025, 3, 4), QTime(9, 41)));
    EXPECT_EQ(first.doorRequest().content, later.doorRequest().content);
    EXPECT_NE(first.requestText(), later.requestText());
}

TEST_F(UnansweredSendTest, SaidAsAWarningAndAskedAboutWithNoReady)
{
    UnansweredSend record;
    const UnansweredSend::Send said = words(QStringLiteral("the message to driver 12"));
    QStringList whileTold;
    dialogs().whileOpen = [&](const platform::DialogRecord &) { whileTold = onFile(); };
    leaveUnanswered(record, said, 12, QStringLiteral("Call base"));
    dialogs().whileOpen = nullptr;
    ASSERT_EQ(dialogs().shownTexts(),
              QStringList{QStringLiteral("No answer came in time, so the message to driver 12 may have gone through.\rIt is "
                                         "not sent again unless you say so.")});
    EXPECT_EQ(dialogs().shown().back().icon, platform::DialogIcon::Warning) << "not a failure";
    EXPECT_EQ(whileTold, QStringList{QStringLiteral("the message to driver 12")}) << "on file while the warning is up";
    EXPECT_TRUE(onFile().isEmpty()) << "told, and the told answered, the despatcher knows";
    EXPECT_TRUE(record.stopped());
    EXPECT_TRUE(record.pending());

    // Pressed again: asked, with No ready, which sends nothing.
    dialogs().clear();
    const int before = sent();
    record.send(said, [&] { return message(12, QStringLiteral("Call base")); });
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const platform::DialogRecord &asked = dialogs().shown().back();
    EXPECT_EQ(asked.text, QStringLiteral("No answer came when the message to driver 12 was sent, so it may have gone through "
                                         "already.\rSend it again?"));
    EXPECT_EQ(asked.icon, platform::DialogIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::DialogButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(sent(), before) << "nothing is sent unasked";
    EXPECT_TRUE(record.stopped());
    EXPECT_TRUE(record.pending()) << "still unanswered: asked again on the next press";

    // Yes sends it again; its answer settles it.
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    const CommandAnswer again = record.send(said, [&] { return message(12, QStringLiteral("Call base")); });
    EXPECT_EQ(sent(), before + 1);
    EXPECT_TRUE(again.accepted);
    EXPECT_FALSE(record.stopped());
    EXPECT_FALSE(record.pending());
}

// Typed again with another value after a send that got no answer, the
// question names what may have gone through and what goes now, its verb
// the window's own; the same send asked about keeps the window's words.
TEST_F(UnansweredSendTest, AnotherValueTypedSinceIsNamedBesideTheOneThatMayHaveGone)
{
    const auto note = [](const char *text) {
        return UnansweredSend::Send{.fields = {{QStringLiteral("Despatch Note"), QLatin1String(text)}},
                                    .what = QStringLiteral("the despatch note of job 7"),
                                    .happened = QStringLiteral("been changed"),
                                    .verb = QStringLiteral("Change"),
                                    .inFull = QStringLiteral("the despatch note \"%1\" for job 7").arg(QLatin1String(text))};
    };
    const struct {
        const char *what;
        UnansweredSend::Send unanswered, next;
        QString asked;
    } cases[] = {
        {"another value, in the window's own verb", note("Ring first"), note("Leave at the gate"),
         QStringLiteral("No answer came when the despatch note \"Ring first\" for job 7 was sent, so it may have been "
                        "changed already.\rChange the despatch note \"Leave at the gate\" for job 7 now?")},
        {"the same value", note("Ring first"), note("Ring first"),
         QStringLiteral("No answer came when the despatch note of job 7 was sent, so it may have been changed "
                        "already.\rChange it again?")},
        {"nothing typed to tell apart", words(QStringLiteral("the event on job 7")), words(QStringLiteral("the event on job 7")),
         QStringLiteral("No answer came when the event on job 7 was sent, so it may have gone through already.\rSend it "
                        "again?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnansweredSend record;
        leaveUnanswered(record, c.unanswered, 7, c.unanswered.fields.front().value);
        dialogs().clear();
        record.send(c.next, [&] { return message(7, c.next.fields.front().value); });
        EXPECT_EQ(dialogs().shownTexts(), QStringList{c.asked});
        record.forget();
        dialogs().clear();
    }
}

// A send left unanswered is known by what it sends (the request, the record
// it touches and what it carries), not by how it is worded: worded
// otherwise it is still the same send, and two worded alike are two. A
// window asks before any of its own sends after one of them got no answer;
// another window asks before the very same request, or, for a record it can
// leave and come back to, before any to that record; one of several sends
// at once asks only before the very same one. A query to a driver's PDA and
// a text to the same driver are two requests.
TEST_F(UnansweredSendTest, ASendLeftUnansweredIsKnownByWhatItSends)
{
    using Scope = UnansweredSend::Scope;
    struct Sent {
        int driver;
        const char *text;
        const char *what;
    };
    const struct {
        const char *name;
        Scope scope;
        bool sameWindow;
        Sent unanswered, next;
        bool asks;
    } cases[] = {
        {"the same send worded otherwise", Scope::Window, false, {12, "Call base", "the message to driver 12"},
         {12, "Call base", "the message to driver B12"}, true},
        {"two sends worded alike", Scope::Window, false, {12, "Call base", "the message to the driver"},
         {15, "Call base", "the message to the driver"}, false},
        {"another value from another window", Scope::Window, false, {12, "Call base", "the message"},
         {12, "Go home", "the message"}, false},
        {"a query to the PDA, then a text to the same driver", Scope::Window, false, {12, "QUERYPDA", "the query"},
         {12, "Go home", "the message"}, false},
        {"another value from the same window", Scope::Window, true, {12, "Call base", "the message"},
         {12, "Go home", "the message"}, true},
        {"another value to the record", Scope::Record, false, {12, "Call base", "the message"},
         {12, "Go home", "the message"}, true},
        {"another record", Scope::Record, false, {12, "Call base", "the message"}, {15, "Call base", "the message"}, false},
        {"another of several sent at once", Scope::Send, true, {12, "Call base", "the message"},
         {15, "Call base", "the message"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UnansweredSend first(c.scope);
        leaveUnanswered(first, words(QLatin1String(c.unanswered.what)), c.unanswered.driver, QLatin1String(c.unanswered.text));
        dialogs().clear();
        UnansweredSend fresh(c.scope);
        UnansweredSend &asking = c.sameWindow ? first : fresh;
        const int before = sent();
        asking.send(words(QLatin1String(c.next.what)),
                    [&] { return message(c.next.driver, QLatin1String(c.next.text)); });
        EXPECT_EQ(dialogs().shownTexts().size(), c.asks ? 1 : 0) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(sent(), c.asks ? before : before + 1) << "No is ready";
        // Sent again and answered, it is settled: nothing is asked of it again.
        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        first.send(words(QLatin1String(c.unanswered.what)),
                   [&] { return message(c.unanswered.driver, QLatin1String(c.unanswered.text)); });
        dialogs().clear();
        UnansweredSend(c.scope).send(words(QLatin1String(c.unanswered.what)),
                                     [&] { return message(c.unanswered.driver, QLatin1String(c.unanswered.text)); });
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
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

// A change goes on file from before its request goes until its answer is
// in, or until the despatcher has answered the warning that none came; one
// whose window went before anyone could be told stays for the next start. A
// read goes unrecorded, and so does a send whose requests only read.
TEST_F(UnansweredSendTest, AChangeIsOnFileFromBeforeItGoesUntilItsAnswerOrTheWarningIsAnswered)
{
    const UnansweredSend::Send said = words(QStringLiteral("the message to driver 12"), QStringLiteral("please ring base"));
    const QStringList sentWords{said.inFull};
    int driver = 12; // each case a driver of its own: none is asked about as another's
    const struct {
        const char *name;
        bool answers;
        bool reads;
        bool windowGoes; // closed while it waits
        QStringList whileHeld, left;
    } cases[] = {
        {"answered", true, false, false, sentWords, {}},
        {"a read", true, true, false, {}, {}},
        {"no answer, told", false, false, false, sentWords, {}},
        {"no answer, its window gone before anyone was told", false, false, true, sentWords, sentWords},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        auto record = std::make_unique<UnansweredSend>();
        QStringList whileHeld;
        std::unique_ptr<TimeOutWhenHeld> timeOut;
        if (!c.answers)
            timeOut = std::make_unique<TimeOutWhenHeld>(server);
        server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
        const QMetaObject::Connection heard = QObject::connect(&server, &devserver::DevServer::requestHeld, &server, [&] {
            whileHeld = onFile();
            if (c.windowGoes)
                record.reset();
            if (c.answers)
                QTimer::singleShot(0, &server, [&] { server.releaseHeld(); });
        });
        UnansweredSend &sending = *record;
        ++driver;
        sending.send(said, [&] { return message(driver, QStringLiteral("please ring base"), c.reads); });
        QObject::disconnect(heard);
        server.releaseHeld();
        EXPECT_EQ(whileHeld, c.whileHeld) << "before the request went";
        EXPECT_EQ(onFile(), c.left);
        for (const QString &name : QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::remove(unanswered::Folder() + QLatin1Char('/') + name);
    }
}

// A window's act cut between its requests (the window gone, the console
// ending) stays on file for the next start to finish; a send whose requests
// never went leaves nothing.
TEST_F(UnansweredSendTest, AnActCutBetweenItsRequestsStaysOnFile)
{
    UnansweredSend().send(words(QStringLiteral("the probe")), [] { return CommandAnswer{}; });
    EXPECT_TRUE(onFile().isEmpty()) << "nothing was sent";
    UnansweredSend::Send act = words(QStringLiteral("the probe"));
    act.parts = {{QStringLiteral("the text"), QStringLiteral("the text to driver 12")},
                 {QStringLiteral("the move"), QStringLiteral("the move of driver 12")}};
    auto record = std::make_unique<UnansweredSend>();
    record->send(act, [&](UnansweredSend::Act &a) {
        a.part(0, [&] { return message(12, QStringLiteral("Go to the depot")); });
        record.reset(); // the window goes before its second part
        return CommandAnswer{};
    });
    ASSERT_EQ(onFile().size(), 1) << "cut between its requests";
    unanswered::ForgetThisRun();
    const std::vector<unanswered::Entry> left = unanswered::LeftFromBefore();
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].parts.size(), 2u);
    EXPECT_EQ(left[0].parts[0].state, unanswered::PartState::Answered);
    EXPECT_EQ(left[0].parts[1].state, unanswered::PartState::NotSent);
    unanswered::Settle(left[0].id);
}

// A change sent with no window's words around it (a road no window was
// written for) is on file all the same, its missing answer said in the
// request's own terms, and the very same request asked about before it goes
// again.
TEST_F(UnansweredSendTest, AChangeSentWithNoWindowsWordsIsOnFileAndSaidInTheRequestsOwnTerms)
{
    const corvane::test::WordlessSendsAllowed theseTerms;
    QStringList whileHeld;
    {
        const TimeOutWhenHeld timeOut(server);
        server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
        const QMetaObject::Connection heard = QObject::connect(&server, &devserver::DevServer::requestHeld, &server,
                                                               [&] { whileHeld = onFile(); });
        const CommandAnswer a = message(12, QStringLiteral("Call base"));
        QObject::disconnect(heard);
        server.releaseHeld();
        EXPECT_FALSE(a.answered);
    }
    EXPECT_EQ(whileHeld, QStringList{QStringLiteral("the request \"sendmessage\" for driver 12")});
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{QStringLiteral("No answer came in time, so the request \"sendmessage\" for driver 12 may have gone "
                                         "through.\rIt is not sent again unless you say so.")});
    EXPECT_TRUE(onFile().isEmpty());
    dialogs().clear();
    const int before = sent();
    const CommandAnswer again = message(12, QStringLiteral("Call base"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
    EXPECT_FALSE(again.answered) << "not sent, nothing to say of it";
    EXPECT_EQ(sent(), before);
}

// A request that came round the door, written on the connection by hand,
// does not go, and the test that sent it is told: no road the console takes
// to the wire can leave a change unrecorded.
TEST_F(UnansweredSendTest, ARequestRoundTheDoorDoesNotGo)
{
    QStringList told;
    platform::WatchUnrecordedChanges([&](const QString &request, const QString &) { told << request; });
    zelp.InitXML();
    zelp.xml.document_element().append_child("sendmessage").append_attribute("driver").set_value("12");
    const bool answered = zelp.MessageZEL(QStringLiteral("brelvinmobile"), zelXML, zelXML, 5);
    platform::WatchUnrecordedChanges([](const QString &request, const QString &why) {
        ADD_FAILURE() << why.toStdString() << "\n" << request.toStdString();
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(sent(), 0) << "nothing on the wire";
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.constFirst().contains(QLatin1String("sendmessage"))) << told.constFirst().toStdString();
}

// A change that cannot be put on file (its folder replaced by a file or a
// link, a full disk, a disk that cannot sync it) does not go: nothing of it
// leaves the console, on the server's connection or to a web service, and
// its answer is a refusal saying why, in words, which the window shows as
// any refusal. Nothing is left on file to be said at the next start as
// maybe gone through; a read goes all the same, and what is sent once the
// file can be written goes.
TEST_F(UnansweredSendTest, AChangeThatCannotBePutOnFileDoesNotGo)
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
    const UnansweredSend::Send said = words(QStringLiteral("the message to driver 12"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A send on file first: the run's lock is held, as in a console that has sent before.
        UnansweredSend().send(said, [&] { return message(12, QStringLiteral("Call base")); });
        server.clearReceived();
        c.spoil();
        dialogs().clear();
        UnansweredSend record;
        const CommandAnswer answer = record.send(said, [&] { return message(12, QStringLiteral("Call base")); });
        const QString refusal = record.refusal();
        EXPECT_TRUE(refusal.startsWith(QLatin1String("It was not sent: "))) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QLatin1String(c.why))) << refusal.toStdString();
        EXPECT_TRUE(answer.answered && answer.refused());
        EXPECT_EQ(answer.reason, refusal);
        EXPECT_FALSE(record.stopped()) << "not said to have maybe gone through";
        EXPECT_EQ(sent(), 0) << "nothing on the wire";
        EXPECT_TRUE(dialogs().shown().empty()) << "the window says it: " << dialogs().shownTexts().join('|').toStdString();
        // The web services' posts pass the same door; with no window's
        // words, the refusal is said there.
        const platform::HttpReply posted = platform::HttpPost(QStringLiteral("http://127.0.0.1:9/update.php")).send();
        EXPECT_FALSE(posted.ok);
        EXPECT_FALSE(posted.unanswered);
        EXPECT_TRUE(posted.error.startsWith(QLatin1String("It was not sent: "))) << posted.error.toStdString();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{posted.error});
        EXPECT_TRUE(message(12, QStringLiteral("What is your position?"), true).accepted) << "a read goes";
        corvane::test::watchDisk(nullptr);
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_TRUE(left.filter(QStringLiteral(".json")).isEmpty()) << left.join(',').toStdString();
        QFile::remove(folder);
        QDir(folder + QStringLiteral("-elsewhere")).removeRecursively();
        unanswered::ForgetThisRun();
        EXPECT_TRUE(UnansweredSend().send(said, [&] { return message(12, QStringLiteral("Call base")); }).accepted)
            << "what is sent afterwards goes";
    }
}

// An act of several requests that cannot be put on file sends none of
// them: the first part's answer is the refusal, and the rest do not go.
// Once on file, a part that cannot be marked as going does not go (offered
// at the next start as never sent, it could go twice) and stays on file as
// never sent, while the part after it goes.
TEST_F(UnansweredSendTest, AnActNotOnFileSendsNoneOfItsPartsAndAPartNotMarkedAsGoingDoesNotGo)
{
    const auto fullDisk = [](bool full) {
        if (full)
            corvane::test::fillDisk();
        else
            corvane::test::watchDisk(nullptr);
    };
    UnansweredSend::Send act = words(QStringLiteral("the message to drivers 12 and 15"));
    act.parts = {{QStringLiteral("driver 12"), QStringLiteral("the text to driver 12")},
                 {QStringLiteral("driver 15"), QStringLiteral("the text to driver 15")}};
    const QLatin1String full("No space left on device).");
    // A send on file first: the run's lock is held, as in a console that has sent before.
    UnansweredSend().send(words(QStringLiteral("a message")), [&] { return message(3, QStringLiteral("Hello")); });
    server.clearReceived();
    {
        SCOPED_TRACE("the act not on file");
        fullDisk(true);
        UnansweredSend record;
        std::vector<CommandAnswer> parts;
        record.send(act, [&](UnansweredSend::Act &a) {
            for (const int driver : {12, 15})
                parts.push_back(a.part(parts.size(), [&] { return message(driver, QStringLiteral("Rain")); }));
            return parts.back();
        });
        fullDisk(false);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_TRUE(parts[0].refused() && parts[0].reason.endsWith(full)) << parts[0].reason.toStdString();
        EXPECT_FALSE(parts[1].answered) << "not sent";
        EXPECT_EQ(sent(), 0);
        EXPECT_TRUE(onFile().isEmpty());
    }
    {
        SCOPED_TRACE("a part that cannot be marked as going");
        act.parts.push_back({QStringLiteral("driver 17"), QStringLiteral("the text to driver 17")});
        QByteArray whileLastHeld;
        server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), QString());
        const QMetaObject::Connection heard = QObject::connect(&server, &devserver::DevServer::requestHeld, &server, [&] {
            for (const QString &name : QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files)) {
                QFile f(unanswered::Folder() + QLatin1Char('/') + name);
                if (f.open(QIODevice::ReadOnly))
                    whileLastHeld = f.readAll();
            }
            QTimer::singleShot(0, &server, [&] {
                server.releaseHeld();
                server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), QString());
            });
        });
        UnansweredSend record;
        std::vector<CommandAnswer> parts;
        record.send(act, [&](UnansweredSend::Act &a) {
            for (const int driver : {12, 15, 17}) {
                // The disk full as the second is to be marked as going.
                fullDisk(driver == 15);
                parts.push_back(a.part(parts.size(), [&] { return message(driver, QStringLiteral("Rain")); }));
                fullDisk(false);
            }
            return parts.back();
        });
        QObject::disconnect(heard);
        server.releaseHeld();
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_TRUE(parts[0].accepted);
        EXPECT_TRUE(parts[1].refused() && parts[1].reason.endsWith(full)) << parts[1].reason.toStdString();
        EXPECT_TRUE(parts[2].accepted) << "the next part is not held";
        EXPECT_EQ(sent(), 2);
        EXPECT_EQ(QJsonDocument::fromJson(whileLastHeld).object().value(QStringLiteral("parts"))[1][QStringLiteral("state")],
                  QStringLiteral("unsent"))
            << "on file as never sent: " << whileLastHeld.toStdString();
    }
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
}

// Whatever ends the console while a send waits (a logout's quit signal),
// nothing is said of its missing answer then, as there is nobody to answer
// it: it stays on file, to be said at the next start. The console runs in a
// process of its own (this test again), ended by the signal once it waits.
TEST_F(UnansweredSendTest, NoMissingAnswerIsSaidWhileTheConsoleEnds)
{
    if (qEnvironmentVariableIsSet(kEndedWhileWaiting)) {
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kEndedWhileWaiting));
        QWidget board;
        board.show();
        platform::EndOnQuitSignals([&board]() -> QWidget * { return &board; });
        server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
        QObject::connect(&server, &devserver::DevServer::requestHeld, &board, [] { SayTheChildConsoleWaits(); });
        UnansweredSend record;
        record.send(words(QStringLiteral("the message to driver 12")), [&] { return message(12, QStringLiteral("Call base")); });
        ASSERT_TRUE(platform::QuitRequested());
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(onFile(), QStringList{QStringLiteral("the message to driver 12")});
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString place = root.path() + QStringLiteral("/place");
    ASSERT_TRUE(QDir().mkpath(place));
    QProcess console;
    ASSERT_TRUE(StartThisTestAsAConsole(console, root.path(), {{QLatin1String(kEndedWhileWaiting), place}}));
    QByteArray output;
    ASSERT_TRUE(WaitUntilTheChildWaits(console, output)) << output.toStdString();
    ::kill(pid_t(console.processId()), SIGTERM);
    const bool ended = console.waitForFinished(120000);
    if (!ended)
        console.kill();
    output += console.readAll();
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(console.exitCode(), 0) << output.toStdString();
    EXPECT_NE(output.indexOf("[  PASSED  ] 1 test"), -1) << output.toStdString();
    EXPECT_EQ(LeftOnFile(place).size(), 1) << LeftOnFile(place).join(u',').toStdString();
}
