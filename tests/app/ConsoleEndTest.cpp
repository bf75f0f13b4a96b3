// A logout or shutdown sends the console SIGTERM, a closed terminal SIGHUP,
// Ctrl+C SIGINT: each ends it as closing its main window does. The console
// runs in a process of its own (this test again), logged in to the
// development site, with its private folder refused so that it works in a
// fallback; the signal comes from outside, as a session manager sends it.
#include "BoardSiteFixture.h"

#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "platform/Shell.h"

#include "support/ChildConsole.h"
#include "support/ScopedEnv.h"
#include "support/ScriptProgram.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

using corvane::test::waitFor;

// Set in the console's process: the file it makes once it is up and waiting
// for the signal, and whether a question is up then.
constexpr char kReadyFile[] = "CORVANE_TEST_END_READY";
constexpr char kQuestionUp[] = "CORVANE_TEST_END_QUESTION";

class ConsoleEnd : public ::testing::Test, protected BoardSiteFixture {
protected:
    void TearDown() override
    {
        if (window)
            stopBoardSite();
    }

    // The test's side: the console started in env, sent signal once it
    // has made ready, and ended well, its test passed.
    static void endedBySignal(const QProcessEnvironment &env, const QString &ready, int signal, const char *name)
    {
        QProcess console;
        StartThisTestAlone(console, env);
        ASSERT_TRUE(console.waitForStarted()) << name;
        const bool up = waitFor([&] { return QFile::exists(ready) || console.state() == QProcess::NotRunning; }, 200000);
        if (up && console.state() == QProcess::Running)
            ::kill(pid_t(console.processId()), signal);
        else
            console.kill();
        const bool ended = console.waitForFinished(120000);
        if (!ended)
            console.kill();
        const std::string output = QString::fromLocal8Bit(console.readAll()).toStdString();
        ASSERT_TRUE(up && ended) << name << "\n" << output;
        EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << name << "\n" << output;
        EXPECT_EQ(console.exitCode(), 0) << name << "\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << name << "\n" << output;
    }

    // Logged in on the board, the quit signals heard, and "Export to Excel"
    // clicked.
    void upAndExporting()
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1200, 700));
        platform::EndOnQuitSignals([this]() -> QWidget * { return window.get(); });
        QAbstractButton *exportButton = nullptr;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->toolTip() == QLatin1String("Export to Excel"))
                exportButton = b;
        ASSERT_TRUE(exportButton);
        QTest::mouseClick(exportButton, Qt::LeftButton);
    }

    // The console's side: logged in, a workbook exported, then the event
    // loop until the signal ends it; what closing the window saves is then
    // in the settings. The fallback goes as the process ends.
    void runConsole(const QString &readyFile, bool questionUp)
    {
        platform::PrivateFolder::setPlace(QString()); // the cache folder the test planted
        const QString fallback = platform::PrivateFolder::path();
        ASSERT_FALSE(platform::PrivateFolder::refused().why.isEmpty()) << fallback.toStdString();
        QString opened;
        platform::Shell::setOpener([&](const QUrl &url) {
            opened = url.toLocalFile();
            return true;
        });
        ASSERT_NO_FATAL_FAILURE(upAndExporting());
        ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
        EXPECT_TRUE(opened.startsWith(QDir::homePath() + QStringLiteral("/Documents/"))) << opened.toStdString();

        std::optional<int> answer;
        bool wholeWhenAnswered = false;
        QTimer::singleShot(0, [&] {
            auto ready = [readyFile] {
                QFile f(readyFile);
                f.open(QIODevice::WriteOnly);
            };
            if (!questionUp) {
                ready();
                return;
            }
            QMessageBox question(QMessageBox::Question, QStringLiteral("Corvane"), QStringLiteral("Send all work to the Box?"),
                                 QMessageBox::Yes | QMessageBox::No, window.get());
            QTimer::singleShot(0, ready);
            answer = question.exec();
            // The code that asked goes on with the console still whole.
            wholeWhenAnswered = window->isVisible() && DListComms && DListComms->IsOpen();
        });
        EXPECT_EQ(QApplication::exec(), 0);

        EXPECT_FALSE(window->isVisible());
        if (questionUp) {
            EXPECT_TRUE(answer.has_value() && *answer != QMessageBox::Yes) << "the question was cancelled";
            EXPECT_TRUE(wholeWhenAnswered) << "the window closed only after the question was answered";
        }
        platform::Registry::reload();
        const platform::Registry saved = DespatchUserKey();
        for (const char *value : {"width", "height", "top", "left"})
            EXPECT_TRUE(saved.valueExists(QLatin1String(value))) << value << " saved as on closing";
    }

    // The console's side: logged in with its private folder in the home's
    // cache, a workbook exported and given to an opener that is still
    // looking for a program when the signal comes (it waits as long as the
    // console lives); ready once the opener has the file.
    void runExportingConsole(const QString &readyFile)
    {
        platform::PrivateFolder::setPlace(QString());
        ASSERT_TRUE(platform::PrivateFolder::refused().why.isEmpty()) << platform::PrivateFolder::refused().why.toStdString();
        const QString given = QDir::home().filePath(QStringLiteral("opener-given"));
        platform::Shell::setOpenerProgram(corvane::test::WriteScript(
            QDir::homePath(), QStringLiteral("opener"),
            QStringLiteral("touch '%1'\nwhile kill -0 $PPID 2>/dev/null; do sleep 0.1; done\nexit 3").arg(given)));
        platform::Shell::setHelperPatience(600000);
        ASSERT_NO_FATAL_FAILURE(upAndExporting());
        QTimer::singleShot(0, [&] {
            if (waitFor([&] { return QFile::exists(given); })) {
                QFile ready(readyFile);
                ready.open(QIODevice::WriteOnly);
            }
        });
        EXPECT_EQ(QApplication::exec(), 0);
    }
};

TEST_F(ConsoleEnd, EachQuitSignalEndsTheConsoleAsClosingItsWindowDoes)
{
    const QByteArray readyFile = qgetenv(kReadyFile);
    if (!readyFile.isEmpty()) {
        runConsole(QFile::decodeName(readyFile), qEnvironmentVariableIsSet(kQuestionUp));
        return;
    }

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ChildConsoleFolders folders;
    ASSERT_TRUE(folders.make(root.path()));
    const QString &tmp = folders.tmp;
    const QString &home = folders.home;
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const QString ready = root.filePath(QStringLiteral("ready"));
    const QString documents = home + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The cache folder a link: the private folder is refused.
    ASSERT_TRUE(QFile::link(elsewhere, home + QStringLiteral("/.cache")));

    const struct {
        int signal;
        const char *name;
        bool questionUp;
    } cases[] = {{SIGTERM, "SIGTERM", true}, {SIGHUP, "SIGHUP", false}, {SIGINT, "SIGINT", false}};
    for (const auto &c : cases) {
        QFile::remove(ready);
        QDir(documents).removeRecursively();
        QProcessEnvironment env = folders.environment();
        env.insert(QLatin1String(kReadyFile), ready);
        if (c.questionUp)
            env.insert(QLatin1String(kQuestionUp), QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(endedBySignal(env, ready, c.signal, c.name));
        EXPECT_EQ(ChildFolderEntries(tmp), QStringList()) << c.name << ": the fallback folder went with the console";
        EXPECT_EQ(ChildFolderEntries(documents).size(), 1) << c.name << ": the exported workbook stays";
        EXPECT_TRUE(ChildFolderEntries(elsewhere).isEmpty()) << c.name << ": nothing where the link leads";
    }
}

// A quit signal in the moment between an export and the word of whether a
// program opened it: the workbook is kept in the documents folder, named by
// what that folder holds (the console's folder still has an earlier working
// copy of its name), and the console ends as at any other moment.
TEST_F(ConsoleEnd, AnExportTheQuitOvertakesIsKeptInTheDocumentsFolder)
{
    const QByteArray readyFile = qgetenv(kReadyFile);
    if (!readyFile.isEmpty()) {
        runExportingConsole(QFile::decodeName(readyFile));
        return;
    }

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ChildConsoleFolders folders;
    ASSERT_TRUE(folders.make(root.path()));
    const QString ready = root.filePath(QStringLiteral("ready"));
    const QString documents = folders.home + QStringLiteral("/Documents");
    const QString working = folders.home + QStringLiteral("/.cache/Corvane/tmp");
    ASSERT_TRUE(QDir().mkpath(working));
    {
        QFile stale(working + QStringLiteral("/Allocated Work.xlsx"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("PK an earlier export");
    }
    QProcessEnvironment env = folders.environment();
    env.insert(QLatin1String(kReadyFile), ready);
    ASSERT_NO_FATAL_FAILURE(endedBySignal(env, ready, SIGTERM, "SIGTERM"));

    ASSERT_EQ(ChildFolderEntries(documents), QStringList{QStringLiteral("Allocated Work.xlsx")});
    QFile kept(documents + QStringLiteral("/Allocated Work.xlsx"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray book = kept.readAll();
    EXPECT_TRUE(book.startsWith("PK\x03\x04")) << "the exported workbook";
    QFile copy(working + QStringLiteral("/Allocated Work (2).xlsx"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "the working copy the opener was given stays";
    EXPECT_EQ(copy.readAll(), book);
    EXPECT_EQ(ChildFolderEntries(folders.tmp), QStringList());
}

}
