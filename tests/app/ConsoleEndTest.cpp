// A logout or shutdown sends the console SIGTERM, a closed terminal SIGHUP,
// Ctrl+C SIGINT: each ends it as closing its main window does. The console
// runs in a process of its own (this test again), logged in to the
// development site, with its private folder refused so that it works in a
// fallback; the signal comes from outside, as a session manager sends it.
#include "BoardSiteFixture.h"
#include "ChildConsole.h"

#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "platform/Shell.h"

#include "support/ScopedEnv.h"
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

    // The console's side: logged in, a workbook exported, then the event
    // loop until the signal ends it; what closing the window saves is then
    // in the settings. The fallback goes as the process ends.
    void runConsole(const QString &readyFile, bool questionUp)
    {
        platform::PrivateFolder::setPlace(QString()); // the cache folder the test planted
        const QString fallback = platform::PrivateFolder::path();
        ASSERT_FALSE(platform::PrivateFolder::refused().why.isEmpty()) << fallback.toStdString();
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1200, 700));
        platform::EndOnQuitSignals([this]() -> QWidget * { return window.get(); });

        QString opened;
        platform::Shell::setOpener([&](const QUrl &url) {
            opened = url.toLocalFile();
            return true;
        });
        QAbstractButton *exportButton = nullptr;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->toolTip() == QLatin1String("Export to Excel"))
                exportButton = b;
        ASSERT_TRUE(exportButton);
        QTest::mouseClick(exportButton, Qt::LeftButton);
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
        QProcess console;
        StartThisTestAlone(console, env);
        ASSERT_TRUE(console.waitForStarted()) << c.name;
        const bool up = waitFor([&] { return QFile::exists(ready) || console.state() == QProcess::NotRunning; }, 200000);
        if (up && console.state() == QProcess::Running)
            ::kill(pid_t(console.processId()), c.signal);
        else
            console.kill();
        const bool ended = console.waitForFinished(120000);
        if (!ended)
            console.kill();
        const std::string output = QString::fromLocal8Bit(console.readAll()).toStdString();
        ASSERT_TRUE(up && ended) << c.name << "\n" << output;
        EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << c.name << "\n" << output;
        EXPECT_EQ(console.exitCode(), 0) << c.name << "\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << c.name << "\n" << output;
        EXPECT_EQ(ChildFolderEntries(tmp), QStringList()) << c.name << ": the fallback folder went with the console";
        EXPECT_EQ(ChildFolderEntries(documents).size(), 1) << c.name << ": the exported workbook stays";
        EXPECT_TRUE(ChildFolderEntries(elsewhere).isEmpty()) << c.name << ": nothing where the link leads";
    }
}

}
