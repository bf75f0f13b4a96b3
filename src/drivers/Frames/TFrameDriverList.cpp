/*
 * Keeps one ordered set of drivers, m_drivers, and shows it as a button board, a detailed grid or
 * a list, beside a panel of vacant cars. Pushed driver and job changes only collect numbers and
 * m_need flags; flush then does the work once for the whole burst. A change of the set goes
 * through UpdateDrivers, where syncDrivers patches the present order and RefreshDrivers rebuilds
 * it when patching cannot be exact. m_indexOf and m_byDespno point into the set and must follow
 * each reorder. Create has to run before flush does anything, and Destroy stops it again.
 */
#include "drivers/Frames/TFrameDriverList.h"

#include "board/BoardColours.h"
#include "board/DriverServices.h"
#include "board/TFZELDespatch.h"
#include "board/TPanelFactory.h"
#include "board/grid/GridView.h"
#include "drivers/DriversHooks.h"
#include "drivers/Frames/DetailedDriverCells.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/DriverListCells.h"
#include "drivers/Frames/VacantCarListCells.h"
#include "drivers/LateWork.h"
#include "jobactions/Screens/TFRecommend.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/DriverDropRule.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TurnValue.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/TDListComms.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <utility>

// Shared by all panels of this type, so only one of them rebuilds at a time. RefreshDrivers and
// syncDrivers test it first and give up when it is set; flush then keeps the request and tries
// again.
bool frmRefreshDriversRunning = false;
// Also shared between the panels. The detailed view sets it from its check box and the list view
// clears it, while the grouped view sorts by whatever value was left here.
bool vacantDriversFirst = false;

namespace {

// The server's time, read once per event-loop turn: reading the clock costs
// more than the change a burst of pushed drivers brings each.
TurnValue<QDateTime> &TurnNow()
{
    static TurnValue<QDateTime> now(GetTimeNow);
    return now;
}

TFrameDriverList *DriverListPanel(QWidget *obj)
{
    return qobject_cast<TFrameDriverList *>(obj);
}

// Clears the rebuild guard on every way out of a rebuild.
struct RebuildGuard {
    // The guard sets the flag without testing it, so the caller has to test it before making one.
    // A nested guard would clear the flag while the outer rebuild is still running.
    RebuildGuard() { frmRefreshDriversRunning = true; }
    ~RebuildGuard() { frmRefreshDriversRunning = false; }
};

// A driver view: a grid of the layer on cream that takes drops of work
// itself (the panel's event filter), never through the view.
QTableView *MakeDriverGrid(QWidget *parent, GridModel *model)
{
    QTableView *grid = MakeGridView(parent, model, boardcolour::Cream);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The drop mode first: setting it sets whether the view takes drops.
    grid->setDragDropMode(QAbstractItemView::NoDragDrop);
    grid->setAcceptDrops(true);
    grid->viewport()->setAcceptDrops(true);
    return grid;
}

}

void TFrameDriverList::Install()
{
    TPanelKind kind = TPanelBase::Kind<TFrameDriverList>();
    kind.selectNextDriver = [](QWidget *obj) {
        if (TFrameDriverList *p = DriverListPanel(obj))
            p->SelectNextDriver();
    };
    kind.selectPrevDriver = [](QWidget *obj) {
        if (TFrameDriverList *p = DriverListPanel(obj))
            p->SelectPrevDriver();
    };
    kind.visibleDriver = [](QWidget *obj, int drno) {
        const TFrameDriverList *p = DriverListPanel(obj);
        // A widget that is not a driver list has no say here and answers true, so it never makes a
        // driver count as hidden.
        return !p || p->DriverAvailable(drno);
    };
    kind.RefigureClear = [](QWidget *obj) {
        if (TFrameDriverList *p = DriverListPanel(obj))
            p->RefigureClear();
    };
    TPanelFactory::install(QStringLiteral("driverlist"), std::move(kind));
}

TFrameDriverList::TFrameDriverList(QWidget *parent) : TPanelBase(parent)
{
    // The cell objects come before buildWidgets because the models made there are given raw
    // pointers to them.
    m_listCells = std::make_unique<DriverListCells>(this);
    m_tileCells = std::make_unique<DetailedDriverCells>(this);
    m_vacantCells = std::make_unique<VacantCarListCells>(this);
    // The vacant car list asks back through these callbacks. Visibility is asked of the main
    // window when there is one and of this list otherwise. A changed grid is only scheduled, so
    // many car changes in one turn end in a single update.
    vacant.driverVisible = [this](int drno) { return FZELDespatch ? FZELDespatch->DriverVisible(drno) : DriverAvailable(drno); };
    vacant.gridChanged = [this] { scheduleVacantGrid(); };
    vacant.clock = [] { return TurnNow().get(); };
    buildWidgets();
}

TFrameDriverList::~TFrameDriverList()
{
    // Destroy sets m_jobListener to zero after removing the listener, so a panel that was properly
    // closed does not remove it a second time here.
    if (m_jobListener && jlHandler)
        jlHandler->RemoveJobListHandler(m_jobListener);
    // The grids still ask their cells while they close, and the cells go first.
    for (QTableView *grid : {DriverGrid, DriverList, VacantCarList})
        grid->setModel(nullptr);
}

void TFrameDriverList::buildWidgets()
{
    setMinimumSize(12, 12);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("Driver List"), QColor(0x3A, 0x6E, 0xA5), true);
    UnallocHeading = bar.heading;
    SpeedButton2 = bar.options;
    SpeedButton2->setCheckable(true);
    LMDSpeedButton1 = new QToolButton(bar.bar);
    LMDSpeedButton1->setText(QStringLiteral("+"));
    LMDSpeedButton1->setToolTip(QStringLiteral("Display/Hide Driver Selection"));
    LMDSpeedButton1->setCheckable(true);
    bar.layout->insertWidget(0, LMDSpeedButton1);
    // Makes a button, stores it in the member passed by reference and inserts it just before the
    // bar's last item, so that item stays at the right end and the new buttons line up in the
    // order of the calls.
    const auto dropDown = [&](QToolButton *&b, const QString &text, const QString &hint) {
        b = new QToolButton(bar.bar);
        b->setText(text + QStringLiteral(" \u25BE"));
        b->setToolTip(hint);
        bar.layout->insertWidget(bar.layout->count() - 1, b);
    };
    dropDown(LMDButton1, QStringLiteral("Move"), QStringLiteral("Move This Driver to Channel"));
    dropDown(LMDButton2, QStringLiteral("Copy"), QStringLiteral("Copy this Driver to Channel"));
    dropDown(MessageAll, QStringLiteral("Message"), QString());
    // Move and Copy need a driver to act on. They stay hidden until SelectDriver finds one in the
    // list.
    LMDButton1->hide();
    LMDButton2->hide();
    outer->addWidget(bar.bar);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    buildSelectionPanel();
    body->addWidget(DriversPanel);

    VacantSplitter = new QSplitter(Qt::Horizontal, this);
    VacantSplitter->setChildrenCollapsible(false);
    // The pages are added in the order Grouped, Detailed, List. view() and setView() convert
    // between the page index and the View value by a plain cast, so another order would show the
    // wrong page.
    Views = new QStackedWidget(VacantSplitter);
    ScrollBox1 = new QScrollArea(Views);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Board = new DriverButtonBoard(this);
    ScrollBox1->setWidget(Board);
    ScrollBox1->viewport()->installEventFilter(this);
    Views->addWidget(ScrollBox1);

    m_gridModel = new DriverLineModel(m_tileCells.get(), this);
    DriverGrid = MakeDriverGrid(Views, m_gridModel);
    DriverGrid->horizontalHeader()->hide();
    DriverGrid->horizontalHeader()->setDefaultSectionSize(75);
    DriverGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DriverGrid->verticalHeader()->setDefaultSectionSize(40);
    DriverGrid->setSelectionMode(QAbstractItemView::NoSelection);
    DriverGrid->setShowGrid(true);
    DriverGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DriverGrid->installEventFilter(this);
    DriverGrid->viewport()->installEventFilter(this);
    Views->addWidget(DriverGrid);

    m_listModel = new DriverGridModel(m_listCells.get(), this);
    {
        const int widths[driverlist::ListColumns] = {55, 40, 70, 80, 55, 70, 75, 70};
        std::vector<TZELColumn> columns;
        // Each column's kind is its own position, which is why the loop further down may use the
        // kind as the section number when it sets the widths.
        for (int c = 0; c < driverlist::ListColumns; ++c)
            columns.push_back({QString(), QString(), c, true, widths[c]});
        m_listModel->setColumns(std::move(columns));
    }
    DriverList = MakeDriverGrid(Views, m_listModel);
    DriverList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DriverList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DriverList->horizontalHeader()->setHighlightSections(false);
    DriverList->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; padding-left: 4px;"
                       " border-left: 1px solid white; border-top: 1px solid white;"
                       " border-right: 1px solid palette(dark); border-bottom: 1px solid palette(dark); }")
            .arg(boardcolour::SkyBlue.name()));
    for (const TZELColumn &c : m_listModel->columns())
        DriverList->setColumnWidth(c.kind, c.width);
    DriverList->viewport()->installEventFilter(this);
    connect(DriverList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ListHeaderClick(c); });
    Views->addWidget(DriverList);

    buildVacantPanel();
    VacantSplitter->addWidget(Views);
    VacantSplitter->addWidget(VacantCarPanel);
    VacantSplitter->setStretchFactor(0, 1);
    VacantSplitter->setStretchFactor(1, 0);
    // Remembers the size the user dragged the vacant panel to, as a width or a height according to
    // how the splitter lies. Moves while the panel is closed are ignored, or its collapsed size
    // would replace the remembered one.
    connect(VacantSplitter, &QSplitter::splitterMoved, this, [this] {
        if (!m_vacantOpen)
            return;
        if (VacantSplitter->orientation() == Qt::Horizontal)
            vcWidth = VacantCarPanel->width();
        else
            vcHeight = VacantCarPanel->height();
    });
    body->addWidget(VacantSplitter, 1);

    OptionsPanel = makeOptionsPanel(this);
    buildOptions(OptionsPanel);
    body->addWidget(OptionsPanel);
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);

    MessageDrivers = new QMenu(MessageAll);
    MessageDrivers->addAction(QStringLiteral("All My Drivers"), this, [this] {
        if (driversHooks().SendMessageToDrivers)
            driversHooks().SendMessageToDrivers(MessageAll->mapToGlobal(QPoint(0, 0)), false);
    });
    MessageDrivers->addAction(QStringLiteral("All Logged On Drivers"), this, [this] {
        if (driversHooks().SendMessageToDrivers)
            driversHooks().SendMessageToDrivers(MessageAll->mapToGlobal(QPoint(0, 0)), true);
    });
    connect(MessageAll, &QToolButton::clicked, this,
            [this] { MessageDrivers->popup(MessageAll->mapToGlobal(QPoint(0, MessageAll->height()))); });
    // One menu serves both buttons. It is filled anew before each popup, since the entries have to
    // act as a move or as a copy depending on the button.
    AvailableChannels = new QMenu(this);
    connect(LMDButton1, &QToolButton::clicked, this, [this] {
        FillChannelMenu(AvailableChannels, ChannelMenu::Move);
        AvailableChannels->popup(LMDButton1->mapToGlobal(QPoint(0, LMDButton1->height())));
    });
    connect(LMDButton2, &QToolButton::clicked, this, [this] {
        FillChannelMenu(AvailableChannels, ChannelMenu::Copy);
        AvailableChannels->popup(LMDButton2->mapToGlobal(QPoint(0, LMDButton2->height())));
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(LMDSpeedButton1, &QToolButton::clicked, this, [this] { LMDSpeedButton1Click(); });

    LateJobCheck = new QTimer(this);
    LateJobCheck->setInterval(60000);
    connect(LateJobCheck, &QTimer::timeout, this, [this] { LateJobCheckTimer(); });
    m_feed = new DriverListFeed([this](const QSet<int> &drivers) { flush(drivers); }, this);
    // A drop on a driver is for the driver aimed at, as he was then.
    connect(dragroute::DragWatch::instance(), &dragroute::DragWatch::started, this, [this] {
        // Notes who was logged on when the drag began. AimedDriverMoved compares against this set
        // at the drop to tell whether the driver changed under the pointer.
        m_loggedOnAsDragBegan.clear();
        for (const TFrmDriverContainer &c : m_drivers)
            if (const TdriverDetails *d = GetDriverDetails(c.drno); d && d->drloggedon != dsLoggedOff)
                m_loggedOnAsDragBegan.insert(c.drno);
    });
    connect(dragroute::DragWatch::instance(), &dragroute::DragWatch::ended, this, [this] {
        // Catches up on layouts that layoutWaits held back during the drag. The exchange clears
        // the mark first, so a drag during which nothing was held back costs nothing here.
        if (!std::exchange(m_layoutWaits, false))
            return;
        layoutBoard();
        RefreshDetailedDriverList();
        repaintViews();
    });

    setView(driverlist::View::Grouped);
    connectOptions();
}

// ---- creation and destruction -------------------------------------------------------------------

bool TFrameDriverList::Create(QWidget *)
{
    // flush does nothing while running is false, so no pushed change can touch the set until
    // InitDrivers has emptied it and sized the index. The settings are loaded before
    // RefreshDrivers because the rebuild reads the check boxes and the order box.
    running = false;
    selected = -1;
    InitDrivers();
    running = true;
    m_feed->subscribe();
    if (jlHandler && !m_jobListener) {
        // The listener holds a QPointer, which turns null when the panel is deleted, so a late
        // call from the job handler finds nothing to do and does not reach a dead object.
        QPointer<TFrameDriverList> self(this);
        m_jobListener = jlHandler->AddJobListHandler(
            [self](int action, int book, int bday, TListJob *job) {
                if (self)
                    self->onJobChanged(action, book, bday, job);
            },
            true);
    }
    loadSettings();
    vacant.RefillCurrent(GetTimeNow());
    RefreshDrivers();
    LateJobCheck->start();
    return true;
}

bool TFrameDriverList::Destroy()
{
    if (m_jobListener && jlHandler)
        jlHandler->RemoveJobListHandler(m_jobListener);
    // A zero listener marks that none is registered: the destructor then leaves the handler alone,
    // and a later Create registers a new one.
    m_jobListener = 0;
    LateJobCheck->stop();
    m_feed->unsubscribe();
    vacant.vacantCars.clear();
    vacant.myvacantcars.clear();
    vacant.advvacantCars.clear();
    running = false;
    return true;
}

void TFrameDriverList::InitDrivers()
{
    m_drivers.clear();
    m_byDespno.clear();
    // One slot per possible driver number, with -1 for a driver who is not shown. With a slot for
    // number 0 the table has MaxDriverNumber + 1 entries, so the number itself is the index.
    m_indexOf.assign(size_t(MaxDriverNumber) + 1, -1);
    // A set that is not plain makes syncDrivers ask for a full rebuild, which is what the first
    // fill after this needs.
    m_plain = false;
    m_plainNumbers.clear();
    isEarnings = true;
}

// ---- the listeners and the turn's flush ---------------------------------------------------------

void TFrameDriverList::onDriverChanged(TdriverDetails &driver)
{
    const int i = indexOfDriver(driver.drNumber);
    // A driver outside the list has no container to renew, but his change is still passed to the
    // vacant cars, which decide for themselves whether it concerns them.
    if (i >= 0) {
        renewContainer(m_drivers[size_t(i)], driver);
        m_repaintDrivers.insert(driver.drNumber);
    }
    vacant.DriverChanged(driver, TurnNow().get());
}

void TFrameDriverList::onJobChanged(int action, int book, int bday, const TListJob *job)
{
    // The drivers the job counted for before this change and those it counts
    // for now: their counters, jobs and destinations are what changed.
    if (action == lcClear) {
        // After a clear it is unknown which drivers lost work, so the flag makes flush go over all
        // containers instead of the touched ones.
        m_jobDrivers.clear();
        m_jobsCleared = true;
    } else if (action == lcInsert || action == lcModify || action == lcDelete) {
        // Packs both numbers into one key, the book in the high half: book 5 and day 3 give
        // 0x0000000500000003. The cast to 32 bits comes first so that a negative number cannot
        // spill its sign into the other half.
        const quint64 key = (quint64(quint32(book)) << 32) | quint32(bday);
        const auto was = m_jobDrivers.constFind(key);
        // A job moved from driver 12 to driver 30 has to touch both. The handler tells only the
        // new state, so the old driver comes from what was stored here at the previous change.
        if (was != m_jobDrivers.cend())
            for (int drno : *was)
                if (drno > 0)
                    m_jobTouched.insert(drno);
        std::array<int, 6> now{};
        bool any = false;
        if (job && action != lcDelete) {
            now = job->mdrno;
            // Slot 0 is overwritten with the job's own driver, so the six slots hold that driver
            // and the entries of mdrno from 1 on. Slots of zero or less mean no driver and are
            // skipped.
            now[0] = job->drno;
            for (int drno : now)
                if (drno > 0) {
                    m_jobTouched.insert(drno);
                    any = true;
                }
        }
        // A job that no longer names a driver, or that was deleted, is dropped from the map. The
        // map therefore holds only jobs that have a driver to touch at their next change.
        if (any)
            m_jobDrivers.insert(key, now);
        else if (was != m_jobDrivers.cend())
            m_jobDrivers.remove(key);
    }
    if (!m_jobTouched.isEmpty() || m_jobsCleared)
        m_needStatus = true;
    // A replay or a refresh brings thousands of jobs: the work waits for the turn's end.
    if (vacant.vacantDate.isValid())
        m_needScan = true;
    if (m_needStatus || m_needScan)
        scheduleFlush();
}

void TFrameDriverList::scheduleRebuild()
{
    m_needRebuild = true;
    scheduleFlush();
}

void TFrameDriverList::scheduleVacantGrid()
{
    // Only notes the wish; the grid itself is filled by updateVacantGrid in the flush, after any
    // rebuild, so it shows the cars as the rebuild left them.
    m_needVacantGrid = true;
    scheduleFlush();
}

void TFrameDriverList::scheduleFlush()
{
    // A flush under way picks up what its own steps ask for.
    if (!m_flushing)
        m_feed->changed();
}

void TFrameDriverList::flushNow()
{
    m_feed->flushNow();
}

// Runs the collected work in a fixed order: driver records first, then job counters, then a
// rebuild, the vacant work, and painting last. Each step may raise flags for the later ones, so a
// change of order would paint old contents. While m_flushing is set, scheduleFlush stays quiet,
// and the flags are looked at once more at the end.
void TFrameDriverList::flush(const QSet<int> &changedDrivers)
{
    if (!running)
        return;
    m_flushing = true;
    for (int drno : changedDrivers)
        if (TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr)
            onDriverChanged(*d);
    m_listModel->itemsChanged(changedDrivers);
    // std::exchange clears the flag before the work is done. A request raised during the work
    // therefore survives and is not wiped out afterwards.
    if (std::exchange(m_needStatus, false)) {
        // The job cache recounts every driver when its counting day changes.
        const QDate countDay = ListJobToday();
        const QDate counterDate = jlHandler ? jlHandler->driverCounterDate() : QDate();
        const bool cleared = std::exchange(m_jobsCleared, false);
        // Three cases need every container looked at: the jobs were cleared, the day of the list
        // jobs moved on, or the job handler counts for another date. Otherwise only the drivers in
        // m_jobTouched are renewed.
        if (cleared || countDay != m_countDay || counterDate != m_counterDate) {
            // Every driver's work may have changed since the cars were made
            // (not so for the replay the panel starts with): today's afresh.
            const bool refill = m_countDay.isValid();
            m_countDay = countDay;
            m_counterDate = counterDate;
            RefreshDriverStatusInfo();
            if (refill && !vacant.vacantDate.isValid())
                vacant.RefillCurrent(GetTimeNow());
        } else {
            renewDrivers(m_jobTouched);
            // Work gained or lost takes a car out or puts one in.
            if (!vacant.vacantDate.isValid())
                for (int drno : std::as_const(m_jobTouched))
                    if (TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr)
                        vacant.DriverChanged(*d, TurnNow().get());
            // Late counts change for drivers no job names; only the detailed view shows them.
            if (view() == driverlist::View::Detailed)
                renewLateCounts();
        }
        m_jobTouched.clear();
    }
    const bool rebuild = std::exchange(m_needRebuild, false);
    // True when no rebuild was asked for or when it was done. False means another list held the
    // guard, and then the scan, grid and repaint flags are left standing for the next turn.
    const bool rebuilt = !rebuild || UpdateDrivers();
    if (rebuilt) {
        // A rebuild loads the vacant day, which scans the other day's work anew.
        if (std::exchange(m_needScan, false) && !rebuild && vacant.vacantDate.isValid())
            vacant.ScanAdvancedJobs(GetTimeNow());
        if (std::exchange(m_needVacantGrid, false))
            updateVacantGrid();
        // A full repaint includes the single drivers, so the set is only used when no full one is
        // due. It is emptied in both cases.
        if (std::exchange(m_needRepaint, false))
            repaintViews();
        else if (!m_repaintDrivers.isEmpty())
            repaintDrivers(m_repaintDrivers);
        m_repaintDrivers.clear();
    } else {
        // Another driver list is rebuilding: try again on the next turn.
        m_needRebuild = true;
    }
    // Has to be cleared before the test below, because scheduleFlush ignores requests while it is
    // set.
    m_flushing = false;
    if (m_needRebuild || m_needScan || m_needVacantGrid || m_needRepaint || m_needStatus || !m_repaintDrivers.isEmpty())
        scheduleFlush();
}

// ---- the driver set -----------------------------------------------------------------------------

void TFrameDriverList::ResetTurnClock()
{
    TurnNow().reset();
}

int TFrameDriverList::allocatedOf(int drno) const
{
    // Counter 1 is the driver's allocated work and counter 0, read in renewContainer, his
    // preallocated work. Without a job handler both count as 0.
    return jlHandler ? jlHandler->DriverCounter(drno, 1) : 0;
}

int TFrameDriverList::selectedDriver() const
{
    // Turns the stored index into a driver number, or 0 when nothing is selected or the index lies
    // outside the set. Rebuilds keep this number and not the index, since the index changes
    // meaning with the order.
    return selected >= 0 && selected < int(m_drivers.size()) ? m_drivers[size_t(selected)].drno : 0;
}

const TdriverDetails *TFrameDriverList::driverAt(int index) const
{
    if (index < 0 || index >= int(m_drivers.size()))
        return nullptr;
    return GetDriverDetails(m_drivers[size_t(index)].drno);
}

int TFrameDriverList::indexOfDriver(int drno) const
{
    // Numbers outside the table give -1 just like drivers who are not shown, so callers may pass
    // any number without checking it.
    return drno >= 0 && drno < int(m_indexOf.size()) ? m_indexOf[size_t(drno)] : -1;
}

bool TFrameDriverList::DriverAvailable(int drno) const
{
    return indexOfDriver(drno) >= 0;
}

std::vector<int> TFrameDriverList::driverNumbers() const
{
    std::vector<int> out;
    out.reserve(m_drivers.size());
    for (const TFrmDriverContainer &c : m_drivers)
        out.push_back(c.drno);
    return out;
}

// Builds both look-ups from m_drivers and has to follow each change of its order. If a driver
// number occurs twice, the first position is kept. A driver without a record gets a position but
// no display number entry.
void TFrameDriverList::reindex()
{
    m_indexOf.assign(size_t(MaxDriverNumber) + 1, -1);
    m_byDespno.clear();
    m_byDespno.reserve(qsizetype(m_drivers.size()));
    for (size_t i = 0; i < m_drivers.size(); ++i) {
        const int drno = m_drivers[i].drno;
        if (drno >= 0 && drno < int(m_indexOf.size()) && m_indexOf[size_t(drno)] < 0)
            m_indexOf[size_t(drno)] = int(i);
        if (const TdriverDetails *d = GetDriverDetails(drno))
            m_byDespno.insert(upperDisplayNumber(*d), drno);
    }
}

namespace {

// Held texts compare by their storage first: the copy keeps it alive, so the
// same storage is the same text, and the common unchanged case reads no text.
bool SameText(const QString &held, const QString &now)
{
    return held.constData() == now.constData() || held == now;
}

// Copies only when the value differs. changed is set but never reset, so one flag can run through
// a whole row of calls. Texts take the QString overload below, which the compiler prefers to the
// template for an exact match.
template <class T>
void Renew(T &held, const T &now, bool &changed)
{
    if (!(held == now)) {
        held = now;
        changed = true;
    }
}

void Renew(QString &held, const QString &now, bool &changed)
{
    if (!SameText(held, now)) {
        held = now;
        changed = true;
    }
}

}

// Brings a container up to date with the driver's record and the job counters and tells whether
// anything differed. It leaves the sort key, the class and the updated mark alone; those belong to
// the rebuilds.
bool TFrameDriverList::renewContainer(TFrmDriverContainer &c, const TdriverDetails &d)
{
    const bool wide = ShowPreallocJobs->isChecked();
    TFrmDriverContainer::Work &w = c.work;
    bool changed = false;
    Renew(w.preallocated, jlHandler ? jlHandler->DriverCounter(d.drNumber, 0) : 0, changed);
    Renew(w.allocated, allocatedOf(d.drNumber), changed);
    Renew(w.loggedon, d.drloggedon, changed);
    Renew(w.jobs, d.drJobs, changed);
    Renew(w.multi, d.drMulti, changed);
    Renew(w.prealloc, d.drPreAlloc, changed);
    Renew(w.latep, d.drlatep, changed);
    Renew(w.latedrop, d.drlatedrop, changed);
    Renew(w.lateishp, d.drlateishp, changed);
    Renew(w.lateishdrop, d.drlateishdrop, changed);
    Renew(w.fromsub, d.drfromsub, changed);
    Renew(w.fromabbrev, d.drFromSubAbbrev, changed);
    Renew(w.tosub, d.drtosub, changed);
    Renew(w.toabbrev, d.drToSubAbbrev, changed);
    Renew(w.tostate, d.drtostate, changed);
    Renew(w.gps, d.drgpslocation, changed);
    Renew(w.name, d.drname, changed);
    // The picture is worked out last because it is chosen from the two counters renewed above, as
    // well as from the record and the width of the picture set.
    const int image = driverlist::GetImageIndexFromDriver(wide, d, w.preallocated, w.allocated);
    Renew(c.imageIndex, image, changed);
    return changed;
}

// Marks the changed drivers for painting but does not paint. flush and LateJobCheckTimer, its
// callers, repaint from m_repaintDrivers afterwards. Drivers outside the list are skipped.
void TFrameDriverList::renewDrivers(const QSet<int> &drivers)
{
    QSet<int> changed;
    for (int drno : drivers) {
        const int i = indexOfDriver(drno);
        if (i < 0)
            continue;
        TFrmDriverContainer &c = m_drivers[size_t(i)];
        if (const TdriverDetails *d = GetDriverDetails(c.drno); d && renewContainer(c, *d))
            changed.insert(c.drno);
    }
    if (!changed.isEmpty()) {
        m_listModel->itemsChanged(changed);
        m_repaintDrivers.unite(changed);
    }
}

void TFrameDriverList::renewLateCounts()
{
    bool changed = false;
    for (TFrmDriverContainer &c : m_drivers) {
        const TdriverDetails *d = GetDriverDetails(c.drno);
        if (!d)
            continue;
        TFrmDriverContainer::Work &w = c.work;
        if (w.latep != d->drlatep || w.latedrop != d->drlatedrop || w.lateishp != d->drlateishp
            || w.lateishdrop != d->drlateishdrop) {
            w.latep = d->drlatep;
            w.latedrop = d->drlatedrop;
            w.lateishp = d->drlateishp;
            w.lateishdrop = d->drlateishdrop;
            changed = true;
        }
    }
    // Asks for one full repaint and keeps no list of drivers, because only the detailed view shows
    // these counts and it repaints as a whole anyway.
    if (changed)
        m_needRepaint = true;
}

// The full rebuild: gathers the drivers, matches them to the containers held, drops those not
// found again, sorts, and refills the look-ups and the views. It returns false only when another
// rebuild is under way, in which case nothing has been touched.
bool TFrameDriverList::RefreshDrivers()
{
    if (frmRefreshDriversRunning)
        return false;
    const RebuildGuard guard;
    ++m_fullRebuilds;
    const int keep = selectedDriver();
    // Mark and sweep: each mark is cleared here, the gathered drivers set theirs again, and a
    // container still unmarked after the loop belongs to a driver who has left.
    for (TFrmDriverContainer &c : m_drivers)
        c.updated = false;
    const QDate today = GetTimeNow().date();

    std::vector<TdriverDetails *> added;
    const std::vector<TdriverDetails *> gathered = driverlist::GatherDrivers(LoggedOnDriversOnly->isChecked(), today);
    for (TdriverDetails *d : gathered) {
        const QString &text = upperDisplayNumber(*d);
        // Containers are matched by upper-case display number, not by driver number. Two records
        // sharing a display number thus share one container, which keeps the driver it was made
        // for and is renewed from his record.
        const int drno = m_byDespno.value(text, -1);
        const int i = drno < 0 ? -1 : indexOfDriver(drno);
        if (i < 0) {
            TFrmDriverContainer c;
            c.drno = d->drNumber;
            c.updated = true;
            renewContainer(c, *d);
            m_byDespno.insert(text, d->drNumber);
            // The position is entered right away, before the sort, so that a later record with the
            // same display number finds this container through both look-ups instead of adding
            // another.
            if (IsDriverNumber(d->drNumber) && m_indexOf[size_t(d->drNumber)] < 0)
                m_indexOf[size_t(d->drNumber)] = int(m_drivers.size());
            m_drivers.push_back(c);
            added.push_back(d);
        } else {
            TFrmDriverContainer &c = m_drivers[size_t(i)];
            if (const TdriverDetails *shown = GetDriverDetails(c.drno))
                renewContainer(c, *shown);
            c.updated = true;
        }
    }

    bool lostSelection = false;
    std::vector<TdriverDetails *> order;
    order.reserve(m_drivers.size());
    for (const TFrmDriverContainer &c : m_drivers) {
        if (!c.updated) {
            if (c.drno == keep)
                lostSelection = true;
            // The driver has left the set: the vacant cars are told, and he is not put into the
            // new order.
            vacant.CheckMyVacantDrivers(c.drno);
            continue;
        }
        if (TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(c.drno) : nullptr)
            order.push_back(d);
    }

    const driverlist::View v = view();
    if (v == driverlist::View::Detailed)
        vacantDriversFirst = VacantDriversFirst->isChecked();
    else if (v == driverlist::View::List)
        vacantDriversFirst = false;
    const driverlist::Order o = driverlist::OrderFor(v, DriverListOrder->currentIndex(), HideVehicleGroup->isChecked());
    driverlist::SortDrivers(order, o, vacantDriversFirst, today, [this](int drno) { return allocatedOf(drno); });

    // The containers follow their drivers into the new order, each keeping
    // what it knew; the key and the group are those the order just used.
    const driverlist::SortRule rule(o, vacantDriversFirst, today);
    driverlist::ClassNumbers classes;
    std::vector<TFrmDriverContainer> sorted;
    sorted.reserve(order.size());
    for (const TdriverDetails *d : order) {
        // The index still describes the old order at this point, as m_drivers is replaced only
        // after the loop. Each container is moved out of its old place.
        const int i = indexOfDriver(d->drNumber);
        TFrmDriverContainer c = i >= 0 ? std::move(m_drivers[size_t(i)]) : TFrmDriverContainer{};
        c.drno = d->drNumber;
        c.key = driverlist::SortKeyOf(*d, rule, rule.vacantFirst ? allocatedOf(d->drNumber) : 0, classes);
        c.drclass = d->drclass;
        sorted.push_back(std::move(c));
    }
    m_drivers = std::move(sorted);
    reindex();
    // Keeps the rule, day, class tables and plainness this order was made with. syncDrivers
    // compares them with the present ones to decide whether the order can still be patched.
    m_rule = rule;
    m_builtFor = today;
    m_classStamp = driverlist::ClassTablesStamp();
    m_plain = plainSet();

    // The selection stays with its driver whatever the new order.
    selected = keep ? indexOfDriver(keep) : -1;
    // SelectDriver(0) finds nobody and so hides the Move and Copy buttons; the selected index
    // itself was set to -1 just above.
    if (lostSelection)
        SelectDriver(0);
    vacant.MyVacantDriversAdd(std::vector<const TdriverDetails *>(added.begin(), added.end()));

    finishRebuild(true);
    vacant.VacantCarLoadDate(chosenVacantDate(), GetTimeNow());
    LMDPanelFill3->setText(vacantHeading());
    emit rebuilt();
    return true;
}

const QString &TFrameDriverList::upperDisplayNumber(const TdriverDetails &d)
{
    // A number outside the table has no slot in the cache, so its text goes into one shared
    // string. The returned reference holds only until the next such call, and a caller who needs
    // it longer has to copy it.
    if (!IsDriverNumber(d.drNumber)) {
        static QString none;
        none = d.despno.toUpper();
        return none;
    }
    // The cache is resized once and to its full size, so references returned earlier are not
    // invalidated by a later driver.
    if (m_upper.size() <= size_t(d.drNumber))
        m_upper.resize(size_t(MaxDriverNumber) + 1);
    auto &[held, upper] = m_upper[size_t(d.drNumber)];
    if (!SameText(held, d.despno)) {
        held = d.despno;
        upper = held.toUpper();
    }
    return upper;
}

// Tells whether every driver can be told apart by his display number, which the patching in
// syncDrivers rests on. Each needs a record, a plain display number and a container of his own,
// and two drivers with number 12 already make it false. The numbers found are left in
// m_plainNumbers, which is complete only when the answer is true.
bool TFrameDriverList::plainSet()
{
    QSet<int> &numbers = m_plainNumbers;
    numbers.clear();
    for (size_t i = 0; i < m_drivers.size(); ++i) {
        const TdriverDetails *d = GetDriverDetails(m_drivers[i].drno);
        if (!d || !driverlist::PlainDisplayNumber(*d) || indexOfDriver(d->drNumber) != int(i))
            return false;
        if (d->despnono > 0) {
            if (numbers.contains(d->despnono))
                return false;
            numbers.insert(d->despnono);
        }
    }
    // Text display numbers are told apart by the look-up by display number.
    return qsizetype(m_byDespno.size()) == qsizetype(m_drivers.size());
}

void TFrameDriverList::finishRebuild(bool layoutChanged)
{
    if (layoutChanged) {
        layoutBoard();
        std::vector<DriverRow> rows(m_drivers.size());
        for (size_t i = 0; i < m_drivers.size(); ++i)
            rows[i].key = m_drivers[i].drno;
        // The views repaint below.
        m_listModel->setRows(std::move(rows), {});
        RefreshDetailedDriverList();
    }
    // The main window's lastDriverCount stays the count of visible drivers
    // that its broadcasts carry: the driver location and earnings panels
    // reload only when that count changes.
    repaintViews();
}

// Tries the cheap patch first and rebuilds only when that is not enough. False means another list
// is rebuilding and the caller should ask again.
bool TFrameDriverList::UpdateDrivers()
{
    switch (syncDrivers()) {
    case Sync::Done: return true;
    case Sync::Skipped: return false;
    case Sync::NeedFull: break;
    }
    return RefreshDrivers();
}

// Patches the present order instead of sorting all drivers again. It may give up with NeedFull
// halfway through the checks, after some containers were already renewed. That does no harm, since
// RefreshDrivers clears the marks and renews them itself, and the guard made here has ended by
// then.
TFrameDriverList::Sync TFrameDriverList::syncDrivers()
{
    if (frmRefreshDriversRunning)
        return Sync::Skipped;
    const QDate today = GetTimeNow().date();
    const driverlist::View v = view();
    // Worked out in a local variable first. The shared flag is written only after the rule has
    // matched, as a full rebuild sets it itself.
    bool vacantFirst = vacantDriversFirst;
    if (v == driverlist::View::Detailed)
        vacantFirst = VacantDriversFirst->isChecked();
    else if (v == driverlist::View::List)
        vacantFirst = false;
    const driverlist::SortRule rule(driverlist::OrderFor(v, DriverListOrder->currentIndex(), HideVehicleGroup->isChecked()),
                                    vacantFirst, today);
    // A new day, another order or new vehicle tables move every driver.
    if (!m_plain || today != m_builtFor || !(rule == m_rule)
        || (rule.order == driverlist::Order::VehicleClass && driverlist::ClassTablesStamp() != m_classStamp))
        return Sync::NeedFull;
    if (v != driverlist::View::Grouped)
        vacantDriversFirst = vacantFirst;

    const RebuildGuard guard;
    const int keep = selectedDriver();
    for (TFrmDriverContainer &c : m_drivers)
        c.updated = false;

    driverlist::ClassNumbers classes;
    const auto valueOf = [&](const TdriverDetails &d) {
        return driverlist::SortValue(d, rule, rule.vacantFirst ? allocatedOf(d.drNumber) : 0, classes);
    };
    std::vector<TdriverDetails *> added;
    QSet<QString> addedTexts;
    QSet<int> addedNumbers;
    std::vector<size_t> moved;
    QSet<int> changed;
    bool regroup = false;
    // A driver's own container is renewed from his record: his key, his
    // group, his look.
    std::vector<char> renewed(m_drivers.size(), 0);
    // Renews container i from its driver's record and notes what follows from it: a new sort value
    // puts i into moved, a new class asks for a regroup, and a new look goes into changed. It
    // returns false when the display number changed, because m_byDespno and m_plainNumbers would
    // then be wrong.
    const auto renewOwn = [&](size_t i, const TdriverDetails &d) {
        TFrmDriverContainer &c = m_drivers[i];
        renewed[i] = 1;
        if (!SameText(c.key.despno, d.despno) || c.key.despnono != d.despnono)
            return false; // a new display number changes the look-ups
        const bool sameGroup = SameText(c.drclass, d.drclass);
        std::pair<int, qint64> value{c.key.busy, c.key.value};
        // Under the class order the held value stands as long as the class text is the same; a
        // change of the class tables was already sent to the full rebuild. Under the other orders
        // the value is worked out each time.
        if (rule.order != driverlist::Order::VehicleClass || !sameGroup)
            value = valueOf(d);
        if (value != std::pair<int, qint64>{c.key.busy, c.key.value}) {
            std::tie(c.key.busy, c.key.value) = value;
            moved.push_back(i);
        }
        if (!sameGroup) {
            c.drclass = d.drclass;
            regroup = true;
        }
        if (renewContainer(c, d))
            changed.insert(c.drno);
        return true;
    };
    for (TdriverDetails *d : driverlist::GatherDrivers(LoggedOnDriversOnly->isChecked(), today)) {
        const int i = indexOfDriver(d->drNumber);
        if (i >= 0) {
            if (renewed[size_t(i)])
                return Sync::NeedFull; // listed twice
            m_drivers[size_t(i)].updated = true;
            if (!renewOwn(size_t(i), *d))
                return Sync::NeedFull;
            continue;
        }
        // A driver sharing a shown display number is shown by its container,
        // as a full rebuild finds containers by display number.
        const QString &text = upperDisplayNumber(*d);
        if (const int owner = m_byDespno.value(text, -1); owner >= 0) {
            if (const int j = indexOfDriver(owner); j >= 0)
                m_drivers[size_t(j)].updated = true;
            continue;
        }
        // Two newcomers with the same display number get one container, that of the first, just as
        // in the full rebuild.
        if (addedTexts.contains(text))
            continue;
        // A newcomer must keep the display numbers plain and apart.
        if (!IsDriverNumber(d->drNumber) || GetDriverDetails(d->drNumber) != d || !driverlist::PlainDisplayNumber(*d)
            || (d->despnono > 0 && (m_plainNumbers.contains(d->despnono) || addedNumbers.contains(d->despnono))))
            return Sync::NeedFull;
        addedTexts.insert(text);
        if (d->despnono > 0)
            addedNumbers.insert(d->despnono);
        added.push_back(d);
    }
    // Containers kept by a driver sharing their display number still follow their own driver.
    for (size_t i = 0; i < m_drivers.size(); ++i)
        if (m_drivers[i].updated && !renewed[i]) {
            const TdriverDetails *d = GetDriverDetails(m_drivers[i].drno);
            if (!d || !renewOwn(i, *d))
                return Sync::NeedFull;
        }

    // From here on there is no way back to NeedFull, so the look-ups may now be changed. The
    // pointers refer into m_drivers and are used up before anything is moved or erased.
    std::vector<const TFrmDriverContainer *> leaving;
    for (const TFrmDriverContainer &c : m_drivers)
        if (!c.updated)
            leaving.push_back(&c);
    std::vector<int> removed;
    for (const TFrmDriverContainer *c : leaving) {
        removed.push_back(c->drno);
        // The entry is cleared now, although the positions are written anew further down, because
        // that later loop visits only the drivers who stay.
        m_indexOf[size_t(c->drno)] = -1;
        m_byDespno.remove(c->key.despno.toUpper());
        if (c->key.despnono > 0)
            m_plainNumbers.remove(c->key.despnono);
    }

    const bool reorder = !added.empty() || !removed.empty() || !moved.empty();
    if (reorder) {
        // Out go the drivers who left and those whose key changed; they and
        // the newcomers go back in where the order puts them. The order is
        // strict between plain display numbers, so this is where a full sort
        // would put every driver.
        std::vector<TFrmDriverContainer> back;
        back.reserve(moved.size() + added.size());
        for (size_t i : moved) {
            back.push_back(std::move(m_drivers[i]));
            // The container was moved while its mark was still set, so the copy in back counts as
            // updated. Clearing it on the husk left behind lets the same erase_if below remove
            // both the leavers and the moved ones.
            m_drivers[i].updated = false; // taken out
        }
        for (TdriverDetails *d : added) {
            TFrmDriverContainer c;
            c.drno = d->drNumber;
            c.updated = true;
            renewContainer(c, *d);
            const auto [busy, value] = valueOf(*d);
            c.key.busy = busy;
            c.key.value = value;
            c.key.despnono = d->despnono;
            c.key.despno = d->despno;
            c.drclass = d->drclass;
            back.push_back(std::move(c));
        }
        // What remains kept its key and thus its relative order, so the vector is still sorted.
        // The binary searches below depend on that.
        std::erase_if(m_drivers, [](const TFrmDriverContainer &c) { return !c.updated; });
        const auto before = [&rule](const TFrmDriverContainer &a, const TFrmDriverContainer &b) {
            return driverlist::KeyBefore(a.key, b.key, rule);
        };
        // A few drivers are put in one at a time, each by a binary search and an insert that
        // shifts the rest. Beyond 64 that shifting adds up, so they are appended and the whole is
        // sorted once.
        if (back.size() > 64) {
            for (TFrmDriverContainer &c : back)
                m_drivers.push_back(std::move(c));
            std::sort(m_drivers.begin(), m_drivers.end(), before);
        } else {
            for (TFrmDriverContainer &c : back)
                m_drivers.insert(std::upper_bound(m_drivers.begin(), m_drivers.end(), c, before), std::move(c));
        }
        // An insert or removal shifts everyone behind it, so all positions are written again.
        // Those who left already have -1.
        for (size_t i = 0; i < m_drivers.size(); ++i)
            m_indexOf[size_t(m_drivers[i].drno)] = int(i);
        for (const TdriverDetails *d : added) {
            m_byDespno.insert(d->despno.toUpper(), d->drNumber);
            if (d->despnono > 0)
                m_plainNumbers.insert(d->despnono);
        }
    }

    // What the full rebuild does for the drivers who came and went.
    for (int drno : removed)
        vacant.CheckMyVacantDrivers(drno);
    selected = keep ? indexOfDriver(keep) : -1;
    // Someone was selected but is no longer in the set, so the Move and Copy buttons have to go.
    if (keep && selected < 0)
        SelectDriver(0);
    vacant.MyVacantDriversAdd(std::vector<const TdriverDetails *>(added.begin(), added.end()));

    // A changed class needs a new layout even when the order stayed the same, because the board
    // groups the drivers by vehicle. Without either, only the drivers whose look changed are
    // repainted.
    if (reorder || regroup) {
        finishRebuild(true);
    } else if (!changed.isEmpty()) {
        m_listModel->itemsChanged(changed);
        repaintDrivers(changed);
    }
    const QDateTime date = chosenVacantDate();
    // An invalid date stands for the current cars, which are kept up to date driver by driver and
    // need no reload. Any valid date is loaded again each time, and so is a switch back to the
    // current cars.
    if (date != vacant.vacantDate || date.isValid())
        vacant.VacantCarLoadDate(date, GetTimeNow());
    LMDPanelFill3->setText(vacantHeading());
    emit rebuilt();
    return Sync::Done;
}

// Goes over every container, unlike renewDrivers, and paints at once instead of leaving the
// drivers in m_repaintDrivers.
void TFrameDriverList::RefreshDriverStatusInfo()
{
    QSet<int> changed;
    for (TFrmDriverContainer &c : m_drivers)
        if (const TdriverDetails *d = GetDriverDetails(c.drno); d && renewContainer(c, *d))
            changed.insert(c.drno);
    if (!changed.isEmpty())
        repaintDrivers(changed);
}

void TFrameDriverList::repaintDrivers(const QSet<int> &drivers)
{
    // The grouped board repaints the changed buttons only; the other views
    // repaint what they show.
    if (view() != driverlist::View::Grouped) {
        repaintViews();
        return;
    }
    // A burst that changes many drivers repaints the board once.
    if (drivers.size() > 64) {
        Board->update();
        return;
    }
    for (int drno : drivers)
        if (const QRect r = Board->buttonRect(indexOfDriver(drno)); !r.isEmpty())
            Board->update(r);
}

// During a drag the buttons and cells must not shift under the pointer, or the drop would hit
// another driver. A true answer tells the caller to repaint in place and leave the layout; the
// mark makes the end of the drag do it.
bool TFrameDriverList::layoutWaits()
{
    if (!dragroute::Underway())
        return false;
    m_layoutWaits = true;
    return true;
}

void TFrameDriverList::layoutBoard()
{
    if (layoutWaits()) {
        Board->update();
        return;
    }
    const QSize button = driverlist::ButtonSize(FontSize->value(), ShowName->isChecked(), groupedShowSuburb->isChecked());
    std::vector<const TdriverDetails *> shown;
    shown.reserve(m_drivers.size());
    for (const TFrmDriverContainer &c : m_drivers)
        if (const TdriverDetails *d = GetDriverDetails(c.drno))
            shown.push_back(d);
    // The group headings' height comes from the bold form of the panel's font. The layout also
    // depends on the viewport's present width, so it has to be made again when that changes.
    QFont bold = font();
    bold.setBold(true);
    Board->setLayout(driverlist::LayoutGrouped(shown, !HideVehicleGroup->isChecked(), button,
                                               ScrollBox1->viewport()->width(), QFontMetrics(bold).height()));
}

void TFrameDriverList::repaintViews()
{
    // Only the page on show is repainted, since the other two are painted anyway when they come to
    // the front.
    switch (view()) {
    case driverlist::View::Grouped: Board->update(); break;
    case driverlist::View::Detailed: DriverGrid->viewport()->update(); break;
    case driverlist::View::List: DriverList->viewport()->update(); break;
    }
}

QString TFrameDriverList::buttonCaption(const TdriverDetails &d) const
{
    driverlist::CaptionOptions o;
    o.showName = ShowName->isChecked();
    o.showSuburb = groupedShowSuburb->isChecked();
    o.destinationState = groupedShowDestinationState->isChecked();
    o.destinationSuburb = groupedShowDestinationSuburb->isChecked();
    o.gpsSuburb = groupedShowGPSSuburb->isChecked();
    return driverlist::GetDriverButtonCaption(d, o);
}

// ---- the views ----------------------------------------------------------------------------------

driverlist::View TFrameDriverList::view() const
{
    // An empty stack reports index -1, which is read as the first page so that the cast always
    // gets a page number.
    return driverlist::View(Views->currentIndex() < 0 ? 0 : Views->currentIndex());
}

void TFrameDriverList::setView(driverlist::View v)
{
    Views->setCurrentIndex(int(v));
    if (PageControl1 && PageControl1->currentIndex() != int(v)) {
        // The page control follows the stack here; its signals are blocked so that this does not
        // come back as a choice made by the user. It is tested for null as the view can be set
        // without it.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(int(v));
    }
    repaintViews();
}

int TFrameDriverList::detailedColumns() const
{
    return m_gridModel->perLine();
}

void TFrameDriverList::RefreshDetailedDriverList()
{
    if (layoutWaits()) {
        DriverGrid->viewport()->update();
        return;
    }
    // The number of columns depends on the grid's width and on how many drivers there are, so both
    // a resize and a changed set call for this again.
    const driverlist::GridShape s = driverlist::DetailedShape(DriverGrid->width(), int(m_drivers.size()));
    m_gridModel->setDrivers(driverNumbers(), s.columns);
}

QString TFrameDriverList::listCellText(int row, int column) const
{
    return m_listModel->index(row, column).data().toString();
}

QString TFrameDriverList::listHeaderText(int column) const
{
    return m_listModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TFrameDriverList::ListHeaderClick(int column)
{
    // Only columns 2 and 3 have two meanings, and a click on either switches both together through
    // isEarnings. Headings and rows are then announced as changed, as both read that flag.
    if (column != 2 && column != 3)
        return;
    isEarnings = !isEarnings;
    m_listModel->headingsChanged();
    m_listModel->allRowsChanged();
}

QColor TFrameDriverList::selectedColour() const
{
    const int v = CLDSelected->currentData().toInt();
    // The colour is stored with red in the lowest byte, the reverse of the usual RGB order: 255 is
    // pure red and 16711680 (0xFF0000) is pure blue.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// ---- selection and keys -------------------------------------------------------------------------

bool TFrameDriverList::SelectDriver(int drno)
{
    // A driver who is not in this list, or 0, hides the Move and Copy buttons and leaves the
    // selected index as it was; callers who want no selection set that themselves.
    const int i = drno > 0 ? indexOfDriver(drno) : -1;
    if (i >= 0)
        selected = i;
    LMDButton1->setVisible(i >= 0);
    LMDButton2->setVisible(i >= 0);
    if (i >= 0) {
        const int row = m_listModel->rowOf(drno);
        // The list row is selected only when it is not already current, which avoids needless
        // selection signals.
        if (row >= 0 && DriverList->currentIndex().row() != row)
            DriverList->selectRow(row);
    }
    repaintViews();
    return false;
}

void TFrameDriverList::SelectNextDriver()
{
    const int n = int(m_drivers.size());
    if (n < 2)
        return;
    const int from = std::max(selected, -1);
    // Wraps at the end: with 5 drivers, index 4 goes to 0. With nothing selected, -1 goes to 0 as
    // well. A list of fewer than two drivers has nowhere to go and returns earlier.
    const int next = from + 1 >= n ? 0 : from + 1;
    selected = next;
    if (FZELDespatch)
        FZELDespatch->SelectDriver(m_drivers[size_t(next)].drno);
    else
        SelectDriver(m_drivers[size_t(next)].drno);
}

void TFrameDriverList::SelectPrevDriver()
{
    const int n = int(m_drivers.size());
    if (n < 2)
        return;
    const int from = std::max(selected, -1);
    // Wraps at the start: with 5 drivers, index 0 goes to 4, and so does -1 when nothing is
    // selected.
    const int prev = from - 1 < 0 ? n - 1 : from - 1;
    selected = prev;
    if (FZELDespatch)
        FZELDespatch->SelectDriver(m_drivers[size_t(prev)].drno);
    else
        SelectDriver(m_drivers[size_t(prev)].drno);
}

bool TFrameDriverList::Keypress(QChar &key, int &, Qt::KeyboardModifiers)
{
    const int driver = FZELDespatch ? FZELDespatch->selectedDriver : 0;
    if (key == QLatin1Char('=')) {
        if (driverServices().ShowDriverDetails)
            driverServices().ShowDriverDetails(driver);
        return true;
    }
    if (key == QLatin1Char('s') || key == QLatin1Char('S')) {
        // While the user types in a line edit the letter belongs to the text, so the key is
        // reported as not handled and goes on to the field.
        if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return false;
        if (driver <= 0)
            return false;
        if (driversHooks().SendMessageToDriver)
            driversHooks().SendMessageToDriver(driver);
        return true;
    }
    return false;
}

void TFrameDriverList::selectDriverByIndex(int index, Qt::KeyboardModifiers mods)
{
    const TdriverDetails *d = driverAt(index);
    if (!d)
        return;
    selected = index;
    const int drno = d->drNumber;
    // With Shift held and a job selected, the click recommends the driver for that job. It returns
    // before the normal selection, so the main window's selected driver stays as it was.
    if ((mods & Qt::ShiftModifier) && FZELDespatch && FZELDespatch->selectedJob()) {
        DCRecomendDriver(drno);
        return;
    }
    if (FZELDespatch)
        FZELDespatch->SelectDriver(drno);
    else
        SelectDriver(drno);
    RecommendDriver(drno);
}

void TFrameDriverList::ClickDriver(int index, Qt::KeyboardModifiers mods)
{
    const TdriverDetails *d = driverAt(index);
    if (!d)
        return;
    const QString number = view() == driverlist::View::List ? d->despno : GetDriverDisplayNumber(d->drNumber).left(5);
    const QDateTime now = QDateTime::currentDateTime();
    // Two clicks on the same display number within 2000 ms count as a double click: clicks at 0
    // and 1500 ms open the details. The driver is compared and not the index, so a reorder between
    // the clicks does not matter. The memory is then cleared, so a third click starts a new pair.
    if (!dblClickDrno.isEmpty() && number.compare(dblClickDrno, Qt::CaseInsensitive) == 0 && dblClickDrTime.isValid()
        && dblClickDrTime.msecsTo(now) < 2000) {
        dblClickDrno.clear();
        dblClickDrTime = QDateTime();
        if (driverServices().ShowDriverDetails)
            driverServices().ShowDriverDetails(d->drNumber);
    } else {
        dblClickDrno = number;
        dblClickDrTime = now;
    }
    selectDriverByIndex(index, mods);
}

void TFrameDriverList::DoubleClickDriver(int index)
{
    const TdriverDetails *d = driverAt(index);
    if (!d)
        return;
    selected = index;
    repaintViews();
    if (driverServices().ShowDriverDetails)
        driverServices().ShowDriverDetails(d->drNumber);
}

// ---- allocation ---------------------------------------------------------------------------------

void TFrameDriverList::RightClickDriver(int index, QPoint, driverdrop::Target target)
{
    const TdriverDetails *d = driverAt(index);
    if (!d)
        return;
    // The number is taken before the allocation and looked up again afterwards, since allocating
    // work can reorder the list and leave the index pointing at someone else.
    const int drno = d->drNumber;
    if (target != driverdrop::Target::Grouped) {
        selected = index;
        repaintViews();
    }
    const QPoint at = ScrollBox1->mapToGlobal(QPoint(0, 0));
    const driverdrop::RightClick r =
        driverdrop::RightClickAllocate(drno, FZELDespatch ? FZELDespatch->selectedJob() : nullptr, at);
    if (target == driverdrop::Target::Detailed && r != driverdrop::RightClick::Nothing) {
        const int i = indexOfDriver(drno);
        if (i >= 0)
            DriverGrid->setCurrentIndex(m_gridModel->cellOf(i));
    }
}

QString TFrameDriverList::AimedDriverMoved(int drno) const
{
    const TdriverDetails *d = GetDriverDetails(drno);
    if (!d)
        return QStringLiteral("Driver %1 has left the list").arg(drno);
    // Passes on two facts beside the record: whether the driver is still in the list, and whether
    // he was not logged on when the drag began. A driver without a record has already been
    // answered above.
    return driverdroprule::DriverMoved(*d, indexOfDriver(drno) >= 0, !m_loggedOnAsDragBegan.contains(drno));
}

void TFrameDriverList::DropOnDriver(int index, const TDragDrop &drag, driverdrop::Target target, QPoint at)
{
    const TdriverDetails *d = driverAt(index);
    // A drag that carries no job, such as a driver or an asset, has nothing to allocate and is
    // ignored.
    if (!d || !drag.lj)
        return;
    driverdrop::DropOnDriver(d->drNumber, drag, target, at);
}

// No drag starts while another one is being handled, when the preference turns dragging off, or
// with Shift held, which selectDriverByIndex uses for recommending. The record is fetched again
// from dlHandler because driverAt gives only a const pointer.
std::unique_ptr<TDragDrop> TFrameDriverList::DriverDragObject(int index, Qt::KeyboardModifiers mods) const
{
    if (__global_indragdrop || (mods & Qt::ShiftModifier) || PrefNoDragDrop)
        return nullptr;
    const TdriverDetails *d = driverAt(index);
    if (!d || !dlHandler)
        return nullptr;
    auto drag = std::make_unique<TDragDrop>();
    drag->fromUnalloc = false;
    drag->fromBox = false;
    drag->carryDriver(dlHandler->GetDriverDetails(d->drNumber));
    return drag;
}

void TFrameDriverList::StartDriverDrag(int index, Qt::KeyboardModifiers mods)
{
    std::unique_ptr<TDragDrop> data = DriverDragObject(index, mods);
    if (!data)
        return;
    // Ownership of the drag object passes to the drag here.
    dragroute::Start(this, data.release(), Qt::MoveAction | Qt::CopyAction);
}

// ---- late work ----------------------------------------------------------------------------------

void TFrameDriverList::LateJobCheckTimer()
{
    std::vector<TdriverDetails *> shown;
    shown.reserve(m_drivers.size());
    for (const TFrmDriverContainer &c : m_drivers)
        if (TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(c.drno) : nullptr)
            shown.push_back(d);
    // The late counts are written to the driver records, for the chosen vacant day if one is set.
    // The containers still hold the old values, so the loop below can tell what differs.
    latework::CountLateWork(shown, GetTimeNow(), vacant.vacantDate.isValid() ? vacant.vacantDate.date() : QDate());
    // Shared work changes pictures, and no driver change tells of it.
    QSet<int> shared;
    for (const TFrmDriverContainer &c : m_drivers)
        if (const TdriverDetails *d = GetDriverDetails(c.drno); d && d->drMulti != c.work.multi)
            shared.insert(c.drno);
    // Shared work is work: it takes a car out or puts it back.
    if (!vacant.vacantDate.isValid())
        for (int drno : std::as_const(shared))
            if (TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr)
                vacant.DriverChanged(*d, GetTimeNow());
    // Copies the new shared work into the containers, so the next minute's pass finds only fresh
    // differences. As this runs outside flush, the repaint is done right here and the set is
    // emptied with it.
    renewDrivers(shared);
    if (!m_repaintDrivers.isEmpty())
        repaintDrivers(std::exchange(m_repaintDrivers, {}));
    // Repainted on each tick whether or not anything changed, so that what the cells show keeps up
    // with the clock.
    VacantCarList->viewport()->update();
    if (view() == driverlist::View::Detailed)
        DriverGrid->viewport()->update();
}

// ---- the main window's broadcasts ---------------------------------------------------------------

bool TFrameDriverList::DrivAvailableRefresh(int)
{
    // A burst of list pushes asks for a rebuild per item; one follows at the turn's end.
    scheduleRebuild();
    return true;
}

bool TFrameDriverList::DriverStatusRefresh()
{
    // The job cache asks once per pushed job: the turn's flush answers once.
    m_needStatus = true;
    scheduleFlush();
    return true;
}

void TFrameDriverList::RefigureClear()
{
    vacant.RefigureClear();
}

// ---- events -------------------------------------------------------------------------------------

void TFrameDriverList::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    // Both sides are kept at 12 or more: 4 by 300 becomes 12 by 300. The resize calls this handler
    // again, but then neither side is below 10 and it stops.
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 12), std::max(height(), 12));
}
