// A durable folder of the private folder: every name it gains or loses is
// followed by the folder's own sync, every file written is synced before it
// is named, a step that fails leaves nothing half done, and a folder that is
// a link or no folder of the user's own is refused. The syncs are seen as
// the calls themselves, made in the system's place.
#include "platform/DurableFolder.h"
#include "platform/PrivateFolder.h"

#include "support/DiskCalls.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace platform;

namespace {

using corvane::test::DiskCall;

// A call as a line, for comparing and for failure messages: "Rename a.json
// in journal", a fresh file by the name it is written for, the folder by
// its last part.
QString LineOf(const DiskCall &s)
{
    static const char *const names[] = {"Write", "SyncFile", "SyncFolder", "Rename", "Remove", "MakeFolder"};
    const QString folder = s.folder.section(QLatin1Char('/'), -1);
    const QString name = corvane::test::writtenFor(s.name);
    return QString::fromLatin1(names[s.kind]) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name)
           + QStringLiteral(" in ") + folder;
}

class DurableFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        corvane::test::watchDisk([this](const DiskCall &s) {
            steps << LineOf(s);
            return failing && failing(s) ? failWith : 0;
        });
    }
    void TearDown() override
    {
        corvane::test::watchDisk(nullptr);
        QDir(base()).removeRecursively();
        QFile::remove(base());
    }
    static QString base() { return PrivateFolder::path() + QStringLiteral("/journal"); }
    static QStringList entries(const QString &dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QStringList steps;
    std::function<bool(const DiskCall &)> failing;
    int failWith = ENOSPC;
};

}

TEST_F(DurableFolderTest, EveryNameGainedOrLostIsFollowedByTheFolderSync)
{
    const QString tmp = PrivateFolder::path().section(QLatin1Char('/'), -1);
    DurableFolder folder = DurableFolder::inPrivateFolder(QStringLiteral("journal"));
    ASSERT_TRUE(folder.isOpen());
    DurableFolder aside;
    int lock = -1;
    const struct {
        const char *what;
        std::function<bool()> act;
        QStringList steps;
    } cases[] = {
        {"a folder made", [] { return DurableFolder::inPrivateFolder(QStringLiteral("journal")).isOpen(); }, {}},
        {"a file written", [&] { return folder.write(QStringLiteral("a.json"), "{}"); },
         {"Write a.json in journal", "SyncFile a.json in journal", "Rename a.json in journal", "SyncFolder in journal"}},
        {"a file written over", [&] { return folder.write(QStringLiteral("a.json"), "{\"x\":1}"); },
         {"Write a.json in journal", "SyncFile a.json in journal", "Rename a.json in journal", "SyncFolder in journal"}},
        {"a file renamed", [&] { return folder.rename(QStringLiteral("a.json"), QStringLiteral("b.json")); },
         {"Rename a.json in journal", "SyncFolder in journal"}},
        {"a folder made in it", [&] { return (aside = folder.folder(QStringLiteral("aside"))).isOpen(); },
         {"MakeFolder aside in journal", "SyncFolder in journal"}},
        {"a file moved to it", [&] { return folder.moveTo(QStringLiteral("b.json"), aside); },
         {"Rename b.json in journal", "SyncFolder in aside", "SyncFolder in journal"}},
        {"a file removed", [&] { return aside.remove(QStringLiteral("b.json")); },
         {"Remove b.json in aside", "SyncFolder in aside"}},
        {"a lock file held", [&] { return (lock = folder.holdLock(QStringLiteral("r1.lock"), "42\n")) >= 0; },
         {"Write r1.lock in journal", "SyncFile r1.lock in journal", "Rename r1.lock in journal", "SyncFolder in journal"}},
    };
    // The first making of the folder, above, was synced in the private folder.
    // (Made again, it is found: nothing is synced.)
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        steps.clear();
        ASSERT_TRUE(c.act());
        EXPECT_EQ(steps, c.steps) << steps.join(" | ").toStdString();
    }
    EXPECT_EQ(entries(base()), (QStringList{QStringLiteral("aside"), QStringLiteral("r1.lock")}));
    EXPECT_EQ(contents(base() + QStringLiteral("/r1.lock")), QByteArray("42\n"));
    EXPECT_EQ(folder.lockOf(QStringLiteral("r1.lock")), DurableFolder::Lock::Held);
    ::close(lock);
    EXPECT_EQ(folder.lockOf(QStringLiteral("r1.lock")), DurableFolder::Lock::Free);
    steps.clear();
    folder.removeFreeLock(QStringLiteral("r1.lock"));
    EXPECT_EQ(steps, (QStringList{"Remove r1.lock in journal", "SyncFolder in journal"}));
    EXPECT_EQ(folder.lockOf(QStringLiteral("r1.lock")), DurableFolder::Lock::Missing);

    // Made afresh, the private folder that names it is synced.
    QDir(base()).removeRecursively();
    steps.clear();
    ASSERT_TRUE(DurableFolder::inPrivateFolder(QStringLiteral("journal")).isOpen());
    EXPECT_EQ(steps, (QStringList{"MakeFolder journal in " + tmp, "SyncFolder in " + tmp}));
}

// A full disk or a failing one at any step: the write says so in words and
// leaves what was there as it was, with no fresh file beside it; a name that
// was made but whose folder could not be synced is not said to be written.
TEST_F(DurableFolderTest, AWriteThatFailsAtAnyStepSaysWhyAndLeavesNothingHalfDone)
{
    DurableFolder folder = DurableFolder::inPrivateFolder(QStringLiteral("journal"));
    ASSERT_TRUE(folder.isOpen());
    ASSERT_TRUE(folder.write(QStringLiteral("a.json"), "before"));
    const struct {
        DiskCall::Kind kind;
        int error;
        QByteArray left; // what a.json holds afterwards
    } cases[] = {
        {DiskCall::Write, ENOSPC, "before"},
        {DiskCall::SyncFile, EIO, "before"},
        {DiskCall::Rename, ENOSPC, "before"},
        // Named already, but not known to last: said to have failed.
        {DiskCall::SyncFolder, EIO, "after"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        ASSERT_TRUE(folder.write(QStringLiteral("a.json"), "before"));
        failing = [&](const DiskCall &s) { return s.kind == c.kind; };
        failWith = c.error;
        QString why;
        EXPECT_FALSE(folder.write(QStringLiteral("a.json"), "after", &why));
        failing = nullptr;
        EXPECT_TRUE(why.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << why.toStdString();
        EXPECT_EQ(entries(base()), QStringList{QStringLiteral("a.json")}) << "no fresh file left";
        EXPECT_EQ(contents(base() + QStringLiteral("/a.json")), c.left);
    }
    failing = [](const DiskCall &s) { return s.kind == DiskCall::SyncFolder; };
    QString why;
    EXPECT_FALSE(folder.remove(QStringLiteral("a.json"), &why)) << "gone, but not known to stay gone";
    EXPECT_FALSE(why.isEmpty());
}

// The folder is opened through the private folder's handle, never a link
// put in its place; and what it holds is read only when it is a plain file
// of the user's own, no larger than asked.
TEST_F(DurableFolderTest, ALinkOrNoFolderIsRefusedAndAReadIsBounded)
{
    const QString elsewhere = PrivateFolder::path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct {
        const char *what;
        std::function<bool()> plant;
        const char *why;
    } refused[] = {
        {"a link to a folder", [&] { return QFile::link(elsewhere, base()); }, "is a link"},
        {"a plain file", [&] {
             QFile f(base());
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         }, "is not a folder"},
        {"a folder others may write in", [&] {
             return QDir().mkpath(base()) && ::chmod(QFile::encodeName(base()).constData(), 0777) == 0;
         }, "is not a folder of the user's own"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        for (const DurableFolder::Making making : {DurableFolder::Making::Make, DurableFolder::Making::Existing}) {
            QString why;
            EXPECT_FALSE(DurableFolder::inPrivateFolder(QStringLiteral("journal"), making, &why).isOpen());
            EXPECT_TRUE(why.endsWith(QLatin1String(c.why))) << why.toStdString();
        }
        QDir(base()).removeRecursively();
        QFile::remove(base());
    }
    QString why;
    EXPECT_FALSE(DurableFolder::inPrivateFolder(QStringLiteral("journal"), DurableFolder::Making::Existing, &why).isOpen());
    EXPECT_TRUE(why.isEmpty()) << "missing, not refused: " << why.toStdString();
    EXPECT_FALSE(QFile::exists(base())) << "asking made nothing";
    QDir(elsewhere).removeRecursively();

    DurableFolder folder = DurableFolder::inPrivateFolder(QStringLiteral("journal"));
    ASSERT_TRUE(folder.isOpen());
    ASSERT_TRUE(folder.write(QStringLiteral("ten"), "0123456789"));
    ASSERT_TRUE(QFile::link(base() + QStringLiteral("/ten"), base() + QStringLiteral("/link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(base() + QStringLiteral("/pipe")).constData(), 0600), 0);
    const struct {
        const char *name;
        qint64 limit;
        DurableFolder::Read read;
        QByteArray data;
    } reads[] = {
        {"ten", 10, DurableFolder::Read::Whole, "0123456789"},
        {"ten", 9, DurableFolder::Read::TooLarge, ""},
        {"link", 100, DurableFolder::Read::Refused, ""},
        {"pipe", 100, DurableFolder::Read::Refused, ""},
        {"none", 100, DurableFolder::Read::Missing, ""},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(std::string(r.name) + " within " + std::to_string(r.limit));
        QByteArray data("stale");
        EXPECT_EQ(folder.read(QString::fromLatin1(r.name), r.limit, &data), r.read);
        EXPECT_EQ(data, r.data);
    }
    // What is no folder is listed, to be read and refused; hidden names are not.
    EXPECT_EQ(folder.names(QString()), (QStringList{"link", "pipe", "ten"}));
}
