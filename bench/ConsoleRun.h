#pragma once

// The whole console as the program starts it (every library installed, the
// main window made before the login, the login typed in, the list channels
// and the main window's layout of panels), against a development site that
// runs on a thread of its own, as if on another machine. The console's cost
// is the CPU of every thread of the process less the site's thread.

#include "app/InstallConsole.h"
#include "devserver/DevServer.h"
#include "devserver/DevSite.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/ProgramHooks.h"
#include "link/TDListComms.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Registry.h"
#include "platform/TimeZone.h"
#include "platform/WebPage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <QWidget>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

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

// Runs the event loop until done or the time is up, asking done() every
// 20 ms. The loop sleeps between events as the program's own does: a loop
// that spun on processEvents() would charge its own spinning to the console.
inline bool RunUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start(20);
    loop.exec();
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

// The live development day the console benches run against: jobs, 2,000
// drivers, and the day moving on a change a second, as the measured
// console's site does.
inline devserver::DevSiteOptions LiveDay(int jobs)
{
    devserver::DevSiteOptions o;
    o.plan.jobs = jobs;
    o.plan.drivers = 2000;
    o.live = true;
    o.paceMs = 1000;
    return o;
}

// False, the benchmark skipped with the reason, when the site did not start.
inline bool SiteStarted(benchmark::State &state, const SiteThread &site)
{
    if (!site.started())
        state.SkipWithError(qPrintable(QStringLiteral("the development site did not start: ") + site.error()));
    return site.started();
}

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

// A bench program's main(): the program's own start-up, headless, every
// library installed, then the registered benchmarks.
inline int RunBenchmarks(int argc, char **argv)
{
    platform::ReadTimeZoneOnce();
    // A screen the size of the measured console's display: the main window
    // takes the screen's working area, and so lays out and paints as much.
    QTemporaryDir screenDir;
    const QString screenFile = screenDir.filePath(QStringLiteral("screen.json"));
    QFile screen(screenFile);
    if (screen.open(QIODevice::WriteOnly))
        screen.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1600, "height": 1000,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile.toLocal8Bit());
    WebPage::PrepareEngine();
    QApplication app(argc, argv);
    WebPage::ChooseRendering();
    // The program's own font, which every grid shapes its text in.
    if (platform::InstallWindowsFonts())
        QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    InstallConsole();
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
    // atPassword runs just before Enter on the password, where the measured
    // console's clock starts; the main window is shown as the program shows
    // it, while the login window still shows its progress.
    bool start(const std::function<void()> &atPassword = {})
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
            login.whenLoaded = [this] {
                DListComms = new TDListComms(qApp);
                DListComms2 = new TDListComms(qApp);
                if (m_main)
                    m_main->show();
            };
            login.prepare();
            login.show();
            login.VersionTimer->stop();
            login.Edit->setText(QStringLiteral("despatch"));
            login.enterPressed();
            login.Edit->setText(QStringLiteral("despatch"));
            if (atPassword)
                atPassword();
            login.enterPressed();
            if (!login.finishLogin())
                return false;
        }
        return m_main != nullptr;
    }
    QWidget *mainWindow() const { return m_main; }

private:
    QTemporaryDir m_dir;
    platform::ScriptedResponder m_dialogs;
    QWidget *m_main = nullptr;
};

// The console logged in to the live day of jobs on a site of its own.
class LiveConsole {
public:
    explicit LiveConsole(int jobs) : LiveConsole(LiveDay(jobs)) {}
    explicit LiveConsole(const devserver::DevSiteOptions &options) : m_site(options) {}
    // False, the benchmark skipped with the reason, when the site did not
    // start or the console did not log in.
    bool start(benchmark::State &state)
    {
        if (!SiteStarted(state, m_site))
            return false;
        m_console.emplace(m_site.requestPort(), m_site.listPort());
        if (m_console->start())
            return true;
        state.SkipWithError("the console did not log in");
        return false;
    }
    const SiteThread &site() const { return m_site; }
    QWidget *mainWindow() const { return m_console->mainWindow(); }

private:
    SiteThread m_site;
    // Made once the site runs, and gone before it.
    std::optional<Console> m_console;
};

// Runs the event loop until the board is full and the console has gone
// quiet, as the measuring script judges it: sampled every half second, the
// job cache holds the same count and the console's CPU rises by no more than
// a quiet sample's worth for quietMs (and at least one job is held). The CPU
// and wall time are those of the last busy sample.
struct Filled {
    int jobs = 0;
    double cpu = 0;
    double wallMs = 0;
};
inline Filled RunUntilFull(const ConsoleClock &clock, int quietMs, int limitMs)
{
    constexpr int SampleMs = 500;
    constexpr double QuietCpuSeconds = 0.025;
    QElapsedTimer wall;
    wall.start();
    Filled last;
    int jobs = -1;
    double cpu = clock.seconds();
    qint64 busyAt = 0;
    QEventLoop loop;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
        const int n = jlHandler ? jlHandler->ActiveCount() : 0;
        const double now = clock.seconds();
        const bool busy = n != jobs || now - cpu > QuietCpuSeconds;
        jobs = n;
        cpu = now;
        if (busy) {
            last = {n, now, double(wall.elapsed())};
            busyAt = wall.elapsed();
        }
        if ((n > 0 && wall.elapsed() - busyAt >= quietMs) || wall.elapsed() >= limitMs)
            loop.quit();
    });
    sample.start(SampleMs);
    loop.exec();
    return last;
}

// Runs the event loop until the job count has stayed within the live day's
// own bookings and completions (half a percent, at least 20 jobs) for
// quietMs and the main thread spent less than a tenth of a core over the
// last two seconds (it is no longer working off what the fill left), or
// until limitMs. The seconds it took. The loop sleeps between its looks, so
// that the looking does not count as work.
inline double RunUntilSettled(int quietMs, int limitMs)
{
    QElapsedTimer wall;
    wall.start();
    int jobs = -1;
    qint64 jobsSince = 0, windowStart = 0;
    double windowCpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID), lastShare = 1;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const int n = jlHandler ? jlHandler->ActiveCount() : 0;
        if (std::abs(n - jobs) > std::max(20, n / 200)) {
            jobs = n;
            jobsSince = wall.elapsed();
        }
        if (wall.elapsed() - windowStart >= 2000) {
            const double cpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
            lastShare = (cpu - windowCpu) / (double(wall.elapsed() - windowStart) / 1000.0);
            windowCpu = cpu;
            windowStart = wall.elapsed();
        }
        if ((wall.elapsed() - jobsSince >= quietMs && lastShare < 0.1) || wall.elapsed() >= limitMs)
            loop.quit();
    });
    look.start(250);
    loop.exec();
    return double(wall.elapsed()) / 1000.0;
}

}
