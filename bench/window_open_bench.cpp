// Opening each window of the heading bar: the whole console as the program
// starts it, logged in to a live development site of 10,000 or 50,000 jobs
// and 2,000 drivers (the site on a thread of its own), the board filled and
// settled. Then each entry of the Tools and Show Window menus and each
// button of the heading bar is chosen in turn, as a despatcher would; the
// figure is the main thread's CPU from the choice until the window has
// filled its grids and the console has gone quiet again, less the board's
// own work at rest over that time, beside the wall time and the rows the
// window's grids hold. A modal window is measured from inside its own loop.
// Each window is closed before the next opens. It reports; it never fails.
#include "ConsoleRun.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "devserver/LiveDay.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobactions/JobDetailsOptions.h"
#include "jobactions/JobDetailsPage.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "worklists/LateMonitor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QMouseEvent>

#include <benchmark/benchmark.h>
// Counting under callgrind wants valgrind's header; without it the bench
// still times every opening, and counts nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The calling thread's page faults so far, minor and major: memory newly
// touched costs time beside the instructions.
long ThreadFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

constexpr double GoalMs10k = 250, GoalMs50k = 1000;

struct Entry {
    QString name;
    std::function<void()> choose;
};

struct Opened {
    QString name;
    double cpuMs = 0;
    double restMs = 0; // of cpuMs, the board's own work at its rate just before
    double wallMs = 0;
    long faults = 0; // the main thread's page faults over the same time
    int rows = 0;
    bool window = false;
};

// The menu's entries as the despatcher sees it open, submenus walked in
// place ("Manifests/Manifest Build"); those it does not offer (hidden or
// disabled on this site) go to notOffered.
void MenuEntries(QMenu *menu, const QString &prefix, std::vector<Entry> &out, QStringList &notOffered)
{
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString name = prefix + a->text().remove(QLatin1Char('&'));
        if (!a->isVisible() || !a->isEnabled())
            notOffered << name;
        else if (QMenu *sub = a->menu())
            MenuEntries(sub, name + QLatin1Char('/'), out, notOffered);
        else
            out.push_back({name, [a] { a->trigger(); }});
    }
}

// What each window shows: the rows of every grid under it.
int GridRows(const QList<QWidget *> &windows)
{
    int rows = 0;
    for (QWidget *w : windows)
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
            if (v->model() && v->isVisible() && !qobject_cast<QHeaderView *>(v))
                rows += v->model()->rowCount();
    return rows;
}

QList<QWidget *> NewWindows(const QSet<QWidget *> &before)
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu *>(w))
            out << w;
    return out;
}

// Chooses the entry and runs the event loop until its window has come and
// the main thread has been quiet for quietMs (sampled every 50 ms; a sample
// under 15 ms of CPU is quiet, which the live day's own pushes stay under),
// then closes what it opened. The CPU and wall time run to the end of the
// last busy sample, or of the first sample that saw the window. The board
// goes on taking the live day's pushes meanwhile: its rate over the second
// before the choice gives the part of that CPU that was its own.
Opened Open(const Entry &entry, int quietMs, int limitMs)
{
    constexpr int SampleMs = 50;
    constexpr double QuietCpuS = 0.015;
    QElapsedTimer restWall;
    restWall.start();
    const double restFrom = consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    consolerun::RunFor(1000);
    // The board's share of a core at rest.
    const double restShare =
        (consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - restFrom) * 1000.0 / double(restWall.elapsed());
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    Opened o;
    o.name = entry.name;
    QElapsedTimer wall;
    const double start = consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const long startFaults = ThreadFaults();
    long busyFaults = startFaults;
    double last = start, busyCpu = start;
    qint64 busyAt = 0;
    bool done = false, seen = false;
    QEventLoop loop;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
        if (done)
            return;
        const double now = consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        const long faults = ThreadFaults();
        if (now - last > QuietCpuS) {
            busyCpu = now;
            busyFaults = faults;
            busyAt = wall.elapsed();
        }
        last = now;
        const QList<QWidget *> opened = NewWindows(before);
        // A window that shows at once and fills in a sample counts to there.
        if (!seen && !opened.isEmpty()) {
            seen = true;
            busyCpu = std::max(busyCpu, now);
            busyFaults = std::max(busyFaults, faults);
            busyAt = std::max(busyAt, wall.elapsed());
        }
        if (wall.elapsed() - busyAt < quietMs && wall.elapsed() < limitMs)
            return;
        done = true;
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(qPrintable(entry.name));
        o.window = !opened.isEmpty();
        o.rows = GridRows(opened);
        o.cpuMs = (busyCpu - start) * 1000.0;
        o.wallMs = double(busyAt);
        o.faults = busyFaults - startFaults;
        o.restMs = std::min(o.cpuMs, restShare * o.wallMs);
        // A modal window's loop ends with it; ours then ends too.
        for (QWidget *w : opened) {
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isModal())
                d->reject();
            else
                w->close();
        }
        loop.quit();
    });
    sample.start(SampleMs);
    // Chosen from the loop, so that a modal window runs its own loop inside
    // ours and the sampling goes on there.
    QTimer::singleShot(0, &loop, [&] {
        wall.start();
        CALLGRIND_START_INSTRUMENTATION;
        entry.choose();
    });
    loop.exec();
    // What was closed goes, and the board catches up, before the next.
    consolerun::RunFor(500);
    return o;
}

void BM_OpenWindows(benchmark::State &state)
{
    consolerun::LiveConsole console(int(state.range(0)));
    if (!console.start(state))
        return;
    auto *heading = console.mainWindow()->findChild<TFrameHMenu *>();
    if (!heading) {
        state.SkipWithError("the layout has no heading bar");
        return;
    }
    consolerun::ConsoleClock clock(console.site());
    consolerun::RunUntilFull(clock, 3000, 180000);
    consolerun::RunUntilSettled(5000, 180000);
    // The late jobs window fills from its monitor's first run, which the
    // program leaves ten seconds after the window opens.
    TLateJobThread::setDelays(200, 3000);

    std::vector<Entry> entries;
    QStringList notOffered;
    MenuEntries(heading->ToolsPopupMenu, QStringLiteral("Tools/"), entries, notOffered);
    MenuEntries(heading->RunWindowsMenu, QStringLiteral("Show Window/"), entries, notOffered);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(heading->btnBook),
                               static_cast<QAbstractButton *>(heading->Button3),
                               static_cast<QAbstractButton *>(heading->Button4),
                               static_cast<QAbstractButton *>(heading->Button1)})
        entries.push_back({QStringLiteral("Heading/") + b->text(), [b] { b->click(); }});
    // Not windows: they change the site's day, or only say something.
    std::erase_if(entries, [](const Entry &e) {
        return e.name.contains(QLatin1String("Generate Tomorrows Permanents")) || e.name.endsWith(QLatin1String("/About"));
    });
    // WINDOW_OPEN_ONLY=text opens only the windows whose names hold it (for a profile of one).
    const QString only = qEnvironmentVariable("WINDOW_OPEN_ONLY");
    if (!only.isEmpty())
        std::erase_if(entries, [&](const Entry &e) { return !e.name.contains(only, Qt::CaseInsensitive); });

    // Under callgrind (started with --instr-atstart=no) each opening is
    // counted on its own, in instructions, which a busy machine does not
    // move as it moves CPU time: the day stops moving, so that the count is
    // the window's alone, and an opening may take a minute or more.
    const bool counted = RUNNING_ON_VALGRIND;
    if (counted)
        const_cast<consolerun::SiteThread &>(console.site()).run([](devserver::DevSite &s) { s.liveDay().stop(); });
    std::vector<Opened> opened;
    for (auto _ : state) {
        opened.clear();
        for (const Entry &e : entries)
            opened.push_back(Open(e, 1500, counted ? 1200000 : 60000));
    }
    TLateJobThread::resetDelays();

    const double goal = state.range(0) <= 10000 ? GoalMs10k : GoalMs50k;
    double worst = 0;
    int over = 0;
    std::printf("\n%d jobs (%d held): main thread CPU per window, goal %.0f ms\n", int(state.range(0)),
                jlHandler ? jlHandler->ActiveCount() : 0, goal);
    // The goal is the window's own: the CPU less the board's work at rest.
    std::printf("  %-52s %9s %9s %9s %9s %7s %7s\n", "window", "cpu ms", "board ms", "own ms", "wall ms", "rows",
                "faults");
    for (const Opened &w : opened) {
        const double own = w.cpuMs - w.restMs;
        std::printf("  %-52s %9.0f %9.0f %9.0f %9.0f %7d %7ld%s%s\n", qPrintable(w.name), w.cpuMs, w.restMs, own,
                    w.wallMs, w.rows, w.faults, w.window ? "" : "  (no window)", own > goal ? "  OVER" : "");
        worst = std::max(worst, own);
        over += own > goal ? 1 : 0;
    }
    if (!notOffered.isEmpty())
        std::printf("  not offered on this site: %s\n", qPrintable(notOffered.join(QStringLiteral(", "))));
    state.counters["worst_window_ms"] = worst;
    state.counters["windows_over_goal"] = over;
    state.counters["windows"] = double(opened.size());
}
BENCHMARK(BM_OpenWindows)->ArgName("jobs")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

// A job clicked on the board, to its page shown in the job details: a click
// on a row of the unallocated panel, until the details' browser has the
// job's full page in its document (the basic page shows on the way). Rows
// one after another down the grid; the first click is the board's first,
// once the details have started their browser. Beside it, the parts of
// that time measured one by one: the booking STATUS request on a
// connection of its own, the page built from its reply, and the page
// written into a loaded browser of the details' size.
struct DetailsTimes {
    std::vector<double> shownMs, requestMs, buildMs, browserMs;
    double firstMs = -1;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Worst(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// From the click on the row to the full page of its job written; -1 when
// it did not come.
double ClickToShown(TframeJobDetails *details, QTableView *grid, int row, int book)
{
    grid->scrollTo(grid->model()->index(row, 0));
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QElapsedTimer wall;
    double shown = -1;
    // The basic page first, then the full page.
    const int pages = PrefNoPreDisplay ? 1 : 2;
    int written = 0;
    QEventLoop loop;
    const QMetaObject::Connection c = QObject::connect(details, &TframeJobDetails::pageShown, &loop, [&] {
        if (++written >= pages && !details->zelpbusy && details->currentBook == book) {
            shown = double(wall.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    wall.start();
    // A press and its release, as the window system delivers a click.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
    }
    if (shown < 0)
        loop.exec();
    QObject::disconnect(c);
    return shown;
}

// The browser of the parts: its document loaded once, then each page written in.
bool Written(WebPage &page, const QString &html)
{
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
    page.runScript(QStringLiteral("document.open();document.write(%1[0]);document.close();").arg(literal),
                   [&](const QVariant &) {
                       done = true;
                       loop.quit();
                   });
    loop.exec();
    return done;
}

void MeasureParts(TframeJobDetails *details, const TListJob &job, DetailsTimes &t, WebPage &page)
{
    auto holder = std::make_shared<pugi::xml_document>();
    bool done = false;
    TFZELP connection;
    connection.setServer(FZELP->serverAddress(), FZELP->serverPort());
    connection.authid = FZELP->authid;
    QElapsedTimer wall;
    wall.start();
    QString failed;
    if (!PostJobDetailsLoad(&connection, job.book, DateFromJobDay(job.bday), false, 10,
                            [&, holder](const DespatchReply &reply) {
                                done = true;
                                if (const pugi::xml_node b = XMLFindChild(reply.replyRoot(), "booking"))
                                    holder->append_copy(b);
                            },
                            &failed)
        || !consolerun::RunUntil([&] { return done; }, 10000))
        return;
    t.requestMs.push_back(double(wall.nsecsElapsed()) / 1e6);
    const pugi::xml_node booking = holder->document_element();
    if (!booking)
        return;
    wall.restart();
    const TZELJob full = TZELJob::fromXML(booking, false);
    const QString html = JobDetailsPage::Build(booking, full, details->options()).html();
    t.buildMs.push_back(double(wall.nsecsElapsed()) / 1e6);
    wall.restart();
    if (Written(page, html))
        t.browserMs.push_back(double(wall.nsecsElapsed()) / 1e6);
}

void BM_JobDetailsShown(benchmark::State &state)
{
    const int jobs = int(state.range(0));
    // The day scripts/run serves (600 jobs, 60 drivers) or a busy live day.
    devserver::DevSiteOptions options = consolerun::LiveDay(jobs);
    if (jobs <= 600)
        options.plan.drivers = 60;
    consolerun::LiveConsole console(options);
    if (!console.start(state))
        return;
    QWidget *board = console.mainWindow();
    auto *details = board->findChild<TframeJobDetails *>();
    auto *unallocated = board->findChild<TFrameUnallocated *>();
    if (!details || !details->isVisible() || !unallocated) {
        state.SkipWithError("the layout shows no job details or no unallocated work");
        return;
    }
    consolerun::ConsoleClock clock(console.site());
    consolerun::RunUntilFull(clock, 3000, 180000);
    consolerun::RunUntilSettled(5000, 180000);
    // The details start their browser once the console has been quiet a few
    // seconds, well inside a despatcher's first minute at the board.
    consolerun::RunUntil([&] { return details->WB != nullptr; }, 30000);
    consolerun::RunFor(1000);

    DetailsTimes t;
    for (auto _ : state) {
        WebPage page;
        page.resize(details->PageArea->size());
        page.show();
        QEventLoop blank;
        QObject::connect(&page, &WebPage::loadFinished, &blank, &QEventLoop::quit);
        QTimer::singleShot(10000, &blank, &QEventLoop::quit);
        page.setHtml(QStringLiteral("<html><body></body></html>"));
        blank.exec();
        QTableView *grid = unallocated->JobList;
        unallocated->JobList->setFocus();
        for (int row = 0, clicked = 0; row < grid->model()->rowCount() && clicked < 13; row += 3) {
            const TListJob *j = unallocated->model()->jobAt(row);
            if (!j)
                continue;
            const TListJob job = *j;
            const double ms = ClickToShown(details, grid, row, job.book);
            if (clicked++ == 0)
                t.firstMs = ms;
            else if (ms >= 0)
                t.shownMs.push_back(ms);
            MeasureParts(details, job, t, page);
            consolerun::RunFor(300);
        }
    }
    std::printf("\n%d jobs: a job clicked to its page shown in the job details, ms (goal 300)\n", jobs);
    std::printf("  %-44s %9.0f\n", "the first click", t.firstMs);
    std::printf("  %-44s %9s %9s\n", "", "median", "worst");
    std::printf("  %-44s %9.0f %9.0f\n", "a click to its page shown", Median(t.shownMs), Worst(t.shownMs));
    std::printf("  %-44s %9.0f %9.0f\n", "  the booking STATUS request", Median(t.requestMs), Worst(t.requestMs));
    std::printf("  %-44s %9.1f %9.1f\n", "  the page built from its reply", Median(t.buildMs), Worst(t.buildMs));
    std::printf("  %-44s %9.0f %9.0f\n", "  the page written into the browser", Median(t.browserMs), Worst(t.browserMs));
    state.counters["first_ms"] = t.firstMs;
    state.counters["shown_median_ms"] = Median(t.shownMs);
    state.counters["shown_worst_ms"] = Worst(t.shownMs);
}
BENCHMARK(BM_JobDetailsShown)->ArgName("jobs")->Arg(600)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

}

int main(int argc, char **argv)
{
    return consolerun::RunBenchmarks(argc, argv);
}
