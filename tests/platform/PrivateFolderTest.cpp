#include "platform/PrivateFolder.h"
#include "platform/Shell.h"
#include "platform/WebPage.h"
#include "platform/Workbook.h"

#include "support/ScopedEnv.h"
#include "support/ScriptProgram.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>

using namespace platform;
using corvane::test::dialogs;
using corvane::test::ScopedEnv;
using corvane::test::waitFor;
using corvane::test::WriteScript;

namespace {

constexpr unsigned Me = 1000;
constexpr unsigned Other = 65534;

// The permission bits of path itself, a link not followed.
int ModeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool Put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Only the superuser can give a file away; elsewhere the cases that need
// another user's file are left out.
bool CanGiveAway() { return ::geteuid() == 0; }

// path (a link itself, not what it leads to) made another user's.
bool GiveAway(const QString &path)
{
    return CanGiveAway() && ::lchown(QFile::encodeName(path).constData(), Other, Other) == 0;
}

QStringList Entries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

TEST(PrivateFolderRules, FoldersAndEntriesAreJudgedByTypeOwnerAndWhoMayWrite)
{
    using PrivateFolder::Found;
    using PrivateFolder::Trust;
    struct Case {
        const char *what;
        Found found;
        Trust folder;
        bool mayStay;
    };
    const Case cases[] = {
        {"a private folder", {S_IFDIR | 0700, Me, 2}, Trust::Own, true},
        {"a folder others may read", {S_IFDIR | 0755, Me, 2}, Trust::Own, true},
        {"a folder anybody may write in", {S_IFDIR | 0777, Me, 2}, Trust::OpenToOthers, false},
        {"a folder the group may write in", {S_IFDIR | 0770, Me, 2}, Trust::OpenToOthers, false},
        {"a sticky shared folder", {S_IFDIR | 01777, Me, 2}, Trust::OpenToOthers, false},
        {"another user's private folder", {S_IFDIR | 0700, Other, 2}, Trust::Foreign, false},
        {"another user's open folder", {S_IFDIR | 0777, Other, 2}, Trust::Foreign, false},
        {"a link of the user's own", {S_IFLNK | 0777, Me, 1}, Trust::Link, false},
        {"another user's link", {S_IFLNK | 0777, Other, 1}, Trust::Link, false},
        {"a file of the user's own", {S_IFREG | 0600, Me, 1}, Trust::NotFolder, true},
        {"a file others may read", {S_IFREG | 0644, Me, 1}, Trust::NotFolder, true},
        {"a file others may write", {S_IFREG | 0666, Me, 1}, Trust::NotFolder, false},
        {"a file with a second name", {S_IFREG | 0600, Me, 2}, Trust::NotFolder, false},
        {"another user's file", {S_IFREG | 0600, Other, 1}, Trust::NotFolder, false},
        {"a pipe of the user's own", {S_IFIFO | 0600, Me, 1}, Trust::NotFolder, false},
        {"a socket of the user's own", {S_IFSOCK | 0600, Me, 1}, Trust::NotFolder, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PrivateFolder::JudgeFolder(c.found, Me), c.folder) << c.what;
        EXPECT_EQ(PrivateFolder::MayStay(c.found, Me), c.mayStay) << c.what;
    }
}

// Each test in a place of its own, with a shared temporary folder of its own
// for any fallback; the run's place comes back after it.
class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(place.isValid() && elsewhere.isValid() && shared.isValid());
        m_runPlace = QFileInfo(PrivateFolder::path()).path();
    }
    void TearDown() override { PrivateFolder::setPlace(m_runPlace); }

    QString wanted() const { return place.filePath(QStringLiteral("tmp")); }

    QTemporaryDir place;
    QTemporaryDir elsewhere;
    QTemporaryDir shared;
    ScopedEnv tmpdir{"TMPDIR", shared.path()};

private:
    QString m_runPlace;
};

TEST_F(PrivateFolderTest, IsTheUsersAloneAndLastsBetweenRuns)
{
    PrivateFolder::setPlace(place.path());
    ASSERT_EQ(PrivateFolder::path(), wanted());
    EXPECT_EQ(ModeOf(wanted()), 0700);
    EXPECT_EQ(Shell::folder(Shell::Folder::Temp), wanted()) << "every writer's temporary folder";
    const QString book = Shell::tempFileName(QStringLiteral("Allocated Work "), QStringLiteral("xlsx"));
    EXPECT_EQ(QFileInfo(book).path(), wanted());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith(QStringLiteral("Allocated Work ")));
    EXPECT_EQ(ModeOf(book), 0600) << "made for its writer alone";
    EXPECT_NE(Shell::tempFileName(QStringLiteral("Allocated Work "), QStringLiteral("xlsx")), book);
    ASSERT_TRUE(PrivateFolder::writeFile(book, "saved"));

    // The next run finds the folder and what was saved in it; a folder left
    // readable by others is made private again.
    ASSERT_EQ(::chmod(QFile::encodeName(wanted()).constData(), 0755), 0);
    PrivateFolder::setPlace(place.path());
    EXPECT_EQ(PrivateFolder::path(), wanted());
    EXPECT_EQ(ModeOf(wanted()), 0700);
    EXPECT_EQ(Contents(book), "saved");
    EXPECT_TRUE(Entries(shared.path()).isEmpty()) << "no fallback was needed";
}

// The files the console wrote more than a day before (working copies
// programs showed, replies) go when the folder is next opened, while they are
// as it wrote them, and so do the folders it made that hold only what its
// helpers wrote there. What a program saved there (a spreadsheet's Save As
// offers the folder of the working copy it shows), a working copy changed in
// place or replaced, any other folder, and one of the console's holding
// anything else stay: they are the despatcher's.
TEST_F(PrivateFolderTest, OnlyWhatTheConsoleWroteAndIsStillAsWrittenGoesADayLater)
{
    PrivateFolder::setPlace(place.path());
    const QDir folder(PrivateFolder::path());
    const auto writtenAgo = [](const QString &path, int hours) {
        const timespec when[2] = {{std::time(nullptr) - hours * 3600, 0}, {std::time(nullptr) - hours * 3600, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const auto workingCopy = [](const QString &name) {
        const QString path = Shell::savedFileName(name);
        return PrivateFolder::writeFile(path, "PK as exported") && PrivateFolder::makeWorkingCopy(path) ? path : QString();
    };
    const auto mode = [](const QString &p, int m) { return ::chmod(QFile::encodeName(p).constData(), mode_t(m)) == 0; };
    // A scan's folder as a console ended mid-scan leaves it: the page its
    // helper was writing, and maybe a file of other; all of it long written.
    const auto consoleFolder = [&](const QString &other) {
        const QString path = PrivateFolder::newFolder(QStringLiteral("scan-"), {QStringLiteral("page.pnm")});
        QStringList files{QStringLiteral("page.pnm")};
        if (!other.isEmpty())
            files << other;
        for (const QString &name : files)
            if (path.isEmpty() || !Put(path + QLatin1Char('/') + name, "P6 half") || !writtenAgo(path + QLatin1Char('/') + name, 48))
                return QString();
        return path;
    };
    struct Case {
        const char *what;
        std::function<QString()> make; // the entry made, empty when it could not be
        int hoursAgo;
        bool stays;
    };
    const Case cases[] = {
        {"a working copy", [&] { return workingCopy(QStringLiteral("Allocated Work.xlsx")); }, 25, false},
        {"a working copy of today", [&] { return workingCopy(QStringLiteral("Allocated Work.xlsx")); }, 23, true},
        {"a reply saved as a file",
         [] {
             const QString path = Shell::tempFileName(QStringLiteral("zelp"), QStringLiteral("bin"));
             return PrivateFolder::writeFile(path, "reply") ? path : QString();
         },
         24 * 30, false},
        {"an attachment whose name holds a line break",
         [&] { return workingCopy(QStringLiteral("Job 1001 POD\n2 100%.pdf")); }, 25, false},
        {"a working copy changed in place",
         [&] {
             const QString path = workingCopy(QStringLiteral("Jobs In Despatch.xlsx"));
             return mode(path, 0600) && Put(path, "PK as the despatcher left it") && mode(path, 0400) ? path : QString();
         },
         25, true},
        {"a working copy a program replaced",
         [&] {
             const QString path = workingCopy(QStringLiteral("Driver Devices.xlsx"));
             const QString saved = folder.filePath(QStringLiteral("lu12345.tmp"));
             return Put(saved, "PK saved by a program")
                            && ::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData()) == 0
                        ? path
                        : QString();
         },
         25, true},
        {"a file a program saved there",
         [&] {
             const QString path = folder.filePath(QStringLiteral("Allocated Work - checked by Ann.xlsx"));
             return Put(path, "PK checked") ? path : QString();
         },
         25, true},
        {"a folder a program made there",
         [&] {
             const QString path = folder.filePath(QStringLiteral("rates"));
             const QString inside = path + QStringLiteral("/rates.txt");
             return QDir().mkdir(path) && Put(inside, "4.50") && writtenAgo(inside, 25) ? path : QString();
         },
         25, true},
        {"a folder the console made, holding the page its helper wrote", [&] { return consoleFolder({}); }, 48, false},
        {"a folder the console made, holding the page and a file of the despatcher's",
         [&] { return consoleFolder(QStringLiteral("pod.pdf")); }, 48, true},
        {"a folder the console made, holding a folder",
         [&] {
             const QString path = consoleFolder({});
             return !path.isEmpty() && QDir().mkdir(path + QStringLiteral("/kept")) ? path : QString();
         },
         48, true},
        {"a folder named as a scan's that the console did not make",
         [&] {
             const QString path = folder.filePath(QStringLiteral("scan-Ab12Cd"));
             const QString page = path + QStringLiteral("/page.pnm");
             return QDir().mkdir(path) && Put(page, "P6") && writtenAgo(page, 48) ? path : QString();
         },
         48, true},
        {"a writer's fresh file left half written",
         [&] {
             const QString path = folder.filePath(QStringLiteral(".part-0123456789ab.xlsx"));
             return Put(path, "PK half") ? path : QString();
         },
         25, false},
    };
    QStringList staying{QStringLiteral(".made")};
    QString young;
    for (const Case &c : cases) {
        const QString path = c.make();
        ASSERT_FALSE(path.isEmpty()) << c.what;
        ASSERT_TRUE(writtenAgo(path, c.hoursAgo)) << c.what;
        if (c.stays)
            staying << QFileInfo(path).fileName();
        if (c.hoursAgo < 24)
            young = path;
    }
    staying.sort();

    PrivateFolder::setPlace(place.path());
    EXPECT_EQ(PrivateFolder::path(), wanted());
    EXPECT_EQ(Entries(wanted()), staying);
    EXPECT_EQ(Contents(folder.filePath(QStringLiteral("rates/rates.txt"))), "4.50");

    // A day on, the working copy that was young goes too; what stayed as
    // the despatcher's stays.
    staying.removeOne(QFileInfo(young).fileName());
    for (const QString &name : Entries(wanted()))
        ASSERT_TRUE(writtenAgo(folder.filePath(name), 25)) << name.toStdString();
    PrivateFolder::setPlace(place.path());
    EXPECT_EQ(PrivateFolder::path(), wanted());
    EXPECT_EQ(Entries(wanted()), staying);
}

// The folder left open to everybody, another user's link, file and folder
// planted in it: the next run closes it and keeps only what the user made.
TEST_F(PrivateFolderTest, AFolderOthersMayWriteInIsClosedAndEmptiedOfWhatIsNotTheUsers)
{
    const QString target = elsewhere.filePath(QStringLiteral("someone else's"));
    const QString mine = elsewhere.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(Put(target, "planted") && Put(mine, "mine"));
    ASSERT_TRUE(QDir().mkdir(wanted()));
    ASSERT_EQ(::chmod(QFile::encodeName(wanted()).constData(), 0777), 0);
    const QDir dir(wanted());

    struct Plant {
        const char *name;
        bool stays;
        bool foreign; // needs another user
        std::function<bool(const QString &)> make;
    };
    const Plant plants[] = {
        {"smile0.bmp", false, false, [&](const QString &p) { return QFile::link(target, p); }},
        {"smile2.bmp", false, true, [&](const QString &p) { return QFile::link(target, p) && GiveAway(p); }},
        {"smile1.bmp", false, true, [](const QString &p) { return Put(p, "BM planted") && GiveAway(p); }},
        {"faces", false, true,
         [](const QString &p) {
             return QDir().mkdir(p) && Put(p + QStringLiteral("/smile3.bmp"), "BM") && GiveAway(p + QStringLiteral("/smile3.bmp"))
                    && GiveAway(p);
         }},
        {"woxsignature5.gif", false, false,
         [](const QString &p) { return Put(p, "GIF89a") && ::chmod(QFile::encodeName(p).constData(), 0666) == 0; }},
        {"woxphoto6.jpg", false, false,
         [&](const QString &p) { return ::link(QFile::encodeName(mine).constData(), QFile::encodeName(p).constData()) == 0; }},
        {"Allocated Work 1.xlsx", true, false,
         [](const QString &p) { return Put(p, "saved") && ::chmod(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"scan-AbC123", true, false,
         [](const QString &p) { return QDir().mkdir(p) && ::chmod(QFile::encodeName(p).constData(), 0700) == 0; }},
    };
    QStringList staying;
    for (const Plant &p : plants) {
        if (p.foreign && !CanGiveAway())
            continue;
        ASSERT_TRUE(p.make(dir.filePath(QLatin1String(p.name)))) << p.name;
        if (p.stays)
            staying << QLatin1String(p.name);
    }
    staying.sort();

    PrivateFolder::setPlace(place.path());
    EXPECT_EQ(PrivateFolder::path(), wanted());
    EXPECT_EQ(ModeOf(wanted()), 0700);
    EXPECT_EQ(Entries(wanted()), staying);
    EXPECT_EQ(Contents(dir.filePath(QStringLiteral("Allocated Work 1.xlsx"))), "saved");
    EXPECT_EQ(Contents(target), "planted") << "a link's target is left alone";
    EXPECT_EQ(Contents(mine), "mine") << "only the second name goes";
}

// Any folder on the way that is a link, another user's or open to others
// refuses the folder; the run then works in a fallback of its own in the
// shared temporary folder, gone when the run lets go of it.
TEST_F(PrivateFolderTest, AFolderOnTheWayThatIsALinkOrNotTheUsersSendsTheRunToAFallbackItRemoves)
{
    const QString home = place.filePath(QStringLiteral("home"));
    const QString cacheOutside = place.filePath(QStringLiteral("cache"));
    const QString target = elsewhere.filePath(QStringLiteral("folder"));
    struct Case {
        const char *what;
        bool cacheInHome;
        bool needsOther;
        std::function<bool(const QString &cache)> plant;
        bool refused;
    };
    auto mk = [](const QString &p) { return QDir().mkpath(p); };
    auto mode = [](const QString &p, int m) { return ::chmod(QFile::encodeName(p).constData(), mode_t(m)) == 0; };
    const Case cases[] = {
        {"nothing planted", true, false, [&](const QString &c) { return mk(c); }, false},
        {"Corvane a link to another user's folder", true, false,
         [&](const QString &c) {
             return mk(c) && mk(target) && (!CanGiveAway() || GiveAway(target))
                    && QFile::link(target, c + QStringLiteral("/Corvane"));
         },
         true},
        {"the cache folder a link inside the home", true, false,
         [&](const QString &c) { return mk(home) && mk(target) && QFile::link(target, c); }, true},
        {"tmp a link to a folder of the user's own", true, false,
         [&](const QString &c) { return mk(c + QStringLiteral("/Corvane")) && mk(target) && QFile::link(target, c + QStringLiteral("/Corvane/tmp")); },
         true},
        {"Corvane open to others", true, false,
         [&](const QString &c) { return mk(c + QStringLiteral("/Corvane")) && mode(c + QStringLiteral("/Corvane"), 0777); }, true},
        {"Corvane another user's", true, true,
         [&](const QString &c) { return mk(c + QStringLiteral("/Corvane")) && GiveAway(c + QStringLiteral("/Corvane")); }, true},
        {"tmp another user's", true, true,
         [&](const QString &c) { return mk(c + QStringLiteral("/Corvane/tmp")) && GiveAway(c + QStringLiteral("/Corvane/tmp")); }, true},
        {"tmp a file", true, false,
         [&](const QString &c) { return mk(c + QStringLiteral("/Corvane")) && Put(c + QStringLiteral("/Corvane/tmp"), "x"); }, true},
        {"a cache outside the home", false, false, [&](const QString &c) { return mk(c); }, false},
        {"a cache outside the home, Corvane a link", false, false,
         [&](const QString &c) { return mk(c) && mk(target) && QFile::link(target, c + QStringLiteral("/Corvane")); }, true},
        {"a cache outside the home that is a link to another user's folder", false, false,
         [&](const QString &c) { return mk(target) && (!CanGiveAway() || GiveAway(target)) && QFile::link(target, c); }, true},
        {"a cache outside the home open to others", false, false, [&](const QString &c) { return mk(c) && mode(c, 0777); }, true},
        {"a cache outside the home, another user's", false, true, [&](const QString &c) { return mk(c) && GiveAway(c); }, true},
    };
    for (const Case &c : cases) {
        if (c.needsOther && !CanGiveAway())
            continue;
        QDir(home).removeRecursively();
        if (!QFile::remove(cacheOutside)) // a link, else a folder
            QDir(cacheOutside).removeRecursively();
        QDir(target).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home)) << c.what;
        const QString cache = c.cacheInHome ? home + QStringLiteral("/.cache") : cacheOutside;
        const ScopedEnv homeEnv("HOME", home);
        const ScopedEnv cacheEnv("XDG_CACHE_HOME", cache);
        ASSERT_TRUE(c.plant(cache)) << c.what;

        PrivateFolder::setPlace(QString());
        const QString used = PrivateFolder::path();
        ASSERT_TRUE(PrivateFolder::writeFile(used + QStringLiteral("/woxsignature5.gif"), "GIF89a")) << c.what;
        const PrivateFolder::Refused refused = PrivateFolder::refused();
        EXPECT_EQ(refused.why.isEmpty(), !c.refused) << c.what << ": " << refused.why.toStdString();
        if (!c.refused) {
            EXPECT_EQ(used, cache + QStringLiteral("/Corvane/tmp")) << c.what;
            EXPECT_TRUE(Entries(shared.path()).isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(QFileInfo(used).path(), shared.path()) << c.what;
        EXPECT_EQ(refused.wanted, cache + QStringLiteral("/Corvane/tmp")) << c.what;
        EXPECT_EQ(refused.fallback, used) << c.what;
        EXPECT_EQ(ModeOf(used), 0700) << c.what << ": a fresh folder of the user's own";
        EXPECT_TRUE(Entries(target).isEmpty()) << c.what << ": nothing written where the planted way leads";
        PrivateFolder::release();
        EXPECT_FALSE(QFileInfo::exists(used)) << c.what << ": the fallback goes with the run";
        EXPECT_TRUE(Entries(shared.path()).isEmpty()) << c.what;
    }
}

// A place whose folder is refused (its tmp a link), and a home of the
// test's own whose documents folder takes what a fallback must not lose.
class RefusedFolderTest : public PrivateFolderTest {
protected:
    void SetUp() override
    {
        PrivateFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(refusing) && QDir().mkpath(home));
        ASSERT_TRUE(QFile::link(elsewhere.path(), refusing + QStringLiteral("/tmp")));
        // The desktop's opener, as a program that opens the file or none.
        Shell::setOpener([this](const QUrl &url) {
            opened = url.toLocalFile();
            return opens;
        });
    }

    const QString refusing = place.filePath(QStringLiteral("refusing"));
    const QString home = place.filePath(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    ScopedEnv homeEnv{"HOME", home};
    // No user-dirs.dirs of the machine's user moves the documents folder.
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home + QStringLiteral("/.config")};
    QString opened; // the file the opener was last given
    bool opens = false;
};

// A fallback goes with its run, so a file saved for the despatcher and
// named to him moves to his documents folder before a program is given it,
// beside whatever is there and never over it. With no documents folder of
// his own to be had, it stays behind when the rest of the fallback goes, and
// he is told where it is and why, whether or not a program opened it.
TEST_F(RefusedFolderTest, AFileSavedForTheDespatcherOutlastsTheRun)
{
    const QByteArray book = "PK workbook";
    const QString toldFormat = QStringLiteral("The file was saved as %1 but no program opened it.");

    const QString name = QStringLiteral("Allocated Work 1.xlsx");
    const QString theirs = documents + QLatin1Char('/') + name;
    auto mk = [](const QString &p) { return QDir().mkpath(p); };
    struct Case {
        const char *what;
        std::function<bool()> plant;
        QStringList inDocuments; // afterwards, sorted
        QString keptAs;          // in the documents folder; empty: left in the fallback
        QString why;             // when left in the fallback
    };
    const Case cases[] = {
        {"a documents folder", [&] { return mk(documents); }, {name}, name, QString()},
        {"no documents folder yet", [] { return true; }, {name}, name, QString()},
        {"another file under its name",
         [&] { return mk(documents) && Put(theirs, "the despatcher's own"); },
         {QStringLiteral("Allocated Work 1 (2).xlsx"), name}, QStringLiteral("Allocated Work 1 (2).xlsx"), QString()},
        {"the same file under its name", [&] { return mk(documents) && Put(theirs, book); }, {name}, name, QString()},
        {"the documents folder a link", [&] { return QFile::link(elsewhere.path(), documents); }, {}, QString(),
         documents + QStringLiteral(" is a link")},
        {"the documents folder open to others",
         [&] { return mk(documents) && ::chmod(QFile::encodeName(documents).constData(), 0777) == 0; }, {}, QString(),
         QStringLiteral("others may write in ") + documents},
    };
    for (const Case &c : cases)
        for (const bool programOpens : {false, true}) {
            const std::string what = std::string(c.what) + (programOpens ? ", opened" : ", no program");
            QDir(home).removeRecursively();
            ASSERT_TRUE(mk(home) && c.plant()) << what;
            PrivateFolder::setPlace(refusing);
            const QString fallback = PrivateFolder::path();
            ASSERT_EQ(QFileInfo(fallback).path(), shared.path()) << what;
            const QString saved = fallback + QLatin1Char('/') + name;
            ASSERT_TRUE(PrivateFolder::writeFile(saved, book)) << what;
            ASSERT_TRUE(PrivateFolder::writeFile(fallback + QStringLiteral("/woxsignature5.gif"), "GIF89a")) << what;
            dialogs().clear();
            opens = programOpens;

            Shell::openSaved(saved);
            const QString kept = c.keptAs.isEmpty() ? saved : documents + QLatin1Char('/') + c.keptAs;
            EXPECT_EQ(opened, kept) << what;
            if (c.keptAs.isEmpty()) {
                ASSERT_EQ(dialogs().shown().size(), 1u) << what;
                const DialogRecord &told = dialogs().shown().front();
                EXPECT_EQ(told.kind, DialogKind::Warning) << what << ": saved, though not where it was to go";
                for (const QString &named : {QStringLiteral("could not be saved in ") + documents + QStringLiteral(": ") + c.why,
                                             QStringLiteral("saved as ") + saved, QStringLiteral("stays there when Corvane closes")})
                    EXPECT_TRUE(told.text.contains(named)) << what << ": " << named.toStdString() << " in " << told.text.toStdString();
                EXPECT_EQ(told.text.contains(QStringLiteral("No program opened it.")), !programOpens) << what;
            } else {
                EXPECT_EQ(dialogs().shownTexts(), programOpens ? QStringList() : QStringList{toldFormat.arg(kept)}) << what;
            }
            PrivateFolder::release();
            EXPECT_EQ(Contents(kept), book) << what << ": it outlasts the run";
            if (c.keptAs.isEmpty()) {
                EXPECT_EQ(Entries(fallback), QStringList{name}) << what << ": the rest of the fallback goes";
                QDir(fallback).removeRecursively();
            } else {
                EXPECT_FALSE(QFileInfo::exists(fallback)) << what;
            }
            EXPECT_EQ(Entries(documents), c.inDocuments) << what;
            if (!c.keptAs.isEmpty() && c.keptAs != name) {
                EXPECT_EQ(Contents(theirs), "the despatcher's own") << what;
            }
            EXPECT_TRUE(Entries(elsewhere.path()).isEmpty()) << what << ": nothing where a link leads";
            EXPECT_TRUE(Entries(shared.path()).isEmpty()) << what;
        }
}

// Out of a fallback, a file a program shows is its working copy: read-only,
// so that the program asks where to save a change, and left in the folder,
// which lets it go a day later. A file no program opened is nobody's working
// copy: it moves to the documents folder, numbered beside what is there and
// shortened to fit, and is named to the despatcher; where it cannot go
// there, he is told where it is, why, and for how long.
TEST_F(RefusedFolderTest, AProgramShowsAWorkingCopyAndAFileNoProgramOpenedGoesToTheDocuments)
{
    const QByteArray book = "PK workbook";
    const QString longStem = QString(250, QChar(0x00e9)).left(125); // 250 bytes
    struct Case {
        const char *what;
        QString name;
        bool programOpens;
        std::function<bool()> plant;
        QString keptAs; // in the documents folder; empty: not moved there
        const char *why;
    };
    auto mk = [](const QString &p) { return QDir().mkpath(p); };
    const Case cases[] = {
        {"opened", QStringLiteral("Allocated Work.xlsx"), true, [] { return true; }, QString(), ""},
        {"no program", QStringLiteral("Allocated Work.xlsx"), false, [] { return true; }, QStringLiteral("Allocated Work.xlsx"), ""},
        {"no program, an archive beside its name", QStringLiteral("a.tar.gz"), false,
         [&] { return mk(documents) && Put(documents + QStringLiteral("/a.tar.gz"), "earlier"); }, QStringLiteral("a (2).tar.gz"), ""},
        {"no program, a long name beside its name", longStem + QStringLiteral(".pdf"), false,
         [&] { return mk(documents) && Put(documents + QLatin1Char('/') + longStem + QStringLiteral(".pdf"), "earlier"); },
         longStem.left(123) + QStringLiteral(" (2).pdf"), ""},
        {"no program, the documents folder a link", QStringLiteral("Allocated Work.xlsx"), false,
         [&] { return QFile::link(elsewhere.path(), documents); }, QString(), " is a link"},
    };
    for (const Case &c : cases) {
        QDir(home).removeRecursively();
        ASSERT_TRUE(mk(home) && c.plant()) << c.what;
        PrivateFolder::setPlace(place.path());
        ASSERT_EQ(PrivateFolder::path(), wanted()) << c.what;
        const QString saved = Shell::savedFileName(c.name);
        ASSERT_EQ(saved, wanted() + QLatin1Char('/') + c.name) << c.what;
        ASSERT_TRUE(PrivateFolder::writeFile(saved, book)) << c.what;
        dialogs().clear();
        opened.clear();
        opens = c.programOpens;

        Shell::openSaved(saved);
        EXPECT_EQ(opened, saved) << c.what << ": opened where it was written";
        if (c.programOpens) {
            EXPECT_TRUE(dialogs().shown().empty()) << c.what;
            EXPECT_EQ(ModeOf(saved), 0400) << c.what << ": a working copy";
            EXPECT_EQ(Contents(saved), book) << c.what;
            EXPECT_FALSE(QFileInfo::exists(documents)) << c.what << ": no documents folder made for it";
        } else if (!c.keptAs.isEmpty()) {
            const QString kept = documents + QLatin1Char('/') + c.keptAs;
            EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("The file was saved as %1 but no program opened it.").arg(kept)})
                << c.what;
            ASSERT_EQ(dialogs().shown().size(), 1u) << c.what;
            EXPECT_EQ(dialogs().shown().front().kind, DialogKind::Information) << c.what << ": a save that worked";
            EXPECT_EQ(Contents(kept), book) << c.what;
            EXPECT_EQ(ModeOf(kept), 0600) << c.what << ": the despatcher's own file";
            EXPECT_FALSE(QFileInfo::exists(saved)) << c.what;
        } else {
            ASSERT_EQ(dialogs().shown().size(), 1u) << c.what;
            const DialogRecord &told = dialogs().shown().front();
            EXPECT_EQ(told.kind, DialogKind::Warning) << c.what;
            for (const QString &named : {documents + QLatin1String(c.why), QStringLiteral("saved as ") + saved,
                                         QStringLiteral("removes it after a day"), QStringLiteral("No program opened it.")})
                EXPECT_TRUE(told.text.contains(named)) << c.what << ": " << named.toStdString() << " in " << told.text.toStdString();
            EXPECT_EQ(Contents(saved), book) << c.what;
        }
        EXPECT_TRUE(Entries(elsewhere.path()).isEmpty()) << c.what << ": nothing where a link leads";
        PrivateFolder::release();
        QDir(wanted()).removeRecursively();
    }
}

// In the documents folder a saved file is named by what that folder holds,
// whatever earlier working copies of its name the console's folder still
// holds (a program may show one yet).
TEST_F(RefusedFolderTest, ASavedFileIsNamedByWhatTheDocumentsFolderHolds)
{
    PrivateFolder::setPlace(place.path());
    ASSERT_EQ(PrivateFolder::path(), wanted());
    for (const char *stale : {"Allocated Work.xlsx", "Allocated Work (2).xlsx", "Allocated Work (3).xlsx"})
        ASSERT_TRUE(PrivateFolder::writeFile(wanted() + QLatin1Char('/') + QLatin1String(stale), "PK earlier")) << stale;
    opens = false;
    const QStringList names{QStringLiteral("Allocated Work.xlsx"), QStringLiteral("Allocated Work (2).xlsx"),
                            QStringLiteral("Allocated Work (3).xlsx")};
    for (const QString &name : names) {
        const QString saved = Shell::savedFileName(QStringLiteral("Allocated Work.xlsx"));
        const QByteArray book = "PK " + name.toUtf8();
        ASSERT_TRUE(PrivateFolder::writeFile(saved, book)) << name.toStdString();
        dialogs().clear();
        Shell::openSaved(saved);
        const QString kept = documents + QLatin1Char('/') + name;
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("The file was saved as %1 but no program opened it.").arg(kept)});
        EXPECT_EQ(Contents(kept), book);
    }
    EXPECT_EQ(Entries(documents), QStringList({names[1], names[2], names[0]}));
}

// The console may end before the opener it gave a saved file answers: the
// file is then kept in the documents folder, as one no program opened is,
// and the working copy stays for the program that may yet show it.
TEST_F(RefusedFolderTest, AFileWhoseOpenerHasNotAnsweredWhenTheConsoleEndsIsKeptInTheDocuments)
{
    PrivateFolder::setPlace(place.path());
    ASSERT_EQ(PrivateFolder::path(), wanted());
    ASSERT_TRUE(PrivateFolder::writeFile(wanted() + QStringLiteral("/Allocated Work.xlsx"), "PK earlier"));
    const QString given = place.filePath(QStringLiteral("given"));
    const QString stop = place.filePath(QStringLiteral("stop"));
    const QString ended = place.filePath(QStringLiteral("ended"));
    Shell::setOpener(nullptr);
    Shell::setOpenerProgram(WriteScript(place.path(), QStringLiteral("opener"),
                                        QStringLiteral("touch '%1'\ni=0\nwhile [ ! -e '%2' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                                                       "touch '%3'\nexit 3")
                                            .arg(given, stop, ended)));
    const QString saved = Shell::savedFileName(QStringLiteral("Allocated Work.xlsx"));
    ASSERT_TRUE(PrivateFolder::writeFile(saved, "PK export"));
    Shell::openSaved(saved);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(given); }));

    Shell::keepAwaitingFiles();
    EXPECT_EQ(Entries(documents), QStringList{QStringLiteral("Allocated Work.xlsx")});
    EXPECT_EQ(Contents(documents + QStringLiteral("/Allocated Work.xlsx")), "PK export");
    EXPECT_EQ(Contents(saved), "PK export") << "the working copy stays";
    EXPECT_TRUE(dialogs().shown().empty());

    Shell::reset(); // the console has ended: the opener's answer goes unheard
    ASSERT_TRUE(Put(stop, ""));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(ended); }));
}

// Told once, in words, as the console starts: which folder, why, and where
// the run's files and the files saved for the despatcher go instead.
TEST_F(RefusedFolderTest, TheDespatcherIsToldOnceWhyTheFolderWasRefused)
{
    PrivateFolder::setPlace(place.path());
    Shell::tellRefusedFolder();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs().shown().empty()) << "nothing to tell while the folder is in use";

    Shell::reset();
    PrivateFolder::setPlace(refusing);
    Shell::tellRefusedFolder();
    Shell::tellRefusedFolder();
    QCoreApplication::processEvents();
    Shell::tellRefusedFolder();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const DialogRecord &told = dialogs().shown().front();
    EXPECT_EQ(told.kind, DialogKind::Warning);
    const QString refused = refusing + QStringLiteral("/tmp");
    for (const QString &named : {refused, refused + QStringLiteral(" is a link"), PrivateFolder::path(), documents})
        EXPECT_TRUE(told.text.contains(named)) << named.toStdString() << " in " << told.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(documents)) << "made only when a file is saved there";
}

// Whatever lies under the name a writer is about to write, a link or another
// user's file, is replaced; the link's target is neither written nor read.
// A file the despatcher saves where he chose is his alone, made anew or
// written over, and stays so when a writer saves over it; a place that is no
// file, or a folder that is not there, is refused in words.
TEST_F(PrivateFolderTest, AFileTheDespatcherSavesIsHisAlone)
{
    const QString fresh = elsewhere.filePath(QStringLiteral("Available.csv"));
    const QString older = elsewhere.filePath(QStringLiteral("Manifest1234.xml"));
    ASSERT_TRUE(Put(older, "an older export"));
    ASSERT_EQ(::chmod(QFile::encodeName(older).constData(), 0644), 0);
    const struct {
        const char *what;
        QString path;
        bool taken, made;
    } cases[] = {
        {"a new file", fresh, true, true},
        {"a file open to all", older, true, false},
        {"a folder", elsewhere.path(), false, false},
        {"in a folder that is not there", elsewhere.filePath(QStringLiteral("gone/r.pdf")), false, false},
    };
    for (const auto &c : cases) {
        QString why;
        bool made = !c.made;
        EXPECT_EQ(PrivateFolder::claimSavedFile(c.path, &why, &made), c.taken) << c.what;
        EXPECT_EQ(made, c.made) << c.what;
        EXPECT_EQ(why.isEmpty(), c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(ModeOf(c.path), 0600) << c.what;
        }
    }
    EXPECT_EQ(Contents(older), "an older export") << "the claim writes nothing";
    QSaveFile over(older);
    ASSERT_TRUE(over.open(QIODevice::WriteOnly));
    over.write("the new export");
    ASSERT_TRUE(over.commit());
    EXPECT_EQ(ModeOf(older), 0600);
}

TEST_F(PrivateFolderTest, WritersReplaceALinkOrAnotherUsersFileWithoutFollowingIt)
{
    PrivateFolder::setPlace(place.path());
    const QString folder = PrivateFolder::path();
    const QString target = elsewhere.filePath(QStringLiteral("someone else's"));
    ASSERT_TRUE(Put(target, "planted"));
    struct Writer {
        const char *name;
        std::function<bool(const QString &)> write;
    };
    const Writer writers[] = {
        {"woxsignature12.gif", [](const QString &p) { return PrivateFolder::writeFile(p, "GIF89a"); }},
        {"Allocated Work 1.xlsx",
         [](const QString &p) {
             Workbook book;
             book.setText(0, 0, QStringLiteral("x"));
             return book.save(p);
         }},
        {"smile3.bmp",
         [](const QString &p) {
             QImage face(4, 4, QImage::Format_RGB32);
             face.fill(Qt::yellow);
             return PrivateFolder::replaceFile(p, [&](const QString &fresh) { return face.save(fresh, "BMP"); });
         }},
    };
    struct Planted {
        const char *what;
        std::function<bool(const QString &)> plant;
    };
    const Planted planted[] = {
        {"a link", [&](const QString &p) { return QFile::link(target, p); }},
        {"another user's file", [](const QString &p) { return Put(p, "planted") && GiveAway(p); }},
    };
    for (const Planted &pl : planted)
        for (const Writer &w : writers) {
            const QString path = QDir(folder).filePath(QLatin1String(w.name));
            QFile::remove(path);
            if (!pl.plant(path))
                continue; // another user's file needs the superuser
            EXPECT_TRUE(w.write(path)) << w.name << " over " << pl.what;
            const QFileInfo info(path);
            EXPECT_TRUE(info.isFile() && !info.isSymLink()) << w.name << " over " << pl.what;
            EXPECT_EQ(info.ownerId(), ::geteuid()) << w.name << " over " << pl.what;
            EXPECT_EQ(ModeOf(path), 0600) << w.name << " over " << pl.what;
            EXPECT_NE(Contents(path), "planted") << w.name << " over " << pl.what;
        }
    EXPECT_EQ(Contents(target), "planted");

    // A write that fails leaves the name as it was and nothing beside it.
    const QString kept = QDir(folder).filePath(QStringLiteral("man42.jpg"));
    ASSERT_TRUE(Put(kept, "earlier"));
    QString error;
    EXPECT_FALSE(PrivateFolder::replaceFile(kept, [](const QString &) { return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Contents(kept), "earlier");
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".part-*")}, QDir::Files | QDir::Hidden).isEmpty());

    // Never into a folder that others may write in.
    const QString open = elsewhere.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    EXPECT_FALSE(PrivateFolder::writeFile(open + QStringLiteral("/modsig88.gif"), "GIF89a", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a folder of the user's own"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(open + QStringLiteral("/modsig88.gif")));
}

TEST_F(PrivateFolderTest, ReadsBackOnlyFilesOfTheUsersOwnThroughTheFolderAsChecked)
{
    PrivateFolder::setPlace(place.path());
    const QDir folder(PrivateFolder::path());
    const QString target = elsewhere.filePath(QStringLiteral("someone else's"));
    ASSERT_TRUE(Put(target, "planted"));
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        bool reads;
    };
    const Case cases[] = {
        {"woxsignature5.gif", [](const QString &p) { return PrivateFolder::writeFile(p, "GIF89a"); }, true},
        {"smile0.bmp", [&](const QString &p) { return QFile::link(target, p); }, false},
        {"smile1.bmp", [](const QString &p) { return Put(p, "planted") && GiveAway(p); }, false},
        {"woxphoto6.jpg",
         [&](const QString &p) {
             return ::link(QFile::encodeName(target).constData(), QFile::encodeName(p).constData()) == 0;
         },
         false},
        // Left open by a helper's umask: nobody else can reach it here.
        {"man42.jpg", [](const QString &p) { return Put(p, "GIF89a") && ::chmod(QFile::encodeName(p).constData(), 0666) == 0; }, true},
        {"zelp1.bin", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, false},
        {"scan-1", [](const QString &p) { return QDir().mkdir(p); }, false},
        {"missing.gif", [](const QString &) { return true; }, false},
    };
    for (const Case &c : cases) {
        const QString path = folder.filePath(QLatin1String(c.name));
        if (!c.make(path))
            continue; // another user's file needs the superuser
        QByteArray data = "left over";
        QString error;
        EXPECT_EQ(PrivateFolder::readFile(path, &data, &error), c.reads) << c.name;
        EXPECT_EQ(data, c.reads ? QByteArray("GIF89a") : QByteArray()) << c.name;
        EXPECT_EQ(error.isEmpty(), c.reads) << c.name;
    }

    // Once checked, the folder is the one read and written, whatever its
    // name is made to lead to afterwards.
    const QString moved = place.filePath(QStringLiteral("moved"));
    ASSERT_EQ(::rename(QFile::encodeName(folder.path()).constData(), QFile::encodeName(moved).constData()), 0);
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path()));
    ASSERT_TRUE(Put(elsewhere.filePath(QStringLiteral("woxsignature5.gif")), "planted"));
    QByteArray data;
    EXPECT_TRUE(PrivateFolder::readFile(folder.filePath(QStringLiteral("woxsignature5.gif")), &data));
    EXPECT_EQ(data, "GIF89a");
    EXPECT_TRUE(PrivateFolder::writeFile(folder.filePath(QStringLiteral("modsig88.gif")), "GIF89a"));
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/modsig88.gif")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("modsig88.gif"))));
}

// A page shows the folder's pictures by an address the console answers from
// the folder as checked: a link or another user's file under a picture's
// name shows nothing.
TEST_F(PrivateFolderTest, PagesShowOnlyThePicturesTheUserMade)
{
    PrivateFolder::setPlace(place.path());
    const QDir folder(PrivateFolder::path());
    auto picture = [](int width) {
        QImage image(width, 5, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    };
    const QString made = folder.filePath(QStringLiteral("smile0.bmp"));
    ASSERT_TRUE(PrivateFolder::replaceFile(made, [&](const QString &fresh) { return picture(7).save(fresh, "BMP"); }));
    const QString target = elsewhere.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(picture(9).save(target, "BMP"));
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("smile1.bmp"))));
    const QString foreign = folder.filePath(QStringLiteral("smile2.bmp"));
    const bool hasForeign = CanGiveAway() && picture(11).save(foreign, "BMP") && GiveAway(foreign);

    EXPECT_EQ(PrivateFolder::pageUrl(made).scheme(), QLatin1String(PrivateFolder::PageScheme));
    EXPECT_EQ(PrivateFolder::pageUrl(target), QUrl::fromLocalFile(target)) << "other files keep their address";

    QString html = QStringLiteral("<html><body>");
    for (const char *name : {"smile0.bmp", "smile1.bmp", "smile2.bmp"})
        html += QStringLiteral("<img src=\"%1\">").arg(PrivateFolder::pageUrl(folder.filePath(QLatin1String(name))).toString());
    html += QStringLiteral("</body></html>");
    WebPage page;
    QSignalSpy loaded(&page, &WebPage::loadFinished);
    page.setHtml(html, QUrl::fromLocalFile(folder.path() + QLatin1Char('/')));
    ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); }, 30000));
    QVariant widths;
    page.runScript(QStringLiteral("Array.from(document.images).map(i => i.complete ? i.naturalWidth : -1).join(',')"),
                   [&](const QVariant &v) { widths = v; });
    ASSERT_TRUE(waitFor([&] { return widths.isValid(); }, 30000));
    EXPECT_EQ(widths.toString(), QStringLiteral("7,0,0")) << (hasForeign ? "" : "(no other user's file)");
}

}
