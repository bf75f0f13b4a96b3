/*
 * Shows jobs or manifests as dots on a web page that the window's own bridge serves. Plot calls
 * pass from the plotter into the bridge's queue; clicks come back through the bridge, wait briefly
 * in pendingJobNo and pendingJobDate, and then act on the despatch board and the builder. m_shown
 * holds each available job as last plotted, so that FollowAvailable sends only differences, and it
 * has to be emptied together with the dots. A closed window frees itself, which turns its global
 * pointer null.
 */
#include "manifests/Screens/TFManifestMapJobs.h"

#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "board/map/MapClick.h"
#include "board/map/MapPage.h"
#include "board/map/MapPageWatch.h"
#include "board/map/MapWindowSettings.h"
#include "board/map/TMapBridge.h"
#include "board/WindowPlacement.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "manifests/BuilderJobList.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/DialogOwner.h"
#include "platform/Registry.h"
#include "platform/WebPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSet>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TFManifestMapJobs> FManifestMapJobs;
QPointer<TFManifestMapJobs> FManifestMapManifestJobs;

namespace {

// Both maps keep their view and place under one key.
platform::Registry ManifestMapKey()
{
    return DespatchUserKey().subKey(QStringLiteral("manifestMap"));
}

quint64 JobKeyOf(const TListJob &j)
{
    // The book fills the upper 32 bits and the day the lower: book 2, day 3 gives 2 * 4294967296 +
    // 3 = 8589934595. Going through quint32 keeps a negative day from spreading its sign over the
    // book.
    return quint64(quint32(j.book)) << 32 | quint32(j.bday);
}

bool SameDot(const TListJob &a, const TListJob &b)
{
    // Only these values decide whether a dot is plotted again. Stops are compared by number, so a
    // changed stop counts only if the description shows it.
    return ManifestJobPosition(a) == ManifestJobPosition(b) && a.time == b.time && a.stops.size() == b.stops.size() &&
           GetJobDescription(a) == GetJobDescription(b);
}

TFManifestMapJobs *OpenMap(QPointer<TFManifestMapJobs> &global, bool mappingmanifest, const QString &title)
{
    if (!global) {
        global = new TFManifestMapJobs(mappingmanifest, title);
    } else {
        // The open window keeps its page and loses its dots and m_shown, so the next
        // FollowAvailable plots the whole list anew.
        global->RemoveAllDots();
    }
    // The builder's that asks: a window manager keeps it above that window,
    // which stays on top. Made once and shown again, it is given its owner
    // each time, not only as it is made.
    platform::BelongTo(global, platform::OpeningWindow());
    global->show();
    global->raise();
    global->activateWindow();
    return global;
}

}

TFManifestMapJobs::TFManifestMapJobs(bool mapping, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window),
      bridge(new TMapBridge(this)),
      plotter([this](const QString &call) { bridge->queue(call); }),
      mappingmanifest(mapping)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // On the manifests map allocateOnClick stays null, which is why ActOnClick tests the pointer
    // before the tick.
    if (!mappingmanifest) {
        auto *strip = new QHBoxLayout;
        allocateOnClick = new QCheckBox(QStringLiteral("Allocate Jobs On Click"), this);
        strip->addWidget(allocateOnClick);
        strip->addStretch(1);
        layout->addLayout(strip);
    }
    Browser = new WebPage(this);
    layout->addWidget(Browser, 1);
    resize(900, 700);

    connect(bridge, &TMapBridge::clickReported, this, &TFManifestMapJobs::ClickReported);
    connect(bridge, &TMapBridge::viewReported, this, &TFManifestMapJobs::SaveView);
    bridge->start(BasePort);
    mapwindow::WatchPage(*Browser, *bridge, *this, [this] { plotter.PageLoaded(); });
}

TFManifestMapJobs::~TFManifestMapJobs()
{
    bridge->stop();
}

void TFManifestMapJobs::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore from minimised. m_opened
    // also stops a later show() from OpenMap from loading the page again.
    if (event->spontaneous() || m_opened)
        return;
    m_opened = true;
    mapwindow::RestoreView(ManifestMapKey(), *bridge, *this);
    OpenPage();
}

void TFManifestMapJobs::OpenPage()
{
    const QString channel = __global_channelname;
    const mappage::PageAssets assets = mappage::Assets();
    // The builder holds copies of the channel, assets and token, so it reads nothing from the
    // window when the bridge calls it. The view arrives as an argument.
    bridge->setPageBuilder([channel, assets, token = bridge->token()](const TMapBridge::View &v) {
        return mappage::Page(mappage::ManifestOptions(v.lat, v.lon, v.zoom, channel), assets, token);
    });
    Browser->loadUrl(bridge->pageUrl(mappage::MapKey()));
}

void TFManifestMapJobs::closeEvent(QCloseEvent *event)
{
    platform::Registry key = ManifestMapKey();
    SaveWindowPlace(key, *this);
    key.flush();
    bridge->stop();
    bridge->clearQueue();
    QWidget::closeEvent(event);
}

void TFManifestMapJobs::SaveView()
{
    platform::Registry key = ManifestMapKey();
    mapwindow::SaveView(key, *bridge, *this);
}

void TFManifestMapJobs::RemoveAllDots()
{
    plotter.RemoveAllDots();
    m_shown.clear();
}

void TFManifestMapJobs::FollowAvailable(const BuilderJobList &jobs)
{
    QSet<quint64> offered;
    for (const TListJob &j : jobs) {
        const quint64 key = JobKeyOf(j);
        offered.insert(key);
        const auto it = m_shown.find(key);
        // A job already shown and unchanged costs no call to the page. A changed one is plotted
        // again, and insert replaces the copy kept under its key.
        if (it != m_shown.end() && SameDot(*it, j))
            continue;
        PlotJob(j);
        m_shown.insert(key, j);
    }
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (offered.contains(it.key())) {
            ++it;
            continue;
        }
        // The stored copy is used because the job is no longer in the builder's list. erase
        // returns the next entry, so the iterator is not advanced here.
        UnPlotJob(*it, false);
        it = m_shown.erase(it);
    }
}

void TFManifestMapJobs::ClickReported(const QStringList &params)
{
    const TMapClick click = ParseMapClick(params, {});
    if (click.book <= 0 || click.bday <= 0)
        return;
    // A second click within the 50 ms overwrites the first. The first timer then acts on the newer
    // job and zeroes the pair, and the second timer finds book 0 and returns.
    pendingJobNo = click.book;
    pendingJobDate = click.bday;
    QTimer::singleShot(50, this, [this] { ActOnClick(); });
}

void TFManifestMapJobs::ActOnClick()
{
    const int book = pendingJobNo, bday = pendingJobDate;
    if (book <= 0)
        return;
    if (FZELDespatch)
        FZELDespatch->ShowJob(book, bday, true, false);
    if (FManifestBuilder)
        ManifestBuilderSelectJob(*FManifestBuilder, book, bday);
    pendingJobNo = pendingJobDate = 0;
    if (allocateOnClick && allocateOnClick->isChecked() && FManifestBuilder)
        ManifestBuilderAllocateCurrentJob(*FManifestBuilder);
}

void RunManifestMapJobs()
{
    OpenMap(FManifestMapJobs, false, QStringLiteral("Un-manifested Jobs Map"));
}

void RunManifestMapManifestJobs(const QString &title)
{
    OpenMap(FManifestMapManifestJobs, true, title);
}

void CloseManifestMaps()
{
    for (QPointer<TFManifestMapJobs> *map : {&FManifestMapJobs, &FManifestMapManifestJobs}) {
        if (!*map)
            continue;
        // close() runs closeEvent, which saves the window's place, but leaves the freeing to the
        // event loop. Deleting at once means the window is gone when this returns.
        TFManifestMapJobs *window = *map;
        window->close();
        delete window;
    }
}

void ManifestBuilderSelectJob(TFManifestBuilder &builder, int book, int bday)
{
    if (!builder.data->visibleJob(book, bday))
        return;
    const int row = builder.availableModel->rowOf(JobKey{book, bday});
    if (row < 0)
        return;
    const QModelIndex index = builder.availableModel->index(row, 0);
    builder.AvailableJobs->setCurrentIndex(index);
    builder.AvailableJobs->scrollTo(index);
}

void ManifestBuilderAllocateCurrentJob(TFManifestBuilder &builder)
{
    const BuilderManifest *m = builder.currentManifest();
    const SJob *row = builder.availableModel->rowAt(builder.AvailableJobs->currentIndex().row());
    const TListJob *job = row ? builder.data->visibleJob(row->key.book, row->key.bday) : nullptr;
    if (!m || !job)
        return;
    // job points into the builder's data, so the command works on a copy that stays whole if the
    // list changes meanwhile.
    const TListJob copy = *job;
    DCManifestAllocate(copy, m->man.manid, -1, 0);
}
