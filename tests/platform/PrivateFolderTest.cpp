#include "platform/PrivateFolder.h"
#include "platform/Shell.h"
#include "platform/Workbook.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace platform;

namespace {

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

// Each test in a place of its own; the run's place comes back after it.
class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(place.isValid());
        m_runPlace = QFileInfo(PrivateFolder::path()).path();
    }
    void TearDown() override { PrivateFolder::setPlace(m_runPlace); }

    QString wanted() const { return place.filePath(QStringLiteral("tmp")); }

    QTemporaryDir place;
    QTemporaryDir elsewhere;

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
    // open to others is made private again.
    ASSERT_EQ(::chmod(QFile::encodeName(wanted()).constData(), 0755), 0);
    PrivateFolder::setPlace(place.path());
    EXPECT_EQ(PrivateFolder::path(), wanted());
    EXPECT_EQ(ModeOf(wanted()), 0700);
    EXPECT_EQ(Contents(book), "saved");
}

TEST_F(PrivateFolderTest, ALinkOrAnotherUsersFolderIsRefused)
{
    struct Case {
        const char *what;
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"a link to another folder",
         [&] { return QFile::link(elsewhere.path(), wanted()); }},
        {"a folder of another user",
         [&] {
             // Only the superuser can give a folder away.
             return ::geteuid() == 0 && QDir().mkdir(wanted()) &&
                    ::chown(QFile::encodeName(wanted()).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case &c : cases) {
        QDir(wanted()).removeRecursively();
        QFile::remove(wanted());
        if (!c.plant())
            continue;
        PrivateFolder::setPlace(place.path());
        const QString used = PrivateFolder::path();
        EXPECT_NE(used, wanted()) << c.what;
        EXPECT_EQ(ModeOf(used), 0700) << c.what << ": a fresh folder of the user's own";
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.what;
        QDir(used).removeRecursively();
    }
}

// Whatever lies under the name a writer is about to write, a link included,
// is replaced; the link's target is neither written nor read.
TEST_F(PrivateFolderTest, WritersReplaceALinkWithoutFollowingIt)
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
    for (const Writer &w : writers) {
        const QString path = QDir(folder).filePath(QLatin1String(w.name));
        ASSERT_TRUE(QFile::link(target, path));
        EXPECT_TRUE(w.write(path)) << w.name;
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << w.name;
        EXPECT_EQ(ModeOf(path), 0600) << w.name;
        EXPECT_GT(QFileInfo(path).size(), 0) << w.name;
        EXPECT_EQ(Contents(target), "planted") << w.name;
    }
    EXPECT_TRUE(QFileInfo(target).isFile());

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

}
