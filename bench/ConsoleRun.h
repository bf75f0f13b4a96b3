#pragma once

// The whole console as the program starts it (every library installed, the
// main window made before the login, the login typed in, the list channels
// and the main window's layout of panels), against a development site that
// runs on a thread of its own, as if on another machine. The console's cost
// is the CPU of every thread of the process less the site's thread.

#include "board/BoardInstall.h"
#include "devserver/DevServer.h"
#include "devserver/DevSite.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/LinkInstall.h"
#include "link/ProgramHooks.h"
#include "link/TDListComms.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "manifests/ManifestsInstall.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/TimeZone.h"
#include "platform/WebPage.h"
#include "settings/SettingsInstall.h"
#include "timeprice/TimePriceInstall.h"
#include "worklists/WorkListsInstall.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <QWidget>

#include <pthread.h>
#include <sys/resource.h>

#include <ctime>
#include <functional>
#include <memory>

namespace consolerun {

// CPU seconds of every thread of the process, user and system.
inline double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double ClockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done or the time is up.
inline bool RunUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(20);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// The site, started and stopped on its own thread, with the CPU clock of
// that thread.
class SiteThread {
public:
    explicit SiteThread(const devserver::DevSiteOptions &options)
    {
        m_thread.start();
        m_owner.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_owner,
            [this, options] {
                pthread_getcpuclockid(pthread_self(), &m_clock);
                m_site = std::make_unique<devserver::DevSite>();
                m_started = m_site->start(options, &m_error);
                m_requestPort = m_site->requestPort();
                m_listPort = m_site->listPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~SiteThread()
    {
        QMetaObject::invokeMethod(&m_owner, [this] { m_site.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool started() const { return m_started; }
    QString error() const { return m_error; }
    quint16 requestPort() const { return m_requestPort; }
    quint16 listPort() const { return m_listPort; }
    double cpuSeconds() const { return ClockSeconds(m_clock); }
    // Runs fn on the site's thread and waits for it.
    void run(const std::function<void(devserver::DevSite &)> &fn)
    {
        QMetaObject::invokeMethod(&m_owner, [&] { fn(*m_site); }, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_owner;
    std::unique_ptr<devserver::DevSite> m_site;
    bool m_started = false;
    QString m_error;
    quint16 m_requestPort = 0, m_listPort = 0;
    clockid_t m_clock{};
};

// The console's own CPU: the process less the site's thread.
class ConsoleClock {
public:
    explicit ConsoleClock(const SiteThread &site) : m_site(site) { restart(); }
    void restart()
    {
        m_process = ProcessCpuSeconds();
        m_siteStart = m_site.cpuSeconds();
    }
    double seconds() const { return (ProcessCpuSeconds() - m_process) - (m_site.cpuSeconds() - m_siteStart); }
    double siteSeconds() const { return m_site.cpuSeconds() - m_siteStart; }

private:
    const SiteThread &m_site;
    double m_process = 0, m_siteStart = 0;
};

// Every library installed, once a process, as main() does.
inline void InstallEverything()
{
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    InstallTimePrice();
    InstallDrivers();
    InstallWorkLists();
    InstallManifests();
    InstallSettings();
}

// A bench program's main(): the program's own start-up, headless, every
// library installed, then the registered benchmarks.
inline int RunBenchmarks(int argc, char **argv)
{
    platform::ReadTimeZoneOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WebPage::PrepareEngine();
    QApplication app(argc, argv);
    WebPage::ChooseRendering();
    InstallEverything();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The program's start-up up to its event loop, the login typed in: a
// settings folder of its own working every channel of the site, the server
// list naming the site, the main window shown.
class Console {
public:
    Console(quint16 requestPort, quint16 listPort)
    {
        qputenv("CORVANE_CONFIG_HOME", m_dir.path().toLocal8Bit());
        QFile ini(m_dir.filePath(QStringLiteral("machine.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Software]\nBrelvin\\Channels=111\nBrelvin\\UpdateURL=http://127.0.0.1:1\n");
        ini.close();
        platform::Registry::reload();
        platform::Dialogs::setResponder(&m_dialogs);
        QDir::setCurrent(m_dir.path());
        QFile servers(m_dir.filePath(QStringLiteral("despatchsystems.xml")));
        servers.open(QIODevice::WriteOnly);
        servers.write(QStringLiteral("<despatchsystems><company name='Bench' ip='127.0.0.1' zelp='%1' kavr='%2'/>"
                                     "</despatchsystems>")
                          .arg(requestPort)
                          .arg(listPort)
                          .toUtf8());
        servers.close();
    }
    ~Console()
    {
        // Every window is hidden before the main window goes: a dialog the
        // day opened (the despatcher check list) would otherwise hide itself
        // while its own grid is half destroyed.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        delete m_main;
        delete DListComms;
        delete DListComms2;
        DListComms = DListComms2 = nullptr;
        platform::Dialogs::setResponder(nullptr);
    }

    // RunProgram's steps, with the login typed in; false when it failed.
    bool start()
    {
        const ProgramHooks &hooks = programHooks();
        InitGlobals({});
        if (hooks.CreateJobCache)
            hooks.CreateJobCache();
        FZELP = new TFZELP(qApp);
        FDD2ZELP = new TFZELP(qApp);
        m_main = hooks.CreateMainWindow ? hooks.CreateMainWindow() : nullptr;
        if (hooks.CreateSuburbSearch)
            hooks.CreateSuburbSearch();
        {
            TFLogin login;
            login.prepare();
            login.show();
            login.VersionTimer->stop();
            login.Edit->setText(QStringLiteral("despatch"));
            login.enterPressed();
            login.Edit->setText(QStringLiteral("despatch"));
            login.enterPressed();
            if (!login.finishLogin())
                return false;
        }
        DListComms = new TDListComms(qApp);
        DListComms2 = new TDListComms(qApp);
        if (!m_main)
            return false;
        m_main->resize(1600, 1000);
        m_main->show();
        return true;
    }
    QWidget *mainWindow() const { return m_main; }

private:
    QTemporaryDir m_dir;
    platform::ScriptedResponder m_dialogs;
    QWidget *m_main = nullptr;
};

// Runs the event loop until the job cache has held the same count for
// quietMs (and at least one job); the CPU and wall time at its last change.
struct Filled {
    int jobs = 0;
    double cpu = 0;
    double wallMs = 0;
};
inline Filled RunUntilFull(const ConsoleClock &clock, int quietMs, int limitMs)
{
    QElapsedTimer wall;
    wall.start();
    Filled last;
    qint64 changedAt = 0;
    RunUntil(
        [&] {
            const int n = jlHandler ? jlHandler->ActiveCount() : 0;
            if (n != last.jobs) {
                last = {n, clock.seconds(), double(wall.elapsed())};
                changedAt = wall.elapsed();
            }
            return n > 0 && wall.elapsed() - changedAt >= quietMs;
        },
        limitMs);
    return last;
}

}
