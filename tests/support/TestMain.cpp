#include "support/TestMain.h"

#include "platform/ConsoleApplication.h"
#include "platform/PressGuard.h"
#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "platform/RequestDoor.h"
#include "platform/StateReset.h"
#include "platform/SteadyClock.h"
#include "platform/WebPage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace corvane::test {

platform::ScriptedResponder &dialogs()
{
    static platform::ScriptedResponder responder;
    return responder;
}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool waitWhileMoving(const std::function<bool()> &pred, const std::function<QString()> &progress, int stillMs)
{
    QString last = progress();
    QElapsedTimer still;
    still.start();
    qint64 heldUp = 0;
    while (!pred()) {
        const QString now = progress();
        if (now != last) {
            last = now;
            still.restart();
            heldUp = 0;
        } else if (still.elapsed() - heldUp > stillMs) {
            return false;
        }
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (turn.elapsed() > 1000)
            heldUp += turn.elapsed();
        QThread::msleep(1);
    }
    return true;
}

bool turnsPass(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        // Shared: a turn that never came must not write into a gone frame.
        const auto came = std::make_shared<std::pair<bool, bool>>(false, false);
        QMetaObject::invokeMethod(qApp, [came] { came->first = true; }, Qt::QueuedConnection);
        QTimer::singleShot(0, qApp, [came] { came->second = true; });
        if (!waitFor([&] { return came->first && came->second; }))
            return false;
    }
    return true;
}

namespace {

// Each test starts with empty settings and a clean dialog record.
class CleanState : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_cwd = QDir::currentPath();
        qputenv("CORVANE_CONFIG_HOME", m_dir->path().toLocal8Bit());
        platform::Registry::reload();
        dialogs().clear();
        platform::Dialogs::setResponder(&dialogs());
        platform::resetProcessState();
        // The machine's steady clock stands still: what the console times
        // against the hand's events is told by the hand's own clock, which
        // moves it on as the hand waits (support/TestClock.h).
        platform::SetSteadyClockForTest(qint64(0));
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        platform::Registry::reload();
        m_dir.reset();
        // A test that worked in a folder of its own (gone with it) leaves
        // the next one, and the consoles it starts, where the run began.
        QDir::setCurrent(m_cwd);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cwd;
};

}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Map pages draw with the stand-in map, so no test asks a tile server.
    qputenv("CORVANE_MAP_STANDIN", "1");
    WebPage::PrepareEngine();
    platform::ConsoleApplication app(argc, argv);
    // Presses land as they do in the console.
    platform::InstallPressGuard();
    // The console's private folder in a place of this run's own, gone with
    // it, and so is the documents folder that files saved for the
    // despatcher go to, unless a test started this run in a home of its own.
    const QTemporaryDir run;
    platform::PrivateFolder::setPlace(run.path());
    const passwd *user = ::getpwuid(::getuid());
    if (user && QFileInfo(QDir::homePath()).canonicalFilePath() == QFileInfo(QFile::decodeName(user->pw_dir)).canonicalFilePath()) {
        const QString config = run.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
        if (userDirs.open(QIODevice::WriteOnly))
            userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(run.filePath(QStringLiteral("Documents"))) + "\"\n");
        userDirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }
    // A request that reaches the wire round the door of what the console
    // sends, or a change with nothing on file for it, fails the test that
    // sent it, whichever road it took.
    platform::WatchUnrecordedChanges([](const QString &request, const QString &why) {
        ADD_FAILURE() << why.toStdString() << "\n" << request.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new corvane::test::CleanState);
    return RUN_ALL_TESTS();
}
