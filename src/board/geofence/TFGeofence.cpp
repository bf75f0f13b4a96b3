/*
 * Keeps the fence list geo, the grid and the circles on the map page in step with the server's
 * file, which it reaches through store. The first showing reads the file, fills the grid and loads
 * the page from bridge. Calls to the page then go out through the bridge's queue, and drags come
 * back as reports that end in FenceUpdated. Timer1 serves both directions: it plots the fences
 * once the page has settled, or saves a fence that was dragged. Grid row i shows geo[i], so a
 * change to the order or length of one has to be followed in the other.
 */
#include "board/geofence/TFGeofence.h"

#include "board/geofence/GeofenceRules.h"
#include "board/geofence/TFgeocodeAddLocation.h"
#include "board/map/MapPage.h"
#include "board/map/MapPageWatch.h"
#include "board/map/MapWindowSettings.h"
#include "board/map/TMapBridge.h"
#include "board/WindowPlacement.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/ModalRun.h"
#include "platform/Registry.h"
#include "platform/WebPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used for two waits: from the first page load to the plotting, and from the last drag report to
// the save.
constexpr int PageSettleMs = 200;

// The map view and the window's place are kept under this one key, so FormShow, SaveView and done
// must all go through it.
platform::Registry SettingsKey()
{
    return DespatchUserKey().subKey(QStringLiteral("geocodemaint"));
}

}

TFGeofence::TFGeofence(QWidget *parent, TFZELP *connection)
    : QDialog(parent)
    , store(connection)
    , bridge(new TMapBridge(this))
{
    setWindowTitle(QStringLiteral("Geo Fence Setup"));
    // Each button acts alone (Print, Add Location …): Enter in a box is none of them.
    platform::NameNoFinishingButton(this);
    auto *root = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("Geofence Areas"), this));
    heading->addStretch();
    heading->addWidget(new QPushButton(QStringLiteral("Print"), this));
    root->addLayout(heading);

    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Area Definitions"), left));
    fences = new QTableWidget(left);
    fences->setColumnCount(3);
    fences->setHorizontalHeaderLabels({QStringLiteral("Customer"), QStringLiteral("Description"),
                                       QStringLiteral("Radius (m)")});
    fences->setColumnWidth(0, 80);
    fences->setColumnWidth(1, 216);
    fences->setColumnWidth(2, 102);
    fences->verticalHeader()->hide();
    fences->setSelectionBehavior(QAbstractItemView::SelectRows);
    fences->setSelectionMode(QAbstractItemView::SingleSelection);
    fences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fences->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The list keeps room for its three columns beside the map, "Radius (m)"
    // without a sideways scroll.
    int columns = 0;
    for (int c = 0; c < fences->columnCount(); ++c)
        columns += fences->columnWidth(c);
    // The columns come to 80 + 216 + 102 = 398 pixels; the scroll bar, which is always shown, and
    // the frame on both sides are added to that.
    left->setMinimumWidth(columns + fences->verticalScrollBar()->sizeHint().width() + 2 * fences->frameWidth());
    leftLayout->addWidget(fences, 1);
    auto *buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("Add Location"), left);
    btnModify = new QPushButton(QStringLiteral("Modify Location"), left);
    btnDelete = new QPushButton(QStringLiteral("Delete Location"), left);
    for (QPushButton *b : {btnAdd, btnModify, btnDelete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    leftLayout->addLayout(buttons);
    Browser = new WebPage(splitter);
    // Index 1 is the browser, because it was created in the splitter after the list: extra width
    // goes to the map and the list keeps its own.
    splitter->setStretchFactor(1, 1);
    root->addWidget(splitter, 1);
    resize(1100, 700);

    connect(btnAdd, &QPushButton::clicked, this, &TFGeofence::AddClick);
    connect(btnModify, &QPushButton::clicked, this, &TFGeofence::ModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFGeofence::DeleteClick);
    connect(fences, &QTableWidget::itemSelectionChanged, this, &TFGeofence::SelectRow);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFGeofence::Timer1Timer);
    // With saveItem still -1, this first run plots the fences. PageLoaded starts the timer afresh
    // with the shorter wait when the page arrives.
    Timer1->start();

    bridge->forwardPath(QStringLiteral("/updateFence"));
    // The path itself is ignored, since /updateFence is the only one this window asks the bridge
    // to forward.
    connect(bridge, &TMapBridge::pathReported, this, [this](const QString &, const QStringList &params) {
        FenceReported(params);
    });
    connect(bridge, &TMapBridge::viewReported, this, &TFGeofence::SaveView);
    // Started after the connects above, so that no report from the page can come before there is a
    // slot for it.
    bridge->start(BasePort);
    mapwindow::WatchPage(*Browser, *bridge, *this, [this] { PageLoaded(); });
}

TFGeofence::~TFGeofence() = default;

void TFGeofence::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once. The flag is set before FormShow, so a show event that
    // arrives while the file is being read does not read it again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFGeofence::FormShow()
{
    // In its place before the fences' request lets the screen paint it.
    mapwindow::RestoreView(SettingsKey(), *bridge, *this);
    geo = store.ReadAll();
    FillGrid();

    const QString channel = __global_channelname;
    const mappage::PageAssets assets = mappage::Assets();
    const QString token = bridge->token();
    // The builder is kept by the bridge and called after FormShow has returned, so it holds copies
    // and takes the view as an argument at each call. It has to be in place before loadUrl asks
    // for the page.
    bridge->setPageBuilder([channel, assets, token](const TMapBridge::View &v) {
        return mappage::Page(mappage::GeofenceOptions(v.lat, v.lon, v.zoom, token, QStringLiteral("normal"),
                                                      channel),
                             assets, token);
    });
    if (bridge->isRunning())
        Browser->loadUrl(bridge->pageUrl(mappage::MapKey()));
}

void TFGeofence::FillGrid()
{
    // Changing the rows can change the selection, and without the blocker SelectRow would move the
    // map in the middle of a refill.
    const QSignalBlocker quiet(fences);
    // An empty list still gets one blank row. SelectedIndex tells it from a fence by comparing the
    // row with geo, so Modify and Delete do nothing on it.
    fences->setRowCount(std::max<int>(int(geo.size()), 1));
    if (geo.isEmpty())
        for (int c = 0; c < 3; ++c)
            fences->setItem(0, c, new QTableWidgetItem);
    for (int i = 0; i < geo.size(); ++i)
        FillRow(i);
}

void TFGeofence::FillRow(int i)
{
    const TGeoFence &f = geo[i];
    // The table owns its items and deletes the old one when a new one is set, so a row can be
    // refilled in place without clearing it first.
    fences->setItem(i, 0, new QTableWidgetItem(f.clno));
    fences->setItem(i, 1, new QTableWidgetItem(f.name));
    fences->setItem(i, 2, new QTableWidgetItem(QString::number(f.gradius)));
}

int TFGeofence::SelectedIndex() const
{
    const int r = fences->currentRow();
    // With no fences the blank row can be current: row 0 against a size of 0 gives -1. Callers
    // must test for that before they index geo.
    return r >= 0 && r < geo.size() ? r : -1;
}

void TFGeofence::SelectRow()
{
    const int i = SelectedIndex();
    if (i >= 0)
        bridge->queue(RelocateFenceMapCall(geo[i].glat, geo[i].glong));
}

// Has two jobs, told apart by saveItem: at 0 or above a dragged fence is waiting to be stored, at
// -1 the fences are to be plotted.
void TFGeofence::Timer1Timer()
{
    Timer1->stop();
    if (saveItem >= 0) {
        if (saveItem < geo.size())
            SaveFence(geo[saveItem]);
        return;
    }
    PlotFences();
}

void TFGeofence::PlotFences()
{
    for (const TGeoFence &f : std::as_const(geo))
        bridge->queue(PlotFenceCall(f));
}

void TFGeofence::PageLoaded()
{
    if (initialLoad) {
        // The first page gets the fences from Timer1 once it has settled.
        initialLoad = false;
        // Replaces what is left of the opening second: a page loaded after 600 ms gets its fences
        // at 800 ms, not at 1000.
        Timer1->setInterval(PageSettleMs);
        Timer1->start();
        return;
    }
    // A page loaded again (the browser's Reload or Back, a renderer started
    // again) starts empty: every fence goes to it at once, whatever Timer1
    // has still to save.
    PlotFences();
}

// Tells the user itself when the record is gone; the result lets ModifyClick decide whether to
// keep the edit or put the old values back.
bool TFGeofence::SaveFence(const TGeoFence &f)
{
    bool missing = false;
    const bool ok = store.Save(f, &missing);
    if (missing)
        platform::Dialogs::error(QStringLiteral("Unable to find record to update"));
    return ok;
}

void TFGeofence::FenceReported(const QStringList &params)
{
    // Parameters that do not read as an update are dropped without a message.
    if (const auto u = ReadFenceUpdate(params))
        FenceUpdated(*u);
}

// Takes the new place and radius into geo and the grid at once, but leaves the write to Timer1. A
// report for a number that is not in the list is ignored.
void TFGeofence::FenceUpdated(const TFenceUpdate &u)
{
    for (int i = 0; i < geo.size(); ++i) {
        if (geo[i].id != u.id)
            continue;
        geo[i].glat = u.lat;
        geo[i].glong = u.lon;
        geo[i].gradius = u.radius;
        // Only the radius has a column; the position shows on the map alone.
        fences->setItem(i, 2, new QTableWidgetItem(QString::number(u.radius)));
        saveItem = i;
        Timer1->setInterval(PageSettleMs);
        // Each report starts the wait again, so a drag does not write at every step: reports at 0,
        // 100 and 150 ms lead to one save at 350 ms.
        Timer1->start();
        return;
    }
}

void TFGeofence::AddClick()
{
    // A new fence starts in the middle of the current map view with a radius of 200 m; the dialog
    // can change the radius but not the position.
    const TMapBridge::View view = bridge->view();
    TGeoFence f;
    f.glat = view.lat;
    f.glong = view.lon;
    f.gradius = 200;
    if (!AddLocation(f, this))
        return;
    bool written = false;
    if (!store.Add(f, &written)) {
        // Shown only once the server has it: a fence that was not stored would vanish on the next opening.
        if (written && !store.saidAlready())
            platform::Dialogs::error(QStringLiteral("Failed to add location: ") + store.error());
        return;
    }
    // Appended only after the store has given f its number, because FenceUpdated and the delete
    // call find a fence by that number.
    geo.append(f);
    FillGrid();
    // Done after FillGrid has let go of its signal blocker, so the change of selection reaches
    // SelectRow. With three fences this is row 2.
    fences->setCurrentCell(int(geo.size()) - 1, 0);
    bridge->queue(PlotFenceCall(f));
}

void TFGeofence::ModifyClick()
{
    const int i = SelectedIndex();
    if (i < 0)
        return;
    // The dialog writes straight into geo[i], so the old values must be copied before it opens.
    const TGeoFence kept = geo[i];
    if (!ModifyLocation(geo[i], this))
        return;
    if (SaveFence(geo[i])) {
        bridge->queue(PlotFenceCall(geo[i]));
        FillRow(i);
        return;
    }
    if (!store.saidAlready())
        platform::Dialogs::error(QStringLiteral("Failed to add location: ") + store.error());
    // These three are the fields the dialog can change. The position is left as it is, since the
    // dialog never touches it.
    geo[i].clno = kept.clno;
    geo[i].name = kept.name;
    geo[i].gradius = kept.gradius;
}

void TFGeofence::DeleteClick()
{
    const int i = SelectedIndex();
    if (i < 0)
        return;
    // A copy, because the number and the texts are needed around the question and the removal from
    // geo.
    const TGeoFence f = geo[i];
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to delete the location %1: %2?").arg(f.clno, f.name)))
        return;
    bool missing = false;
    // The map and the list lose the fence only after the server has removed the record; on a
    // failure both stay as they were.
    if (store.Remove(f, &missing)) {
        bridge->queue(UnplotFenceCall(f.id));
        geo.removeAt(i);
        if (saveItem >= geo.size())
            saveItem = -1;
        FillGrid();
        return;
    }
    if (missing)
        platform::Dialogs::error(QStringLiteral("Unable to find record to delete"));
    else if (!store.saidAlready())
        platform::Dialogs::error(QStringLiteral("Unable to delete record\r") + store.error());
}

// Runs whenever the page reports a view, so done has only the window's place left to save.
void TFGeofence::SaveView()
{
    platform::Registry key = SettingsKey();
    mapwindow::SaveView(key, *bridge, *this);
}

// Escape and the window's close box end here too, through QDialog's reject. The place is saved
// while the window is still open, and the timer and bridge are stopped before the base class
// closes it.
void TFGeofence::done(int r)
{
    platform::Registry key = SettingsKey();
    SaveWindowPlace(key, *this);
    key.flush();
    Timer1->stop();
    bridge->stop();
    QDialog::done(r);
}

void RunGeofenceMaintenance()
{
    TFGeofence editor;
    platform::RunModal(editor);
}
