/*
 * Builds the manifest builder window, keeps it for the run and ties its panes to the job list. Job
 * events go from the feed into ManifestBuilderData at once, and onFlush then brings the available
 * and manifest grids up to date from it. RunManifestBuilder creates the window on first use, and
 * ShowBuilder resets and refills it on each opening; closing only hides it. The destructor takes
 * things down in a fixed order, since the feed, grids, models and cells depend on one another.
 */
#include "manifests/Screens/TFManifestBuilder.h"

#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/RowChoice.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "board/grid/JobCellPaint.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/BuilderGrid.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestBuilderCells.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "platform/DialogOwner.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFManifestBuilder *FManifestBuilder = nullptr;

TFManifestBuilder::TFManifestBuilder(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Manifest Builder"));
    // data is a child of the window and goes with it; the cell objects have no parent and are
    // deleted by hand in the destructor.
    data = new ManifestBuilderData(this);
    availableData = data;
    m_availableCells = new AvailableCells;
    m_manifestCells = new ManifestCells;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *strip = new QHBoxLayout;
    btnNew = new QPushButton(QStringLiteral("New Manifests"), this);
    btnAllocated = new QPushButton(QStringLiteral("Allocated Manifests"), this);
    strip->addWidget(btnNew);
    strip->addWidget(btnAllocated);
    strip->addStretch(1);
    layout->addLayout(strip);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    upper = new QStackedWidget(splitter);
    upper->addWidget(buildCurrentPane());
    AllocatedPanel = buildAllocatedPane();
    upper->addWidget(AllocatedPanel);
    splitter->addWidget(upper);
    splitter->addWidget(buildAvailablePane());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // The connections come after all three panes are built, because they need the widgets made
    // there.
    connect(btnNew, &QPushButton::clicked, this, [this] { showNewPanes(true); });
    connect(btnAllocated, &QPushButton::clicked, this, [this] { showNewPanes(false); });
    connectAvailable();
    connectCurrent();
    connectAllocated();

    // The job list's events reach the kept lists at once; the grids follow
    // once per turn (and once at the end of a replay).
    m_feed = new JobListFeed(
        JobListFeed::List::Active,
        [this](int action, const JobKey &key, const TListJob *job) {
            // The kept data changes with every event, so it is already current when the flush
            // reads it.
            data->ManifestJobHandler(action, key.book, key.bday, job);
        },
        [this](const QSet<JobKey> &touched, bool all) { onFlush(all ? nullptr : &touched); }, this);
    connect(data, &ManifestBuilderData::manifestAppended, this, [this](int index) {
        ComboBox1->addItem(ManifestRules::GetManifestDescription(data->manifests[size_t(index)].man));
    });

    // Read once, when the window is made. As the window is kept for the run, a later change of
    // these settings does not show, unlike that of btnImport, which ShowBuilder sets each time.
    btnCreateManifest->setVisible(__global_routing);
    if (QAction *optimise = optionsMenu->findChild<QAction *>(QStringLiteral("optimise")))
        optimise->setVisible(__global_routing);
    if (QAction *exporting = optionsMenu->findChild<QAction *>(QStringLiteral("export")))
        exporting->setVisible(__global_utsrouting);
    showTotals(nullptr);
    btnDelStop->setEnabled(false);
    showNewPanes(true);
    resize(1400, 860);
}

// Most of what is deleted here also has a Qt parent; a child deleted first removes itself from
// that parent, so nothing is freed twice.
TFManifestBuilder::~TFManifestBuilder()
{
    // The feed's callbacks use data and the grids through this, so it stops before any of them
    // goes.
    delete m_feed;
    m_feed = nullptr;
    // The filter reads the grids and acts on focus: it stops before they go
    // (taking a grid down moves the focus).
    allocatedJobs->viewport()->removeEventFilter(this);
    DWS->removeEventFilter(this);
    DWF->removeEventFilter(this);
    // The grids ask their cells until they go: they go first.
    delete AvailableJobs;
    delete currentGrid;
    delete activeManifests;
    delete allocatedJobs;
    // Each model goes after the grid that shows it and before the cells it was built with.
    delete availableModel;
    delete manifestModel;
    delete activeModel;
    delete allocatedModel;
    delete m_availableCells;
    delete m_manifestCells;
    delete m_activeCells;
    delete m_allocatedCells;
}

// Null means that any job may have changed; otherwise only the jobs in the set did.
void TFManifestBuilder::onFlush(const QSet<JobKey> *touched)
{
    RefreshUnallocated(touched);
    updateManifestRows();
}

// Page 0 is the new manifest and page 1 the allocated ones, in the order the constructor added
// them; the bold button marks the page shown. Going to the allocated page disarms Deallocate Job
// until a row is selected again.
void TFManifestBuilder::showNewPanes(bool newPanes)
{
    QFont bold = btnNew->font();
    bold.setBold(newPanes);
    btnNew->setFont(bold);
    bold.setBold(!newPanes);
    btnAllocated->setFont(bold);
    upper->setCurrentIndex(newPanes ? 0 : 1);
    if (!newPanes) {
        btnDeallocate->setEnabled(false);
        btnDeallocate->setText(QStringLiteral("Deallocate Job"));
    }
}

// A button or menu entry is enabled only while its hook holds a function. Entries are found by
// object name and a name not found is skipped, so renaming an action silently cuts it off from its
// hook.
void TFManifestBuilder::enableHookButtons()
{
    const ManifestBuilderHooks &h = manifestBuilderHooks();
    btnMapJobs->setEnabled(bool(h.MapJobs));
    btnFilter->setEnabled(bool(h.FilterJobs));
    btnValidate->setEnabled(bool(h.ValidateAddress));
    btnSMSJob->setEnabled(bool(h.SMSThisJob));
    const std::pair<const char *, bool> entries[] = {
        {"map", bool(h.MapManifest)},         {"sms", bool(h.SMSManifest)},     {"optimise", bool(h.OptimiseManifest)},
        {"export", bool(h.ExportManifest)},   {"print", bool(h.PrintManifest)}, {"labels", bool(h.PrintLabels)},
        {"excel", bool(h.ExportManifestExcel)}};
    for (const auto &[name, on] : entries)
        if (QAction *a = optionsMenu->findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(on);
    for (const auto &[name, on] : {std::pair<const char *, bool>{"exportexcel", bool(h.ExportExcel)},
                                   {"exportcsv", bool(h.ExportCSV)},
                                   {"exportlatlon", bool(h.ExportLatLon)},
                                   {"validateall", bool(h.ValidateAddresses)}})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name)))
            b->setEnabled(on);
}

void TFManifestBuilder::ShowBuilder()
{
    btnImport->setVisible(__global_useptv);
    // Stays false through the whole refill and is set again as the last step, so an early return
    // added in between would have to restore it.
    processExits = false;
    RowChoice::forgetRowsOf(this);
    clearAvailableDetails();
    clearManifestDetails();
    {
        // Clearing the box would otherwise signal a change of index, as if the user had chosen
        // another manifest.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->clear();
    }
    currentFilter->clear();
    activeModel->headingsChanged();
    allocatedModel->headingsChanged();
    for (QWidget *grid : {static_cast<QWidget *>(AvailableJobs), static_cast<QWidget *>(currentGrid),
                          static_cast<QWidget *>(allocatedJobs)})
        buildergrid::ManifestColours(grid);
    fillCompanyList();
    setManifestControls(false);
    enableHookButtons();
    RefreshManifests();
    // No manifest is chosen: nothing of the one chosen before stays (its
    // stops, Del Stop).
    RepaintManifest(false);
    {
        // With the signal blocked no slot hears of the new date, so data->picker is set by hand.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(data->today());
        data->picker = DateTimePicker1->date();
    }
    listServiceAreas();
    // Dropped before it is taken again, since the window may still be subscribed from an earlier
    // opening. flushNow then updates the grids here instead of at the next turn.
    m_feed->unsubscribe();
    m_feed->subscribe(true);
    m_feed->flushNow();
    processExits = true;
}

void TFManifestBuilder::closeEvent(QCloseEvent *event)
{
    // Closing hides: the lists and the listener stay for the run.
    event->ignore();
    hide();
    // The hook is optional and runs after the window is hidden.
    if (const auto &closed = manifestBuilderHooks().BuilderClosed)
        closed(*this);
}

void RunManifestBuilder()
{
    if (!FManifestBuilder) {
        FManifestBuilder = new TFManifestBuilder;
        platform::ShowKeptWindow(FManifestBuilder);
        FManifestBuilder->ShowBuilder();
        return;
    }
    // On a later opening the window may be hidden or behind others, and may have been left on the
    // allocated page; the click at the end goes back to the new manifest page. A fresh window
    // already starts there.
    platform::ShowKeptWindow(FManifestBuilder);
    FManifestBuilder->raise();
    FManifestBuilder->activateWindow();
    FManifestBuilder->ShowBuilder();
    FManifestBuilder->btnNew->click();
}

void DestroyManifestBuilder()
{
    // Cleared after the delete, so the next RunManifestBuilder makes a new window instead of using
    // a freed one.
    delete FManifestBuilder;
    FManifestBuilder = nullptr;
}
