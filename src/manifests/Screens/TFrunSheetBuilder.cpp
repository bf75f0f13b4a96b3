/*
 * Runs the window where a run sheet is loaded, rearranged and extended by drag and drop. The sheet
 * layout holds the stops and actions; each change to it ends in ConfigureDisplay, which turns its
 * display lines into grid rows. Available jobs arrive through the feed into the builder data and
 * reach their list through refreshAvailable. Drags carry flags naming their source, and the grids
 * accept or refuse by those flags. ShowBuilder has to run after the window is shown, since it
 * reads what is visible and restarts the feed.
 */
#include "manifests/Screens/TFrunSheetBuilder.h"

#include "board/TFZELDespatch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/RowChoice.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TDragDrop.h"
#include "board/TPanelBase.h"
#include "link/GeoTools.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/ManifestRules.h"
#include "manifests/RunSheetAvailable.h"
#include "manifests/RunSheetRequests.h"
#include "manifests/Screens/AvailableJobDetails.h"
#include "manifests/Screens/BuilderGrid.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestOptimiseActions.h"
#include "manifests/Screens/TFManifestJobFilter.h"
#include "manifests/Screens/TFManifestMapJobs.h"
#include "manifests/Screens/ManifestBuilderCells.h"
#include "manifests/Screens/RunSheetGrids.h"
#include "manifests/Screens/TFrsStopEdit.h"
#include "manifests/Screens/TFrunSheetSearch.h"
#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFrunSheetBuilder *FrunSheetBuilder = nullptr;

TFrunSheetBuilder::TFrunSheetBuilder(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Run Sheet Builder"));
    data = new ManifestBuilderData(this);
    availableData = data;
    // The cells are made before the panes, because the models built in there are handed these
    // pointers.
    m_lineCells = new RunSheetLineCells(sheet);
    m_legCells = new PreallocLegCells;
    m_availableCells = new AvailableCells;
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(buildRunSheetPane());
    splitter->addWidget(buildAvailablePane());
    layout->addWidget(splitter, 1);
    // The first callback puts each job event into data. The second redraws the list afterwards
    // with the touched keys, or with null when everything may have changed.
    m_feed = new JobListFeed(
        JobListFeed::List::Active,
        [this](int action, const JobKey &key, const TListJob *job) {
            RunSheetJobHandler(*data, action, key.book, key.bday, job);
        },
        [this](const QSet<JobKey> &touched, bool all) { refreshAvailable(all ? nullptr : &touched); }, this);
    resize(1500, 900);
    ConfigureDisplay();
}

TFrunSheetBuilder::~TFrunSheetBuilder()
{
    // The feed's callbacks write to data and redraw the available list, so the feed goes before
    // anything they use.
    delete m_feed;
    m_feed = nullptr;
    // The filter reads the grid: it stops before the grid goes.
    rsGrid->viewport()->removeEventFilter(this);
    // The grids ask their cells until they go: they go first.
    delete rsGrid;
    delete preAllocGrid;
    delete AvailableJobs;
    // The models hold pointers to the cells, so they are deleted here, ahead of the cells, and not
    // left to the window's own clean-up of its children, which would come too late.
    delete rsModel;
    delete preAllocModel;
    delete availableModel;
    delete m_lineCells;
    delete m_legCells;
    delete m_availableCells;
}

QWidget *TFrunSheetBuilder::buildRunSheetPane()
{
    auto *pane = new QWidget(this);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    btnSearch = new QToolButton(pane);
    btnSearch->setText(QStringLiteral("Search"));
    btnSearch->setToolTip(QStringLiteral("Run sheet search"));
    header->addWidget(btnSearch);
    for (const char *hint : {"Save changes", "Edit notes", "Print", "Options", "Map run sheet"}) {
        auto *b = new QToolButton(pane);
        b->setText(QString::fromLatin1(hint));
        b->setToolTip(QString::fromLatin1(hint));
        header->addWidget(b);
    }
    rsNameLbl = new QLabel(pane);
    rsDateLbl = new QLabel(pane);
    rsDriverLbl = new QLabel(pane);
    rslastChangedlbl = new QLabel(pane);
    QFont bold = rsNameLbl->font();
    bold.setBold(true);
    rsNameLbl->setFont(bold);
    rsNameEdit = new QLineEdit(pane);
    RsDateTime = new QDateEdit(pane);
    rsDriverEdit = new QLineEdit(pane);
    auto *editName = new QToolButton(pane);
    editName->setText(QStringLiteral("..."));
    for (QWidget *w : {static_cast<QWidget *>(rsNameLbl), static_cast<QWidget *>(rsNameEdit),
                       static_cast<QWidget *>(editName), static_cast<QWidget *>(rsDateLbl),
                       static_cast<QWidget *>(RsDateTime), static_cast<QWidget *>(rsDriverLbl),
                       static_cast<QWidget *>(rsDriverEdit), static_cast<QWidget *>(rslastChangedlbl)})
        header->addWidget(w);
    header->addStretch(1);
    for (QLabel *&status : runStatus) {
        status = new QLabel(pane);
        header->addWidget(status);
    }
    layout->addLayout(header);

    auto *body = new QHBoxLayout;
    rsGrid = new BuilderJobView(pane);
    // A row stores only a key, and the line is looked up in the sheet when needed. The keys come
    // from RunSheetLayout::keyOf in ConfigureDisplay.
    rsModel = new RunSheetLineModel(m_lineCells, [this](const quintptr &key) { return sheet.lineOf(key); }, this);
    rsModel->setColumns(RunSheetLineColumns());
    SetGridModel(rsGrid, rsModel);
    rsGrid->setShowGrid(false);
    rsGrid->verticalHeader()->hide();
    rsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum section size would otherwise put a floor under the row heights.
    rsGrid->verticalHeader()->setMinimumSectionSize(1);
    rsGrid->verticalHeader()->setDefaultSectionSize(28);
    rsGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rsGrid->horizontalHeader()->setDefaultSectionSize(100);
    rsGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #646464; color: white; font: bold; padding-left: 3px; }"));
    body->addWidget(rsGrid, 3);
    preAllocGrid = new BuilderJobView(pane);
    // A parked leg's key is its address. The search compares addresses without dereferencing the
    // key, so a key whose leg has gone gives null and not a stale pointer.
    preAllocModel = new PreallocLegModel(m_legCells, [this](const quintptr &key) -> const TrsJob * {
        for (const TrsPreallocJob &p : preAllocatedList)
            for (const TrsJob &leg : p.actionsList)
                if (quintptr(&leg) == key)
                    return &leg;
        return nullptr;
    }, this);
    preAllocModel->setColumns(PreallocLegColumns());
    SetGridModel(preAllocGrid, preAllocModel);
    preAllocGrid->verticalHeader()->hide();
    preAllocGrid->horizontalHeader()->setStretchLastSection(true);
    preAllocGrid->horizontalHeader()->setStyleSheet(rsGrid->horizontalHeader()->styleSheet());
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Pre-allocated jobs"), pane));
    right->addWidget(preAllocGrid, 1);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Add"), pane));
    Button3 = new QPushButton(QStringLiteral("Save"), pane);
    Button4 = new QPushButton(QStringLiteral("Save and unlock"), pane);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(btnSearch, &QToolButton::clicked, this, [this] { LoadRunSheet(); });
    // Mouse presses in an item view are delivered to its viewport, so the filter has to sit there
    // and not on the grid itself.
    rsGrid->viewport()->installEventFilter(this);
    rsGrid->startDrag = [this] { return dragFromRunSheet(); };
    rsGrid->dragOver = [this](const TDragDrop &drag, int row) { return overRunSheet(drag, row); };
    rsGrid->dropped = [this](const TDragDrop &drag, int row) { dropOnRunSheet(drag, row); };
    rsGrid->dragEnded = [this] { clearDrop(); };
    // Returning no drag makes the parked list a place to drop on only.
    preAllocGrid->startDrag = [] { return nullptr; };
    preAllocGrid->dragOver = [](const TDragDrop &drag, int) { return (drag.fromRsUnalloc || drag.fromRS) && drag.lj; };
    // The test of dragOver is repeated here because the drop dereferences lj.
    preAllocGrid->dropped = [this](const TDragDrop &drag, int) {
        if (!(drag.fromRsUnalloc || drag.fromRS) || !drag.lj)
            return;
        // Growing the list may move the legs whose addresses serve as row keys, so the rows are
        // rebuilt at once.
        preAllocatedList.push_back(RunSheetRules::ParkJob(*drag.lj));
        ConfigurepreAllocDisplay();
    };
    return pane;
}

QWidget *TFrunSheetBuilder::buildAvailablePane()
{
    const AvailableFrame frame = buildAvailableHeader(this);
    QWidget *pane = frame.pane;
    for (QWidget *w : {static_cast<QWidget *>(prevDay), static_cast<QWidget *>(nextDay),
                       static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(btnMapJobs),
                       static_cast<QWidget *>(todayOnly)})
        frame.header->addWidget(w);
    QHBoxLayout *totals = buildAvailableBody(frame, m_availableCells);
    // The exports act in the manifest builder only.
    for (const char *text : {"Export Excel", "Export CSV", "Export Lat/lon"})
        totals->addWidget(new QPushButton(QString::fromLatin1(text), pane));
    btnValidateAll = new QPushButton(QStringLiteral("Validate Addresses"), pane);
    btnValidateAll->setObjectName(QStringLiteral("validateall"));
    totals->addWidget(btnValidateAll);
    frame.layout->addLayout(totals);

    // What the filters choose applies to the jobs announced or changed from
    // then on: a change only sorts and repaints what is listed.
    connect(cmbCompany, &QComboBox::currentIndexChanged, this, [this](int line) {
        data->companyLine = std::max(line, 0);
        if (m_processExits)
            refreshAvailable();
    });
    connect(serviceAreas, &QListWidget::itemChanged, this, [this] {
        readServiceAreas();
        if (m_processExits)
            refreshAvailable();
    });
    connect(btnUnselect, &QPushButton::clicked, this, [this] { toggleServiceAreas(); });
    // The job filter, unlike the areas and the company, sorts out what is listed now.
    connect(btnFilter, &QPushButton::clicked, this, [this] {
        currentFilter->setText(FilterPlanningJobs(jobFilter, *data));
        // The list is rebuilt under the new filter before the redraw, which would otherwise show
        // the previous choice.
        data->RebuildUnallocatedList();
        refreshAvailable();
    });
    connect(btnValidateAll, &QPushButton::clicked, this,
            [this] { ManifestOptimiseActions::btnValidateAddressesClick(*this, data->visibleManifestJobs.copies()); });
    connect(btnValidate, &QPushButton::clicked, this, [this] {
        if (const TListJob *job = availableAt(AvailableJobs->currentIndex().row()))
            ManifestOptimiseActions::SpeedButton3Click(TListJob(*job));
    });
    // The map is opened first so that there is a window to hand the list to; from then on
    // refreshAvailable keeps it in step.
    connect(btnMapJobs, &QPushButton::clicked, this, [this] {
        RunManifestMapJobs();
        FManifestMapJobs->FollowAvailable(data->visibleManifestJobs);
    });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this](const QDate &d) { data->picker = d; });
    connect(todayOnly, &QCheckBox::toggled, this, [this](bool on) { data->onlyToday = on; });
    connect(AvailableJobs->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        sortAvailableBy(section);
        refreshAvailable();
    });
    // This is tied to the selection model the view has now. Setting another model on the view
    // would create a new selection model, and the details would stop following the current row.
    // During a drag the details stay as they are.
    connect(AvailableJobs->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!__global_indragdrop)
            showAvailableJob(availableAt(AvailableJobs->currentIndex().row()));
    });
    // Drags from this list are marked fromRsUnalloc, the flag that the run sheet and the parked
    // list look for.
    AvailableJobs->startDrag = [this] { return availableDrag(&TDragDrop::fromRsUnalloc); };
    AvailableJobs->dragOver = [](const TDragDrop &drag, int) { return drag.fromMAlloc; };
    AvailableJobs->dropped = [this](const TDragDrop &drag, int) {
        if (takeOffManifest(drag))
            rsGrid->viewport()->update();
    };
    AvailableJobs->dragEnded = [this] { dragdroprow = 0; };
    return pane;
}

void TFrunSheetBuilder::refreshAvailable(const QSet<JobKey> *changed)
{
    // A replay ends in a flush of its own.
    if (data->replaying())
        return;
    refreshAvailableGrid(changed, [this](const TListJob *job) { showAvailableJob(job); });
    // The open jobs map shows what this list offers.
    if (FManifestMapJobs)
        FManifestMapJobs->FollowAvailable(data->visibleManifestJobs);
}

void TFrunSheetBuilder::showAvailableJob(const TListJob *job)
{
    ShowAvailableJobDetails({availableTabs, AJobNo, AService, availableLines}, job);
}

// Leaves m_processExits false, so the signals sent while the lists fill do not each cause a
// redraw. The caller has to set it true again, as ShowBuilder does at its end.
void TFrunSheetBuilder::fillFilters()
{
    m_processExits = false;
    fillCompanyList();
    listServiceAreas();
}

void TFrunSheetBuilder::ShowBuilder()
{
    RowChoice::forgetRowsOf(this);
    Button3->setVisible(__global_useptv);
    Button4->setEnabled(false);
    showAvailableJob(nullptr);
    buildergrid::ManifestColours(AvailableJobs);
    fillFilters();
    {
        // The picker is set by hand below, which also covers the case where the date is already
        // today's and setDate would send no signal anyway.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(data->today());
        data->picker = DateTimePicker1->date();
    }
    todayOnly->setVisible(ManifestRules::OnlyTodayOffered(data->picker, data->today(), prefManShowOldJobs));
    // isVisible is false for a child of a window that is not shown, so a ticked box counts only
    // once the window is up. RunrunSheetBuilder therefore calls ShowBuilder last.
    data->onlyToday = todayOnly->isVisible() && todayOnly->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(rsNameEdit), static_cast<QWidget *>(RsDateTime),
                       static_cast<QWidget *>(rsDriverEdit)}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    // Closing only hides the window and leaves the feed subscribed, so opening it again ends the
    // old subscription before starting another.
    m_feed->unsubscribe();
    m_feed->subscribe(true);
    m_feed->flushNow();
    m_processExits = true;
}

void TFrunSheetBuilder::LoadRunSheet()
{
    // Leaving the search without a run sheet returns before anything is cleared, so the sheet on
    // show stays.
    const std::optional<TRunSheet> rs = CreaterunSheetSearch(this);
    if (!rs)
        return;
    sheet.clear();
    rsNameLbl->clear();
    rsDateLbl->setText(rs->date.toString(QStringLiteral("dd/MM/yyyy")));
    rsDriverLbl->setText(rs->driver);
    rslastChangedlbl->setText(QStringLiteral("Last Changed: ") + rs->lastUpdate.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    auto stops = RunSheetRequests::LoadRunSheet(rs->ID);
    if (!stops) {
        // The sheet was emptied above, so it is redrawn before the message box opens; otherwise
        // the previous sheet's rows would still stand behind the error.
        ConfigureDisplay();
        platform::Dialogs::error(QStringLiteral("Failed to load runsheet"));
        return;
    }
    for (auto &s : *stops)
        sheet.appendStop(std::move(s));
    ConfigureDisplay();
}

// Has to follow every change to the sheet. It rebuilds the display lines and makes one grid row
// for each, in the same order, because clicks and drags use the grid row as an index into
// sheet.displayList.
void TFrunSheetBuilder::ConfigureDisplay()
{
    sheet.ConfigureDisplay();
    std::vector<RunSheetLineRow> rows;
    QSet<quintptr> keys;
    for (const TrsDisplayLine &l : sheet.displayList) {
        RunSheetLineRow r;
        r.key = RunSheetLayout::keyOf(l);
        keys.insert(r.key);
        rows.push_back(r);
    }
    rsModel->setRows(std::move(rows), keys);
    SizeRunSheetRows(rsGrid, sheet);
    rsGrid->viewport()->update();
    ShowRunStatus();
}

// Labels 0 and 3 stay blank, and an empty sheet leaves all five blank. Two stops with 2 and 3
// actions give "2 Stops" and "5 Actions".
void TFrunSheetBuilder::ShowRunStatus()
{
    for (QLabel *status : runStatus)
        status->clear();
    if (sheet.stops.empty())
        return;
    // Nothing here knows which stops are done or how long the run takes:
    // only the counts are said.
    int actions = 0;
    for (const auto &stop : sheet.stops)
        actions += int(stop->actionsList.size());
    const int stops = int(sheet.stops.size());
    runStatus[1]->setText(stops == 1 ? QStringLiteral("1 Stop") : QStringLiteral("%1 Stops").arg(stops));
    runStatus[2]->setText(actions == 1 ? QStringLiteral("1 Action") : QStringLiteral("%1 Actions").arg(actions));
    runStatus[4]->setText(QStringLiteral("Status : "));
}

// Makes one row per leg and not per parked job, so a job with two legs takes two rows. The keys
// are the addresses of legs inside preAllocatedList, so this has to run again after that list
// changes.
void TFrunSheetBuilder::ConfigurepreAllocDisplay()
{
    std::vector<PreallocLegRow> rows;
    QSet<quintptr> keys;
    for (const TrsPreallocJob &p : preAllocatedList)
        for (const TrsJob &leg : p.actionsList) {
            PreallocLegRow r;
            r.key = quintptr(&leg);
            keys.insert(r.key);
            rows.push_back(r);
        }
    preAllocModel->setRows(std::move(rows), keys);
}

void TFrunSheetBuilder::rsGridClick(int row, int x, bool leftButton)
{
    const int type = sheet.lineType(row);
    if (type < 0)
        return;
    if (type == lineTypeStop) {
        TrsStop *stop = sheet.stopAt(row);
        if (x >= 16 && x <= 34) {
            sheet.toggleExpanded(row);
        } else if (x >= 51 && x <= 69) {
            CreateRSStopEdit(*stop, this);
        } else if (x >= 76 && x <= 94) {
            if (platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to delete this stop?"),
                                                       platform::DialogIcon::Warning,
                                                       platform::DialogButtons::OkCancel)) {
                sheet.removeStopAt(row);
                ConfigureDisplay();
                // Returns early because this row number may now belong to another line, which must
                // be neither selected nor remembered for a drag.
                return;
            }
        }
    } else if (type == lineTypeAction && x >= 16 && x <= 34) {
        sheet.toggleExpanded(row);
    }
    // The row is checked again because the steps above may have changed the display list.
    if (row < int(sheet.displayList.size())) {
        rsGrid->selectRow(row);
        // dragdroprow counts from 1, so that 0 can mean no row: a press on row 4 stores 5.
        if (leftButton)
            dragdroprow = row + 1;
    }
    ConfigureDisplay();
}

TDragDrop *TFrunSheetBuilder::dragFromRunSheet()
{
    // The press has already selected its row through eventFilter and rsGridClick, so the current
    // row is the one being dragged.
    const int row = rsGrid->currentIndex().row();
    if (__global_indragdrop || sheet.lineType(row) < 0)
        return nullptr;
    auto *drag = new TDragDrop;
    drag->fromRSAlloc = true;
    // The drag gets its own copy of the line, which outlives a rebuild of displayList. The object
    // that LineObject points to is not copied and has to exist still when the drop is made.
    drag->dispLine = std::make_shared<TrsDisplayLine>(sheet.displayList[size_t(row)]);
    drag->fromRow = row;
    return drag;
}

// Decides whether a drag may land here and records where. With 10 lines, hovering over row 3 sets
// dragdroprow to 4 and dropRow to 3. Hovering under the last line sets them to 11 and 9, with
// dropBelow true.
bool TFrunSheetBuilder::overRunSheet(const TDragDrop &drag, int row)
{
    if (!drag.fromRsUnalloc && !drag.fromRSAlloc)
        return false;
    // Of the sheet's own lines only an action moves: a stop line has
    // nowhere to go, and is refused as it passes.
    if (drag.fromRSAlloc && !(drag.dispLine && drag.dispLine->Linetype == lineTypeAction))
        return false;
    const int lines = int(sheet.displayList.size());
    const bool below = row < 0 || row >= lines;
    dragdroprow = below ? lines + 1 : row + 1;
    m_lineCells->dropRow = below ? lines - 1 : row;
    // An action coming from a higher line is marked below the row it hovers over, one coming from
    // a lower line above it.
    m_lineCells->dropBelow = below || (drag.fromRSAlloc && drag.fromRow < row);
    // An empty sheet has no row to select; dragdroprow is then 1 and dropRow -1.
    if (lines > 0)
        rsGrid->selectRow(below ? lines - 1 : row);
    rsGrid->viewport()->update();
    return true;
}

void TFrunSheetBuilder::dropOnRunSheet(const TDragDrop &drag, int row)
{
    // Read before clearDrop sets dragdroprow back to 0. The place comes from the last overRunSheet
    // call, not from the row passed in.
    const int target = dragdroprow - 1;
    clearDrop();
    if (target < 0 && row < 0 && !drag.lj && !drag.dispLine)
        return;
    if (drag.fromRsUnalloc && drag.lj) {
        // A dropped job goes in without the target row: dropJob is given the job alone.
        sheet.dropJob(*drag.lj);
    } else if (drag.fromRSAlloc && drag.dispLine && drag.dispLine->Linetype == lineTypeAction) {
        // A target past the last line is passed as -1: with 10 lines, dragdroprow 11 gives target
        // 10, which becomes -1, while 4 gives row 3. The cast throws unless LineObject holds a
        // TrsAction pointer, hence the line type test before it.
        sheet.moveAction(std::any_cast<TrsAction *>(drag.dispLine->LineObject),
                         target >= int(sheet.displayList.size()) ? -1 : target);
    }
    ConfigureDisplay();
}

// Also runs when a drag from the run sheet ends, so an abandoned one leaves no mark behind. The
// two resets differ because dragdroprow counts from 1 and dropRow from 0.
void TFrunSheetBuilder::clearDrop()
{
    dragdroprow = 0;
    m_lineCells->dropRow = -1;
    m_lineCells->dropBelow = false;
    rsGrid->viewport()->update();
}

// Ignoring the event keeps the window object alive, so FrunSheetBuilder stays valid and the next
// RunrunSheetBuilder shows the same window again.
void TFrunSheetBuilder::closeEvent(QCloseEvent *event)
{
    // Closing hides; the run sheet shown goes with it.
    event->ignore();
    hide();
    sheet.clear();
    ConfigureDisplay();
}

bool TFrunSheetBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rsGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const int row = rsGrid->rowAt(at.y());
        // The click zones are measured from the row's left edge, so the horizontal scroll is added
        // back. Scrolled by 40 pixels, a press at 20 in the viewport counts as 60, the edit zone,
        // and not as the fold zone.
        const int x = at.x() + rsGrid->horizontalHeader()->offset();
        rsGridClick(row, x, mouse->button() == Qt::LeftButton);
        // The view's own press starts the drag from the selected row.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// The window is created on first use without a parent, so it lives until DestroyRunSheetBuilder
// deletes it.
void RunrunSheetBuilder()
{
    if (!FrunSheetBuilder)
        FrunSheetBuilder = new TFrunSheetBuilder;
    platform::ShowKeptWindow(FrunSheetBuilder);
    FrunSheetBuilder->raise();
    FrunSheetBuilder->activateWindow();
    FrunSheetBuilder->ShowBuilder();
}

// May be called when no window was ever opened, since deleting null does nothing. The pointer is
// reset so that a later RunrunSheetBuilder creates a new window.
void DestroyRunSheetBuilder()
{
    delete FrunSheetBuilder;
    FrunSheetBuilder = nullptr;
}
