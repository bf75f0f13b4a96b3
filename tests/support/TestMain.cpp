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
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace corvane::test {

platform::ScriptedResponder &dialogs()
{
    static platform::ScriptedResponder responder;
    return responder;
}

namespace {

// A failing case stops at its first failure: once the running test has
// failed (before the wait, or while it waits, in what the event loop ran),
// a wait whose event has not come gives up at once rather than waiting out
// the time the event was given, so that a broken fix shows as one quick
// failure, never as a table of rows each waiting out its time.
bool GivesUp()
{
    return ::testing::Test::HasFailure();
}

}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired() || GivesUp())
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
        if (GivesUp())
            return false;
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

WallClockHooks &wallClock()
{
    static WallClockHooks hooks;
    return hooks;
}

namespace {

const char kStartersClock[] = "CORVANE_TEST_STARTERS_CLOCK_MS";

// The clock of the test that started this process, when one did: its
// reading then, and the time since (on a monotonic timer).
struct StartersClock {
    qint64 readAt = 0;
    QElapsedTimer since;
};
std::optional<StartersClock> &startersClock()
{
    static std::optional<StartersClock> clock;
    return clock;
}

void TakeStartersClock()
{
    bool ok = false;
    const qint64 at = qEnvironmentVariable(kStartersClock).toLongLong(&ok);
    if (!ok)
        return;
    startersClock().emplace();
    startersClock()->readAt = at;
    startersClock()->since.start();
}

// The time every test's clock starts at, where the run names one (the
// clock runs, ctest -L clock: a test started a moment before midnight
// crosses it): a time of today ("HH:mm", "HH:mm:ss" or "HH:mm:ss.zzz"), or
// a day and a time ("yyyy-MM-ddTHH:mm:ss.zzz": the last of a month, say).
const char kClockStart[] = "CORVANE_TEST_CLOCK_START";

struct ClockStart {
    QDate day; // none: today, as the machine has it
    QTime time;
};
std::optional<ClockStart> &clockStart()
{
    static std::optional<ClockStart> start;
    return start;
}

// False, said, when the run names a time that is none.
bool TakeClockStart()
{
    if (!qEnvironmentVariableIsSet(kClockStart))
        return true;
    const QString named = qEnvironmentVariable(kClockStart);
    ClockStart start;
    if (named.contains(QLatin1Char('T'))) {
        const QDateTime at = QDateTime::fromString(named, Qt::ISODateWithMs);
        start = {at.date(), at.time()};
    } else {
        start.time = QTime::fromString(named, Qt::ISODateWithMs);
    }
    if (!start.time.isValid()) {
        std::fprintf(stderr, "%s=%s is no time (HH:mm:ss.zzz, or yyyy-MM-ddTHH:mm:ss.zzz)\n", kClockStart,
                     named.toLocal8Bit().constData());
        return false;
    }
    clockStart() = start;
    return true;
}

// The clock a test starts on: the clock of the test that started this
// process, as it runs on; else the time the run names; else the
// machine's.
void PutTheClockBack()
{
    if (!wallClock().set)
        return;
    if (startersClock())
        wallClock().set(startersClock()->readAt + startersClock()->since.elapsed());
    else if (clockStart())
        wallClock().set(QDateTime(clockStart()->day.isValid() ? clockStart()->day : QDate::currentDate(), clockStart()->time)
                            .toMSecsSinceEpoch());
}

}

void GiveThisTestsClock(QProcessEnvironment &env)
{
    if (wallClock().read)
        env.insert(QLatin1String(kStartersClock), QString::number(wallClock().read()));
}

WordlessSendsAllowed::WordlessSendsAllowed() : m_before(platform::WatchWordlessChanges({})) {}

WordlessSendsAllowed::~WordlessSendsAllowed()
{
    platform::WatchWordlessChanges(std::move(m_before));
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
        PutTheClockBack();
        // The machine's steady clock stands still: what the console times
        // against the hand's events is told by the hand's own clock, which
        // moves it on as the hand waits (support/SteadyClockOn.h).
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
    // Headless, but for the run that tests/scripts/with_window_manager.sh
    // starts on an X server of its own under a window manager.
    if (qEnvironmentVariableIsEmpty("CORVANE_TEST_WINDOW_MANAGER"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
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
    corvane::test::TakeStartersClock();
    if (!corvane::test::TakeClockStart())
        return 2;
    // A request that reaches the wire round the door of what the console
    // sends, or a change with nothing on file for it, fails the test that
    // sent it, whichever road it took.
    platform::WatchUnrecordedChanges([](const QString &request, const QString &why) {
        ADD_FAILURE() << why.toStdString() << "\n" << request.toStdString();
    });
    // A change that reaches the wire with no window's words around it fails
    // the test that sent it: no road may be said in the request's own terms.
    platform::WatchWordlessChanges([](const QString &request) {
        ADD_FAILURE() << "A change went with no window's words around it:\n" << request.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new corvane::test::CleanState);
    return RUN_ALL_TESTS();
}
