// What a console left unanswered, as the next start finds it: looked up only
// against the server it was sent to (however its address is spelt), taken
// only from a console that no longer runs, said once and settled only after
// the despatcher has answered it, and what cannot be read said and kept.
#include "jobs/ShownFields.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"
#include "link/UnansweredWords.h"
#include "link/TFZELP.h"
#include "platform/BoxText.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "support/ChildConsole.h"
#include "support/DiskCalls.h"
#include "support/NameLookups.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <QMessageBox>

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

using corvane::test::dialogs;

namespace {

// Set in the console's process of the tests that kill one: the place of the
// private folder it shares with the test.
constexpr char kSharedPlace[] = "CORVANE_TEST_SHARED_PLACE";

class UnansweredJournal : public ::testing::Test {
protected:
    void SetUp() override { FZELP = &zelp; }
    void TearDown() override
    {
        unanswered::RegisterLookUp(QStringLiteral("probe"), nullptr);
        unanswered::RegisterPartSender(QStringLiteral("probe-part"), nullptr);
        FZELP = nullptr;
    }

    static QString fileOf(const QString &id) { return unanswered::Folder() + QLatin1Char('/') + id + QStringLiteral(".json"); }
    // The entries on file, by name.
    static QStringList onFile()
    {
        return QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }
    // An entry as another console wrote it, named for run.
    static QString plant(const QString &run, const QByteArray &content)
    {
        static int n = 0;
        const QString id = QStringLiteral("00000000000001-%1-%2").arg(run).arg(++n);
        QDir().mkpath(unanswered::Folder());
        QFile f(fileOf(id));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return id;
    }
    static QByteArray entry(const QString &what, const QString &server = QString())
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("kind"), QStringLiteral("")},
                                         {QStringLiteral("what"), what},
                                         {QStringLiteral("happened"), QStringLiteral("gone through")},
                                         {QStringLiteral("server"), server}})
            .toJson();
    }
    static QString said(const QString &what)
    {
        return QStringLiteral("When the console last ended, no answer had come for %1, so it may have gone through.").arg(what);
    }
    // A start of the console: what it says.
    static QStringList start()
    {
        unanswered::ForgetThisRun();
        dialogs().clear();
        unanswered::SayLeftFromBefore();
        return dialogs().shownTexts();
    }
    // This test's private folder, as a console of its own is told it.
    static QString sharedPlace() { return QFileInfo(platform::PrivateFolder::path()).absolutePath(); }

    TFZELP zelp;
};

}

TEST_F(UnansweredJournal, AnEntryIsLookedUpAndSettledOnlyAtAStartAgainstTheServerItWasSentTo)
{
    QStringList lookedUp;
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &e) -> std::optional<QString> {
        lookedUp << e.server;
        return QStringLiteral("looked up");
    });
    const struct {
        const char *name;
        QString writtenOn;
        QString startedOn;
        bool same;
    } cases[] = {
        {"another site", QStringLiteral("Site-A"), QStringLiteral("site-b"), false},
        {"another request port of the site", QStringLiteral("site-a"), QStringLiteral("site-a:8991"), false},
        {"the site, its name in other letters", QStringLiteral("Site-A"), QStringLiteral("site-a"), true},
        {"this machine by name and by address", QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), true},
        {"this machine in IPv6 and in IPv4", QStringLiteral("::1"), QStringLiteral("localhost"), true},
        {"an address in both forms", QStringLiteral("::ffff:10.1.2.3"), QStringLiteral("10.1.2.3"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lookedUp.clear();
        zelp.setServer(c.writtenOn, 8990);
        const QString id = unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone"));
        ASSERT_FALSE(id.isEmpty());
        const QStringList at = c.startedOn.split(QLatin1Char(':'));
        zelp.setServer(at.size() == 2 ? at[0] : c.startedOn, at.size() == 2 ? quint16(at[1].toUInt()) : 8990);
        if (!c.same) {
            EXPECT_TRUE(start().isEmpty());
            EXPECT_TRUE(lookedUp.isEmpty());
            EXPECT_TRUE(QFile::exists(fileOf(id))) << "left for a console of its server";
            zelp.setServer(c.writtenOn, 8990);
        }
        EXPECT_EQ(start(), QStringList{QStringLiteral("looked up")});
        EXPECT_EQ(lookedUp.size(), 1);
        EXPECT_TRUE(onFile().isEmpty()) << "settled: " << onFile().join(',').toStdString();
    }
}

// Written before entries kept their server: looked up by whichever console
// starts, as then.
TEST_F(UnansweredJournal, AnEntryWithNoServerRecordedIsLookedUpAtAnyStart)
{
    const QString id = plant(QStringLiteral("rended"), entry(QStringLiteral("the probe")));
    zelp.setServer(QStringLiteral("site-b"), 8990);
    EXPECT_EQ(start(), QStringList{said(QStringLiteral("the probe"))});
    EXPECT_TRUE(onFile().isEmpty());
}

// Whether the console that wrote an entry still runs is told by the lock it
// holds while it runs, never by a process number alone: a number may belong
// to any process after a restart.
TEST_F(UnansweredJournal, OnlyTheEntriesOfAConsoleThatNoLongerRunsAreTaken)
{
    // A console still running holds its lock.
    const QString live = QStringLiteral("r00000000000000aa");
    QDir().mkpath(unanswered::Folder());
    const QByteArray lockName = QFile::encodeName(unanswered::Folder() + QLatin1Char('/') + live + QStringLiteral(".lock"));
    const int lock = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    plant(live, entry(QStringLiteral("the running console's message")));
    // One that ended left its lock behind, unheld.
    const QString ended = QStringLiteral("r00000000000000bb");
    QFile endedLock(unanswered::Folder() + QLatin1Char('/') + ended + QStringLiteral(".lock"));
    ASSERT_TRUE(endedLock.open(QIODevice::WriteOnly));
    endedLock.close();
    plant(ended, entry(QStringLiteral("the ended console's message")));
    // Named by process number, as before locks: number 1 is no console.
    plant(QStringLiteral("1"), entry(QStringLiteral("the older console's message")));

    EXPECT_EQ(start(), QStringList{said(QStringLiteral("the older console's message")) + QStringLiteral("\r\r")
                                   + said(QStringLiteral("the ended console's message"))});
    EXPECT_EQ(onFile().size(), 1) << "the running console's";
    EXPECT_FALSE(endedLock.exists()) << "the ended console's lock goes with its entries";
    EXPECT_TRUE(start().isEmpty()) << "still running";
    ::close(lock);
    EXPECT_EQ(start(), QStringList{said(QStringLiteral("the running console's message"))}) << "once it ended";
    EXPECT_TRUE(onFile().isEmpty());
}

// A console that took an entry at its start owns it until it ends: a second
// console started meanwhile does not say it too, and once the first is
// killed (before it could say it) the next start does. The first console
// runs in a process of its own (this test again).
TEST_F(UnansweredJournal, AnEntryTakenByARunningConsoleIsSaidByNoOtherUntilItIsKilled)
{
    if (qEnvironmentVariableIsSet(kSharedPlace)) {
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kSharedPlace));
        ASSERT_EQ(unanswered::LeftFromBefore().size(), 1u);
        SayTheChildConsoleWaits();
        corvane::test::waitFor([] { return false; }, 60000);
        ADD_FAILURE() << "the console was to be killed while it held the entry";
        return;
    }
    plant(QStringLiteral("rended"), entry(QStringLiteral("the probe")));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess console;
    ASSERT_TRUE(StartThisTestAsAConsole(console, root.path(), {{QLatin1String(kSharedPlace), sharedPlace()}}));
    QByteArray output;
    ASSERT_TRUE(WaitUntilTheChildWaits(console, output)) << output.toStdString();
    EXPECT_TRUE(start().isEmpty()) << "taken by the console still running";
    EXPECT_EQ(onFile().size(), 1);
    console.kill();
    ASSERT_TRUE(console.waitForFinished());
    EXPECT_EQ(start(), QStringList{said(QStringLiteral("the probe"))});
    EXPECT_TRUE(onFile().isEmpty());
}

// The message is the despatcher's to answer: an entry is settled once he
// has, never while it is up. A console killed with the message up says it
// again at the next start, in the same words, without asking the server
// again (a shift already put back is not put back twice). The console
// killed runs in a process of its own (this test again).
TEST_F(UnansweredJournal, AnEntryIsSettledOnlyOnceItsMessageIsAnswered)
{
    int lookUps = 0;
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &) -> std::optional<QString> {
        ++lookUps;
        return lookUps == 1 ? QStringLiteral("It went through: put back.") : QStringLiteral("Looked up again.");
    });
    if (qEnvironmentVariableIsSet(kSharedPlace)) {
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kSharedPlace));
        dialogs().whileOpen = [](const platform::DialogRecord &) {
            SayTheChildConsoleWaits();
            corvane::test::waitFor([] { return false; }, 60000);
        };
        unanswered::SayLeftFromBefore();
        ADD_FAILURE() << "the console was to be killed with its message up";
        return;
    }
    const QString id = unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone"));
    ASSERT_FALSE(id.isEmpty());
    unanswered::ForgetThisRun();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess console;
    ASSERT_TRUE(StartThisTestAsAConsole(console, root.path(), {{QLatin1String(kSharedPlace), sharedPlace()}}));
    QByteArray output;
    ASSERT_TRUE(WaitUntilTheChildWaits(console, output)) << output.toStdString();
    console.kill();
    ASSERT_TRUE(console.waitForFinished());
    EXPECT_EQ(onFile().size(), 1) << "not settled while its message was up";

    QStringList onFileWhileUp;
    unanswered::ForgetThisRun();
    dialogs().clear();
    dialogs().whileOpen = [&](const platform::DialogRecord &) { onFileWhileUp = onFile(); };
    unanswered::SayLeftFromBefore();
    dialogs().whileOpen = nullptr;
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("It went through: put back.")}) << "the words first said";
    EXPECT_EQ(lookUps, 0) << "not asked again";
    EXPECT_EQ(onFileWhileUp.size(), 1);
    EXPECT_TRUE(onFile().isEmpty()) << "answered";
}

// What a look-up cannot put in words is said as it was set down; what the
// server could not be asked about is said to be asked again, and is.
TEST_F(UnansweredJournal, AnEmptyMessageIsNeverShown)
{
    std::optional<QString> found = QString();
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &) { return found; });
    unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone through"));
    EXPECT_EQ(start(), QStringList{said(QStringLiteral("the probe"))});
    EXPECT_TRUE(onFile().isEmpty());

    found.reset();
    unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone through"));
    const QStringList unanswered = {said(QStringLiteral("the probe"))
                                    + QStringLiteral(" The server could not be asked what became of it: it is asked again "
                                                     "at the next start.")};
    EXPECT_EQ(start(), unanswered);
    EXPECT_EQ(start(), unanswered);
    found = QStringLiteral("It went through.");
    EXPECT_EQ(start(), QStringList{QStringLiteral("It went through.")});
    EXPECT_TRUE(onFile().isEmpty());
}

// An entry that cannot be read (a power cut while it was written by an older
// console, a file damaged or planted) is said in words, once, and kept where
// it can be looked at: never deleted unsaid. One larger than an entry may be
// is not even read, and one whose words are more than a message can show
// whole is not shown cut: both are kept as they are.
TEST_F(UnansweredJournal, WhatCannotBeReadIsSaidOnceAndKeptAside)
{
    QByteArray tooLarge = entry(QStringLiteral("the message"));
    tooLarge.insert(1, "\"padding\":\"" + QByteArray(unanswered::EntryLimit, 'p') + "\",");
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short", QByteArrayLiteral("{\"kind\":\"\",\"what\":\"the mes")},
        {"a list", QByteArrayLiteral("[1,2]")},
        {"no words", QByteArrayLiteral("{\"kind\":\"\"}")},
        {"larger than an entry may be", tooLarge},
        {"words longer than a message shows", entry(QString(platform::BoxDetailsChars, u'w'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = plant(QStringLiteral("rended"), c.content);
        EXPECT_EQ(start(), QStringList{unanswered::UnreadableText(unanswered::AsideFolder())});
        EXPECT_TRUE(onFile().isEmpty());
        const QStringList aside = QDir(unanswered::AsideFolder()).entryList(QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(unanswered::AsideFolder() + QLatin1Char('/') + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.content) << "kept as it was";
        kept.remove();
        EXPECT_TRUE(start().isEmpty()) << "said once";
    }
}

// What one confirmation sent in several requests is one entry: the next
// start says which part went through, which was refused, which may have
// gone through and which were never sent, lists every field and part under
// Show Details, and sends those never sent only on a Yes (No is ready); as
// the window would, the rest wait once one of them gets no answer, and none
// goes that cannot be marked on file as going (it could go twice). Said
// once, whatever the answer.
TEST_F(UnansweredJournal, AnActIsSaidPartByPartAndWhatWasNeverSentGoesOnlyWhenAsked)
{
    using unanswered::PartState;
    const auto part = [](int book, PartState state, const QString &reason = QString()) {
        return unanswered::Part{QStringLiteral("job %1").arg(book), QStringLiteral("the SMS \"Due at 9\" for job %1").arg(book),
                                state, reason, QStringLiteral("probe-part"), {{QStringLiteral("book"), book}}};
    };
    unanswered::Entry act;
    act.what = QStringLiteral("the SMS to the customers");
    act.happened = QStringLiteral("gone through");
    act.fields = {{QStringLiteral("SMS Template"), QStringLiteral("Due at 9\nthank you")},
                  {QStringLiteral("Send time"), QStringLiteral("SMS will be sent ASAP")}};
    act.parts = {part(1, PartState::Answered), part(2, PartState::Refused, QStringLiteral("No such number")),
                 part(3, PartState::Sending), part(4, PartState::NotSent), part(5, PartState::NotSent),
                 part(6, PartState::NotSent)};
    const QString summary = QStringLiteral("When the console last ended, it was sending the SMS to the customers: job 1 "
                                           "went through; job 2 was refused; job 3 may have gone through; 3 were never "
                                           "sent (job 4, job 5, job 6).");
    const QString details = QStringLiteral("The SMS to the customers\n"
                                           "    SMS Template: Due at 9\n"
                                           "        thank you\n"
                                           "    Send time: SMS will be sent ASAP\n"
                                           "    The SMS \"Due at 9\" for job 1: went through\n"
                                           "    The SMS \"Due at 9\" for job 2: refused: No such number\n"
                                           "    The SMS \"Due at 9\" for job 3: may have gone through\n"
                                           "    The SMS \"Due at 9\" for job 4: never sent\n"
                                           "    The SMS \"Due at 9\" for job 5: never sent\n"
                                           "    The SMS \"Due at 9\" for job 6: never sent");
    const QString asked = QStringLiteral("Of the SMS to the customers, 3 were never sent: job 4, job 5, job 6.\rSend them now?");
    // The server takes job 4 and does not answer for job 5.
    std::vector<int> sent;
    unanswered::RegisterPartSender(QStringLiteral("probe-part"), [&](const unanswered::Part &p) {
        sent.push_back(p.request.value(QStringLiteral("book")).toInt());
        CommandAnswer a;
        a.answered = a.accepted = sent.size() == 1;
        return a;
    });
    const struct {
        const char *answer;
        platform::DialogAnswer given;
        std::vector<int> sent;
        QString told;
        platform::DialogIcon icon;
        bool fullDisk = false; // no part can be marked on file as going; the message ends with why
    } cases[] = {
        {"No, ready for Return", platform::DialogAnswer::No, {}, QString(), platform::DialogIcon::None},
        {"Yes", platform::DialogAnswer::Yes, {4, 5},
         QStringLiteral("Of the SMS to the customers, sent now: job 4 went through; job 5 may have gone through; job 6 "
                        "was never sent."),
         platform::DialogIcon::Warning},
        {"Yes, with the disk full", platform::DialogAnswer::Yes, {},
         QStringLiteral("Of the SMS to the customers, sent now: 3 were never sent (job 4, job 5, job 6).\rThose never "
                        "sent did not go: whatever the console sends is first put on file, to be kept until its answer "
                        "comes, and this could not be ("),
         platform::DialogIcon::Warning, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        sent.clear();
        ASSERT_FALSE(unanswered::Write(act).isEmpty());
        unanswered::ForgetThisRun();
        dialogs().clear();
        dialogs().queueAnswer(c.given);
        // Full once the run's lock is held, as the entry is taken.
        if (c.fullDisk)
            corvane::test::watchDisk([](const corvane::test::DiskCall &s) {
                return s.kind == corvane::test::DiskCall::Write && corvane::test::writtenFor(s.name).endsWith(QLatin1String(".json"))
                           ? ENOSPC
                           : 0;
            });
        unanswered::SayLeftFromBefore();
        corvane::test::watchDisk(nullptr);
        const std::vector<platform::DialogRecord> &shown = dialogs().shown();
        ASSERT_EQ(shown.size(), c.told.isEmpty() ? 2u : 3u) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(shown[0].text, summary);
        EXPECT_EQ(shown[0].details, details);
        EXPECT_EQ(shown[1].text, asked);
        EXPECT_EQ(shown[1].defaultButton, platform::DialogAnswer::No);
        EXPECT_EQ(sent, c.sent);
        if (!c.told.isEmpty()) {
            if (c.fullDisk)
                EXPECT_TRUE(shown[2].text.startsWith(c.told) && shown[2].text.endsWith(QLatin1String("No space left on device).")))
                    << shown[2].text.toStdString();
            else
                EXPECT_EQ(shown[2].text, c.told);
            EXPECT_EQ(shown[2].icon, c.icon) << "not all went";
        }
        EXPECT_TRUE(onFile().isEmpty()) << "said once: " << onFile().join(',').toStdString();
    }
}

// A part that hangs on an earlier part's answer (a booking's note on the
// job's number) is on file whole but for that answer: once the answer is
// known, from the window or from what the next start's look-up found, it is
// offered with No ready and goes made whole; while it is not, it is said as
// never sent and not offered. The box and its details say the earlier part
// as the look-up found it.
TEST_F(UnansweredJournal, APartThatHangsOnAnEarlierAnswerIsOfferedOnceThatAnswerIsKnown)
{
    using unanswered::PartState;
    std::optional<unanswered::Finding> found;
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &) { return found; });
    std::vector<QJsonObject> sent;
    unanswered::RegisterPartSender(QStringLiteral("probe-part"), [&](const unanswered::Part &p) {
        sent.push_back(p.request);
        CommandAnswer a;
        a.answered = a.accepted = true;
        return a;
    });
    const auto act = [](const QString &kind, PartState first, const QJsonObject &answer = {}) {
        unanswered::Entry e;
        e.kind = kind;
        e.what = QStringLiteral("the booking for ACME");
        e.happened = QStringLiteral("been booked");
        unanswered::Part note{QStringLiteral("the note"), QStringLiteral("the note \"Rear gate\" on the job booked"),
                              PartState::NotSent, QString(), QStringLiteral("probe-part"),
                              {{QStringLiteral("note"), QStringLiteral("Rear gate")}}};
        note.after = 0;
        e.parts = {{QStringLiteral("the booking"), e.what, first}, note};
        e.parts[0].answer = answer;
        return e;
    };
    const QJsonObject job{{QStringLiteral("book"), 10737}};
    const QJsonObject noteToTheJob{{QStringLiteral("note"), QStringLiteral("Rear gate")}, {QStringLiteral("book"), 10737}};
    const QString asked = QStringLiteral("Of the booking for ACME, the note was never sent.\rSend it now?");
    const struct {
        const char *name;
        unanswered::Entry entry;
        std::optional<unanswered::Finding> found;
        QString said;
        QString detail; // the booking's line in the details
        std::vector<QJsonObject> sent;
    } cases[] = {
        {"found booked at the next start", act(QStringLiteral("probe"), PartState::Sending),
         unanswered::Finding(QStringLiteral("It was booked: job 10737."), {},
                             {{0, PartState::Answered, QStringLiteral("booked: job 10737"), job}}),
         QStringLiteral("It was booked: job 10737. The note was never sent."),
         QStringLiteral("    The booking for ACME: booked: job 10737"), {noteToTheJob}},
        {"found not booked", act(QStringLiteral("probe"), PartState::Sending),
         unanswered::Finding(QStringLiteral("It was not booked."), {},
                             {{0, PartState::Sending, QStringLiteral("not booked")}}),
         QStringLiteral("It was not booked. The note was never sent."),
         QStringLiteral("    The booking for ACME: not booked"), {}},
        {"booked before the console ended", act(QString(), PartState::Answered, job), std::nullopt,
         QStringLiteral("When the console last ended, it was sending the booking for ACME: the booking went through; "
                        "the note was never sent."),
         QStringLiteral("    The booking for ACME: went through"), {noteToTheJob}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        found = c.found;
        ASSERT_FALSE(unanswered::Write(c.entry).isEmpty());
        unanswered::ForgetThisRun();
        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        unanswered::SayLeftFromBefore();
        const std::vector<platform::DialogRecord> &shown = dialogs().shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].text, c.said);
        EXPECT_TRUE(shown[0].details.split(u'\n').contains(c.detail)) << shown[0].details.toStdString();
        const bool offered = !c.sent.empty();
        ASSERT_EQ(shown.size(), offered ? 3u : 1u) << dialogs().shownTexts().join('|').toStdString();
        if (offered) {
            EXPECT_EQ(shown[1].text, asked);
            EXPECT_EQ(shown[1].defaultButton, platform::DialogAnswer::No);
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_TRUE(onFile().isEmpty()) << "said once";
    }
}

// Each field is said as typed, with what the server holds now beside it
// where its look-up read it; an entry as an older console wrote it (no
// fields) is said as before, with no details; in an entry of a later one,
// what this console cannot read of a field or a part is left out and an
// unknown state is taken for may have gone through (never sent again).
TEST_F(UnansweredJournal, FieldsAreSaidAsTypedWithWhatTheServerHoldsBesideThem)
{
    unanswered::RegisterLookUp(QStringLiteral("probe"), [](const unanswered::Entry &) -> std::optional<unanswered::Finding> {
        return unanswered::Finding(QStringLiteral("The device does not hold it."),
                                   {{QStringLiteral("Name"), QStringLiteral("Day van")},
                                    {QStringLiteral("Number"), QStringLiteral("131")},
                                    {QStringLiteral("Status"), QString()}});
    });
    unanswered::Entry act;
    act.kind = QStringLiteral("probe");
    act.what = QStringLiteral("the change to the device U-A106");
    act.happened = QStringLiteral("gone through");
    act.fields = {{QStringLiteral("Device"), QStringLiteral("U-A106")}, {QStringLiteral("Number"), QStringLiteral("131")},
                  {QStringLiteral("Name"), QStringLiteral("Night van")}, {QStringLiteral("Status"), QStringLiteral("confirmed")}};
    ASSERT_FALSE(unanswered::Write(act).isEmpty());
    ASSERT_EQ(start(), QStringList{QStringLiteral("The device does not hold it.")});
    EXPECT_EQ(dialogs().shown().front().details,
              QStringLiteral("The change to the device U-A106\n"
                             "    Device: U-A106\n"
                             "    Number: 131  (on the server now: the same)\n"
                             "    Name: Night van  (on the server now: Day van)\n"
                             "    Status: confirmed  (on the server now: nothing)"));

    plant(QStringLiteral("rended"), entry(QStringLiteral("the older probe")));
    ASSERT_EQ(start(), QStringList{said(QStringLiteral("the older probe"))});
    EXPECT_TRUE(dialogs().shown().front().details.isEmpty()) << "said as before";

    plant(QStringLiteral("rended"),
          QJsonDocument(QJsonObject{
                            {QStringLiteral("kind"), QString()},
                            {QStringLiteral("what"), QStringLiteral("the later probe")},
                            {QStringLiteral("happened"), QStringLiteral("gone through")},
                            {QStringLiteral("fields"), QJsonArray{QJsonArray{QStringLiteral("Driver"), QStringLiteral("12")},
                                                                 QJsonArray{QStringLiteral("no value")}, 7}},
                            {QStringLiteral("parts"),
                             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("the text")},
                                                    {QStringLiteral("what"), QStringLiteral("the text to driver 12")},
                                                    {QStringLiteral("state"), QStringLiteral("queued")},
                                                    {QStringLiteral("kind"), QStringLiteral("probe-part")}},
                                        QJsonObject{{QStringLiteral("state"), QStringLiteral("unsent")}}}}})
              .toJson());
    unanswered::RegisterPartSender(QStringLiteral("probe-part"), [](const unanswered::Part &) {
        ADD_FAILURE() << "a part that may have gone is never sent again";
        return CommandAnswer{};
    });
    ASSERT_EQ(start(), QStringList{QStringLiteral("When the console last ended, it was sending the later probe: the text "
                                                  "may have gone through.")});
    EXPECT_EQ(dialogs().shown().front().details,
              QStringLiteral("The later probe\n    Driver: 12\n    The text to driver 12: may have gone through"));
    EXPECT_TRUE(onFile().isEmpty());
}

// An act is kept whole, its fields and parts within the bound of an entry
// (one larger is not written, so its send does not go), and a long one is
// said with its details, every part named, in a pane bounded as every box's
// is: what the pane lays out at once, and how much more there was.
TEST_F(UnansweredJournal, AnActIsKeptWithinTheBoundOfAnEntryAndSaidWithinTheBoundOfABox)
{
    unanswered::Entry act;
    act.what = QStringLiteral("the 600 SMS to the customers of the manifest");
    act.happened = QStringLiteral("gone through");
    const QString text(100, u't');
    for (int book = 1; book <= 600; ++book)
        act.parts.push_back({QStringLiteral("job %1").arg(book), QStringLiteral("the SMS \"%1\" for job %2").arg(text).arg(book)});
    ASSERT_FALSE(unanswered::Write(act).isEmpty());
    ASSERT_EQ(start().size(), 1);
    const platform::DialogRecord &said = dialogs().shown().front();
    EXPECT_TRUE(said.details.endsWith(QStringLiteral("for job 600: never sent"))) << "every part named";
    ASSERT_GT(said.details.size(), platform::BoxDetailsChars);
    const QString pane = platform::Dialogs::makeMessageBox(said)->detailedText();
    EXPECT_EQ(pane, platform::BoxDetailsText(said.details));
    EXPECT_TRUE(pane.startsWith(QStringLiteral("The 600 SMS to the customers of the manifest\n"))) << pane.left(80).toStdString();
    EXPECT_TRUE(pane.endsWith(QStringLiteral("more characters are not shown)")));
    EXPECT_TRUE(onFile().isEmpty()) << "said once";

    act.fields = {{QStringLiteral("Message"), QString(int(unanswered::EntryLimit), u'm')}};
    QString why;
    EXPECT_TRUE(unanswered::Write(act, &why).isEmpty());
    EXPECT_EQ(why, QStringLiteral("it is larger than the 1024 kB an entry may hold"));
    EXPECT_TRUE(onFile().isEmpty());
}

// A long act (a manifest of forty jobs) names its first parts in the box and
// how many more, so that its question's last line stays on the screen; the
// details list every part.
TEST(UnansweredWords, ALongListOfPartsIsCutInTheBoxAndWholeInTheDetails)
{
    unanswered::Entry act;
    act.what = QStringLiteral("the 40 SMS");
    for (int book = 1; book <= 40; ++book)
        act.parts.push_back({QStringLiteral("job %1").arg(book), QStringLiteral("the SMS for job %1").arg(book),
                             book == 1 ? unanswered::PartState::Answered : unanswered::PartState::NotSent,
                             QString(), QStringLiteral("probe-part")});
    EXPECT_EQ(unanswered::PartStatesText(act.parts),
              QStringLiteral("job 1 went through; 39 were never sent (job 2, job 3, job 4, job 5, job 6, job 7, job 8, "
                             "job 9 and 31 more)"));
    const QString asked = unanswered::SendNeverSentText(act, unanswered::NeverSent(act));
    EXPECT_TRUE(asked.endsWith(QStringLiteral("job 9 and 31 more.\rSend them now?"))) << asked.toStdString();
    EXPECT_FALSE(platform::BoxTextCut(asked));
    EXPECT_TRUE(unanswered::DetailsText(act, {}).contains(QStringLiteral("    The SMS for job 40: never sent")));
}

// Whether an entry was sent to this console's server is told by what is
// known without asking a name server, which could hold the console up (and
// answers differently from machine to machine): the host as written, an
// address however spelt, "localhost", and the address each console's
// connection reached. The machine's own name, which a name server would
// answer with an address of this machine, is no address until a connection
// reached one; and no name is asked of a name server at all.
TEST(UnansweredJournalServers, AreComparedByWhatIsKnownWithoutANameServer)
{
    // Asked here, by the test alone: what a look-up would have made of it.
    // A machine named "localhost" is this machine by its name alone.
    const QString ownName = QHostInfo::localHostName();
    const bool ownIsLocalhost = ownName.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                                || ownName.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive);
    const QList<QHostAddress> named = QHostInfo::fromName(ownName).addresses();
    const QByteArray own = (ownName + QStringLiteral(":8990")).toLatin1();
    const QByteArray ownAddress =
        ((named.isEmpty() ? QStringLiteral("127.0.0.1") : named.front().toString()) + QStringLiteral(":8990")).toLatin1();
    const struct {
        const char *name;
        const char *a, *addressA, *b, *addressB;
        bool same;
    } cases[] = {
        {"the same name", "depot:8990", "", "DEPOT:8990", "", true},
        {"another port", "depot:8990", "10.1.2.3", "depot:8991", "10.1.2.3", false},
        {"names only, unknown addresses", "depot:8990", "", "depot.firm.example:8990", "", false},
        {"a name, and the address it reached", "depot:8990", "10.1.2.3", "10.1.2.3:8990", "", true},
        {"two names that reached one address", "depot:8990", "10.1.2.3", "despatch.firm.example:8990", "10.1.2.3", true},
        {"two names that reached two", "depot:8990", "10.1.2.3", "despatch.firm.example:8990", "10.9.9.9", false},
        {"an address in both forms", "::ffff:10.1.2.3:8990", "", "10.1.2.3:8990", "", true},
        {"an address in brackets", "[::1]:8990", "", "127.0.0.1:8990", "", true},
        {"localhost, wherever it is asked", "localhost:8990", "", "127.0.0.1:8990", "", true},
        {"localhost in IPv6", "localhost:8990", "", "::1:8990", "", true},
        {"localhost and another machine", "localhost:8990", "", "10.1.2.3:8990", "", false},
        {"written before servers were kept", "", "", "depot:8990", "", false},
        {"the machine's own name, and the address it names", own.constData(), "", ownAddress.constData(), "", ownIsLocalhost},
        {"the machine's own name, and the address it reached", own.constData(), "127.0.0.1", "127.0.0.1:8990", "", true},
    };
    const corvane::test::NameLookups lookups;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = QString::fromLatin1(c.a), b = QString::fromLatin1(c.b);
        const QString addressA = QString::fromLatin1(c.addressA), addressB = QString::fromLatin1(c.addressB);
        EXPECT_EQ(unanswered::SameServer(a, b, addressA, addressB), c.same);
        EXPECT_EQ(unanswered::SameServer(b, a, addressB, addressA), c.same) << "either way round";
    }
    EXPECT_TRUE(lookups.asked().isEmpty()) << "a name server was asked for " << lookups.asked().join(", ").toStdString();
}

// Whatever ends the console, what it has on file is on the disk: each entry
// is synced before it is named, and the folder is synced after every name it
// gains or loses (an entry written, taken, settled or put aside; the run's
// lock; the folder made), before the step counts as done. Seen as the calls
// to the disk themselves, as a kill cannot show a page cache lost.
TEST_F(UnansweredJournal, EveryChangeOnFileReachesTheDiskWithItsFolder)
{
    using corvane::test::DiskCall;
    std::vector<DiskCall> calls;
    corvane::test::watchDisk([&](const DiskCall &s) {
        calls.push_back(s);
        return 0;
    });
    unanswered::RegisterLookUp(QStringLiteral("probe"), [](const unanswered::Entry &) -> std::optional<QString> {
        return QStringLiteral("looked up");
    });
    const QString kept = unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone"));
    unanswered::Rewrite(kept, {{QStringLiteral("more"), 1}});
    unanswered::Settle(unanswered::Write(QString(), QStringLiteral("the answered one"), QStringLiteral("gone")));
    plant(QStringLiteral("rended"), "[1,2]");
    EXPECT_EQ(start().size(), 1) << "the next start: the probe taken and settled, what cannot be read put aside";
    corvane::test::watchDisk(nullptr);
    EXPECT_TRUE(onFile().isEmpty());

    const auto line = [](const DiskCall &s) {
        return QStringLiteral("%1 %2 in %3%4").arg(int(s.kind)).arg(s.name, s.folder, s.to.isEmpty() ? QString() : " to " + s.to);
    };
    QStringList all;
    for (const auto &s : calls)
        all << line(s);
    const std::string seen = all.join('\n').toStdString();
    QSet<DiskCall::Kind> kinds;
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto &s = calls[i];
        kinds.insert(s.kind);
        // The folders whose sync must come before the next change.
        QStringList owed;
        if (s.kind == DiskCall::Write) {
            // Synced, then named.
            ASSERT_LT(i + 2, calls.size()) << seen;
            EXPECT_EQ(line(calls[i + 1]), line({DiskCall::SyncFile, s.folder, s.name, {}})) << seen;
            EXPECT_EQ(calls[i + 2].kind, DiskCall::Rename) << seen;
            EXPECT_EQ(calls[i + 2].folder + '/' + calls[i + 2].name, s.folder + '/' + s.name) << seen;
            continue;
        }
        if (s.kind == DiskCall::SyncFile || s.kind == DiskCall::SyncFolder)
            continue;
        owed << s.folder;
        // Renamed into another folder (an entry put aside): named there too.
        if (s.kind == DiskCall::Rename)
            owed << s.to.section(QLatin1Char('/'), 0, -2);
        for (size_t j = i + 1; j < calls.size() && calls[j].kind == DiskCall::SyncFolder; ++j)
            owed.removeAll(calls[j].folder);
        EXPECT_TRUE(owed.isEmpty()) << line(s).toStdString() << " not followed by the sync of " << owed.join(',').toStdString()
                                    << "\n" << seen;
    }
    EXPECT_EQ(kinds, (QSet<DiskCall::Kind>{DiskCall::Write, DiskCall::SyncFile, DiskCall::Rename, DiskCall::Remove,
                                           DiskCall::MakeFolder, DiskCall::SyncFolder}))
        << seen;
}

// What a form shows is kept on file as the despatcher reads it, save a box
// that hides what is typed in it (a password): named, never read.
TEST(ShownFields, ABoxThatHidesWhatIsTypedIsNamedNeverRead)
{
    QWidget form;
    auto *rows = new QFormLayout(&form);
    auto *name = new QLineEdit(QStringLiteral("night"), &form);
    auto *password = new QLineEdit(QStringLiteral("owl2"), &form);
    password->setEchoMode(QLineEdit::Password);
    auto *empty = new QLineEdit(&form);
    empty->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    rows->addRow(QStringLiteral("&Username :"), name);
    rows->addRow(QStringLiteral("Password :"), password);
    rows->addRow(QStringLiteral("Again :"), empty);
    const unanswered::Fields fields = unanswered::FormFields(rows);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].value, QStringLiteral("night"));
    EXPECT_EQ(fields[1].label, QStringLiteral("Password"));
    EXPECT_EQ(fields[1].value, QStringLiteral("(not kept)"));
    EXPECT_EQ(fields[2].value, QString());
}
