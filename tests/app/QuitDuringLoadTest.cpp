// A quit signal that comes while the login loads the site's lists ends the
// console too, however long the site takes to answer: the load stops after
// the step under way, and a second signal does not wait for that step; one
// that comes as the main window opens closes it once it is built. The
// console runs in a process of its own (this test again), logging in as the
// despatcher does; the development site runs in another, which the test
// stops (SIGSTOP) once the console has come that far, as a slow site holds
// it, and lets go (SIGCONT) again.
#include "app/InstallConsole.h"
#include "link/LoginLoad.h"
#include "link/ProgramHooks.h"
#include "link/TFLogin.h"
#include "platform/QuitSignals.h"
#include "platform/Registry.h"

#include "support/ChildConsole.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>

namespace {

using corvane::test::waitFor;

// Set in the console's process: the file it makes once it has come as far
// as the test holds it, the file it then waits for (the site is held still
// by then), its settings folder, and where it is held: "load" at the load's
// first step, "drivers" once the drivers have loaded, "board" as the main
// window starts to show (the load done).
constexpr char kLoadingFile[] = "CORVANE_TEST_HELD_LOADING";
constexpr char kHeldFile[] = "CORVANE_TEST_HELD_GO";
constexpr char kSettingsFolder[] = "CORVANE_TEST_HELD_CONFIG";
constexpr char kHeldAt[] = "CORVANE_TEST_HELD_AT";

// The development site in a process of its own, on ports of its choosing.
class SiteProcess {
public:
    ~SiteProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume();
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
        m_process.waitForFinished(30000);
    }

    bool start(const QProcessEnvironment &env, QString *error)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args;
        for (const char *port : {"request", "list", "update", "locate", "device", "lookup"})
            args << QStringLiteral("--%1-port").arg(QLatin1String(port)) << QStringLiteral("0");
        args << QStringLiteral("--jobs") << QStringLiteral("40") << QStringLiteral("--drivers") << QStringLiteral("8");
        m_process.start(QStringLiteral(CORVANE_DEVSERVER_PROGRAM), args);
        static const QRegularExpression ports(QStringLiteral("requests on 127\\.0\\.0\\.1:(\\d+), lists on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray said;
        QRegularExpressionMatch m;
        QDeadlineTimer deadline(120000);
        while (!(m = ports.match(QString::fromLocal8Bit(said))).hasMatch()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                *error = QStringLiteral("the site did not start: ") + QString::fromLocal8Bit(said + m_process.readAll());
                return false;
            }
            m_process.waitForReadyRead(100);
            said += m_process.readAll();
        }
        requestPort = m.captured(1).toUShort();
        listPort = m.captured(2).toUShort();
        return true;
    }

    void hold() { ::kill(pid_t(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(m_process.processId()), SIGCONT); }

    quint16 requestPort = 0;
    quint16 listPort = 0;

private:
    QProcess m_process;
};

// Notes whether the widget it watches was ever shown, and tells of its
// first show before the widget has seen it.
class ShowWatch : public QObject {
public:
    bool shown = false;
    std::function<void()> firstShow;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !shown) {
            shown = true;
            if (firstShow)
                firstShow();
        }
        return false;
    }
};

const char *const kSeededKeys[][2] = {{"Software/BrelvinSystems/Despatch/width", "1111"},
                                      {"Software/BrelvinSystems/Despatch/height", "777"},
                                      {"Software/BrelvinSystems/Despatch/Unallocated/height", "321"}};

class ConsoleEndDuringLoad : public ::testing::Test {
protected:
    // The console's side: the program as main() runs it, the despatcher
    // typing his name and password; once it has come as far as the test
    // holds it, the console waits, not turning its event loop, until the
    // test has held the site still and sent the signal.
    static void runConsole(const QString &loadingFile, const QString &heldFile, const QString &heldAt)
    {
        qputenv("CORVANE_CONFIG_HOME", qgetenv(kSettingsFolder));
        platform::Registry::reload();
        InstallConsole();
        const auto holdHere = [&] {
            QFile(loadingFile).open(QIODevice::WriteOnly);
            QDeadlineTimer deadline(120000);
            while (!QFile::exists(heldFile) && !deadline.hasExpired())
                QThread::msleep(5);
        };
        ShowWatch board;
        if (heldAt == QLatin1String("board"))
            board.firstShow = holdHere;
        // Held as the drivers' step ends, before the load looks for a signal
        // again: the progress line alone may pass that moment unseen.
        if (heldAt == QLatin1String("drivers")) {
            const auto drivers = loginHooks().InitDrivers;
            loginHooks().InitDrivers = [drivers, holdHere] {
                const bool loaded = !drivers || drivers();
                holdHere();
                return loaded;
            };
        }
        const auto create = programHooks().CreateMainWindow;
        programHooks().CreateMainWindow = [&]() -> QWidget * {
            QWidget *window = create ? create() : nullptr;
            if (window)
                window->installEventFilter(&board);
            return window;
        };
        platform::EndOnQuitSignals(RunningMainWindow);

        QPointer<TFLogin> login;
        QTimer loading;
        loading.setInterval(1);
        QObject::connect(&loading, &QTimer::timeout, [&] {
            // The load has begun once its progress line shows.
            if (!login || !login->StatusLabel->text().startsWith(QLatin1String("Initialising")))
                return;
            loading.stop();
            holdHere();
        });
        QTimer typing;
        typing.setInterval(10);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            login = qobject_cast<TFLogin *>(QApplication::activeModalWidget());
            if (!login || !login->isVisible())
                return;
            typing.stop();
            QTest::keyClicks(login->Edit, QStringLiteral("despatch"));
            QTest::keyClick(login->Edit, Qt::Key_Return);
            QTest::keyClicks(login->Edit, QStringLiteral("despatch"));
            if (heldAt == QLatin1String("load"))
                loading.start();
            // Verifies and loads, from in here.
            QTest::keyClick(login->Edit, Qt::Key_Return);
        });
        typing.start();

        EXPECT_EQ(RunProgram(QCoreApplication::arguments().mid(1)), 0);
        EXPECT_TRUE(platform::QuitRequested());
        if (!board.firstShow) {
            EXPECT_FALSE(board.shown) << "the load stopped: no board opened";
        }
    }
};

TEST_F(ConsoleEndDuringLoad, AQuitSignalWhileTheSiteIsHeldStillEndsTheConsole)
{
    const QByteArray loadingFile = qgetenv(kLoadingFile);
    if (!loadingFile.isEmpty()) {
        runConsole(QFile::decodeName(loadingFile), QFile::decodeName(qgetenv(kHeldFile)),
                   qEnvironmentVariable(kHeldAt));
        return;
    }

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ChildConsoleFolders folders;
    ASSERT_TRUE(folders.make(root.path()));
    const QString run = root.filePath(QStringLiteral("run"));
    const QString settings = root.filePath(QStringLiteral("settings"));
    const QString siteTmp = root.filePath(QStringLiteral("site-tmp"));
    const QString loading = root.filePath(QStringLiteral("loading"));
    const QString held = root.filePath(QStringLiteral("held"));
    ASSERT_TRUE(QDir().mkpath(run) && QDir().mkpath(siteTmp));

    // Where the console is held, and how long the site is held after the
    // signal unless the console ends first; then a second signal, or the
    // site answers again. Held past the few seconds the console gives a
    // dialog to go, the requests waiting are given up.
    const struct {
        const char *name;
        const char *heldAt;
        int heldMs;
        bool secondSignal;
    } cases[] = {{"the site answers again at once", "load", 300, false},
                 {"held after the drivers, past the console's patience", "drivers", 8000, false},
                 {"a second signal, the site still held", "load", 300, true},
                 {"the main window opening", "board", 300, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(loading);
        QFile::remove(held);
        QDir(settings).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(settings));

        QProcessEnvironment siteEnv = folders.environment();
        siteEnv.insert(QStringLiteral("TMPDIR"), siteTmp);
        SiteProcess site;
        QString error;
        ASSERT_TRUE(site.start(siteEnv, &error)) << error.toStdString();

        QFile list(run + QStringLiteral("/despatchsystems.xml"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(QStringLiteral("<despatchsystems><company name=\"Development server\" ip=\"127.0.0.1\" zelp=\"%1\" "
                                  "kavr=\"%2\"/></despatchsystems>")
                       .arg(site.requestPort)
                       .arg(site.listPort)
                       .toUtf8());
        list.close();
        {
            QSettings machine(settings + QStringLiteral("/machine.ini"), QSettings::IniFormat);
            machine.setValue(QStringLiteral("Software/Brelvin/Channels"), QStringLiteral("111"));
            // The version check asks nobody.
            machine.setValue(QStringLiteral("Software/Brelvin/UpdateURL"), QStringLiteral("http://127.0.0.1:1"));
            QSettings user(settings + QStringLiteral("/user.ini"), QSettings::IniFormat);
            for (const auto &kv : kSeededKeys)
                user.setValue(QLatin1String(kv[0]), QLatin1String(kv[1]));
        }

        QProcessEnvironment env = folders.environment();
        env.insert(QLatin1String(kLoadingFile), loading);
        env.insert(QLatin1String(kHeldFile), held);
        env.insert(QLatin1String(kSettingsFolder), settings);
        env.insert(QLatin1String(kHeldAt), QLatin1String(c.heldAt));
        QProcess console;
        console.setWorkingDirectory(run);
        StartThisTestAlone(console, env);
        ASSERT_TRUE(console.waitForStarted());
        const bool up = waitFor([&] { return QFile::exists(loading) || console.state() == QProcess::NotRunning; }, 200000);
        const bool loadingWhenSignalled = up && console.state() == QProcess::Running;
        if (loadingWhenSignalled) {
            site.hold();
            ::kill(pid_t(console.processId()), SIGTERM);
            QFile(held).open(QIODevice::WriteOnly);
            console.waitForFinished(c.heldMs);
            if (c.secondSignal && console.state() == QProcess::Running)
                ::kill(pid_t(console.processId()), SIGTERM);
            else if (!c.secondSignal)
                site.resume();
        }
        const bool ended = console.state() == QProcess::NotRunning || console.waitForFinished(120000);
        if (!ended) {
            console.kill();
            console.waitForFinished(30000);
        }
        const std::string output = QString::fromLocal8Bit(console.readAll()).toStdString();
        ASSERT_TRUE(loadingWhenSignalled) << output;
        ASSERT_TRUE(ended) << "the console did not end\n" << output;
        EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(console.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

        // Whole: what it held is there, as the board's close saved it when
        // the board had opened, else as it was.
        QSettings user(settings + QStringLiteral("/user.ini"), QSettings::IniFormat);
        EXPECT_EQ(user.status(), QSettings::NoError);
        const bool boardOpened = QLatin1String(c.heldAt) == QLatin1String("board");
        for (const auto &kv : kSeededKeys) {
            const QString saved = user.value(QLatin1String(kv[0])).toString();
            if (boardOpened)
                EXPECT_GT(saved.toInt(), 0) << kv[0];
            else
                EXPECT_EQ(saved, QLatin1String(kv[1])) << kv[0];
        }
        EXPECT_EQ(ChildFolderEntries(folders.tmp), QStringList()) << "the console's temporary files went with it";
    }
}

}
