// The allocated work panel: its widgets, its lifecycle and the main window's
// callbacks. Its rows and their order are in TFrameAllocatedRows.cpp, its
// keys in TFrameAllocatedKeys.cpp, the job actions, the row toolbar and drag
// and drop in TFrameAllocatedActions.cpp, the options, heading and totals in
// TFrameAllocatedOptions.cpp, printing, SMS and the export in
// TFrameAllocatedPrint.cpp.
#include "board/Frames/TFrameAllocated.h"

#include "board/BoardRequests.h"
#include "board/DriverServices.h"
#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedColumns.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/DriverGridModel.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowToolbarPlace.h"
#include "jobs/MenuAct.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The static is built on the first call and lives until the program ends. Callers get a reference
// to that one object, so what is set through it in one place is what the next caller finds.
AllocatedHooks &allocatedHooks()
{
    static AllocatedHooks hooks;
    return hooks;
}

void TFrameAllocated::Install()
{
    TPanelFactory::install(QStringLiteral("allocated"), TPanelBase::Kind<TFrameAllocated>());
}

// The driver feed is made after the widgets because its callback, onDriversChanged, works on the
// driver line and the grid. Being a child of the panel it is deleted with it, and it is not
// subscribed until afterFirstRows.
TFrameAllocated::TFrameAllocated(QWidget *parent) : JobGridPanel(parent)
{
    sortorder = 3;
    buildWidgets();
    m_driverFeed = new DriverListFeed([this](const QSet<int> &drivers) { onDriversChanged(drivers); }, this);
}

// The feed is stopped here and not left to the base class: by the time a base destructor runs,
// this class's row maps are destroyed and virtual calls no longer reach its overrides.
TFrameAllocated::~TFrameAllocated()
{
    stopFeed();
}

// Builds the panel from top to bottom: heading bar, vehicle line, grid beside the options, then
// the foot with its buttons. The signals are connected here, before any settings are loaded, so
// the handlers that reload work return early while processExits is false; otherwise each box
// ticked by loadSettings could start a reload.
void TFrameAllocated::buildWidgets()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("        Allocated Work"), boardcolour::WorkHeading, true);
    AllocHeading = bar.heading;
    OptionsButton = bar.options;
    // A busy driver's line never widens the panel: where he is may be cut.
    DriverName = new ElidedLabel(bar.bar);
    DriverName->setFont(AllocHeading->font());
    LMDPanelFill1 = m_entryBox = makeEntryBox(bar.bar);
    // The stretch of 1 gives the driver line the bar's spare width, so a long line takes room from
    // itself and not from the entry box placed after it.
    bar.layout->insertWidget(1, DriverName, 1);
    bar.layout->insertWidget(2, LMDPanelFill1);
    bar.bar->setMinimumHeight(25);
    outer->addWidget(bar.bar);
    DriverName->installEventFilter(this);

    // The vehicle line under the driver line, on the heading's colour.
    DriverVehicleInfo = new QWidget(this);
    DriverVehicleInfo->setAutoFillBackground(true);
    DriverVehicleInfo->setPalette(bar.bar->palette());
    DriverVehicleInfo->setFixedHeight(25);
    auto *vehicle = new QHBoxLayout(DriverVehicleInfo);
    vehicle->setContentsMargins(6, 0, 2, 0);
    // Adds one caption and its bold value to the vehicle line and returns the value label, the
    // part that changes later. The value is created first so that the caption can name it as its
    // buddy, but the caption goes into the layout first and so stands on its left.
    const auto vehicleLabel = [&](const char *caption) {
        auto *value = new QLabel(DriverVehicleInfo);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        auto *label = new QLabel(QString::fromLatin1(caption), DriverVehicleInfo);
        label->setBuddy(value);
        vehicle->addWidget(label);
        vehicle->addWidget(value);
        vehicle->addSpacing(12);
        return value;
    };
    VehicleRego = vehicleLabel("Rego :");
    TrailerRego = vehicleLabel("Trailer :");
    vehicleType = vehicleLabel("Type :");
    VehiclePayload = vehicleLabel("Payload :");
    GVMTare = vehicleLabel("GVM / Tare :");
    vehicle->addStretch(1);
    outer->addWidget(DriverVehicleInfo);
    DriverVehicleInfo->hide();

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // This has to come before the lines below, which already use JobList. The colour passed is the
    // look's initial one; loadSettings puts the stored colour into the grid's palette later.
    buildJobGrid(m_cells.look.bgColour, AllocatedColumnTable, int(std::size(AllocatedColumnTable)));
    JobList->verticalHeader()->setDefaultSectionSize(RowHeight);
    JobList->setFont(QFont(QStringLiteral("Tahoma"), 8));
    JobList->setContextMenuPolicy(Qt::CustomContextMenu);
    body->addWidget(JobList, 1);

    OptionsPanel = makeOptionsPanel(this);
    auto *opts = new QVBoxLayout(optionsBody(OptionsPanel));
    ShowAllDrivers = new QCheckBox(QStringLiteral("Show All Drivers"), OptionsPanel);
    PreAllocatedJobs = new QCheckBox(QStringLiteral("Show Preallocated Jobs"), OptionsPanel);
    ShowJobsByDate = new QCheckBox(QStringLiteral("Show jobs for certain dates"), OptionsPanel);
    DateTimePicker = new QDateEdit(OptionsPanel);
    DateTimePicker->setCalendarPopup(true);
    HideFinishedWork = new QCheckBox(QStringLiteral("Hide Finished Work"), OptionsPanel);
    ShowZoneColours = new QCheckBox(QStringLiteral("Show Suburbs in Zone Colours"), OptionsPanel);
    HideIcons = new QCheckBox(QStringLiteral("Hide Icons"), OptionsPanel);
    HideMapIcon = new QCheckBox(QStringLiteral("Hide the customer map icon if enabled"), OptionsPanel);
    for (QWidget *w : std::initializer_list<QWidget *>{ShowAllDrivers, PreAllocatedJobs, ShowJobsByDate, DateTimePicker,
                                                      HideFinishedWork, ShowZoneColours, HideIcons, HideMapIcon})
        opts->addWidget(w);
    opts->addStretch(1);
    body->addWidget(OptionsPanel);
    connect(OptionsButton, &QToolButton::clicked, this, [this] {
        ShowToolbar(false, false);
        // The width is read before the slide starts to change it: a width of 0 means the panel is
        // closed and about to open, so the button becomes checked; any other width means it is
        // about to close.
        OptionsButton->setChecked(OptionsPanel->width() == 0 || OptionsPanel->maximumWidth() == 0);
        slideOptionsPanel(OptionsPanel, optionsPanelWidth);
    });
    // Loads the rows again for the same driver after a box changed which work belongs in the grid.
    // The number is kept in d and currentDriver set to -1, so the old number does not stand as the
    // current driver when rebuild(d) begins. The drop box button needs a single driver shown and
    // at least one hub.
    const auto reselect = [this] {
        if (!processExits)
            return;
        const int d = currentDriver;
        currentDriver = -1;
        DriverName->setVisible(!ShowAllDrivers->isChecked());
        rebuild(d);
        btnDropBox->setVisible(!ShowAllDrivers->isChecked() && !__global_hubs.isEmpty());
    };
    connect(ShowAllDrivers, &QCheckBox::toggled, this, reselect);
    connect(PreAllocatedJobs, &QCheckBox::toggled, this, reselect);
    // The date picker follows the box even while processExits is false, so it matches a box ticked
    // by stored settings; only the reload waits for the flag.
    connect(ShowJobsByDate, &QCheckBox::toggled, this, [this](bool on) {
        DateTimePicker->setVisible(on);
        if (processExits)
            RefreshAdvancedWork();
    });
    connect(HideFinishedWork, &QCheckBox::toggled, this, [this] {
        if (processExits)
            RefreshAdvancedWork();
    });
    connect(DateTimePicker, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (dontUpdate || !processExits)
            return;
        // A past date is moved up to today: if today is the 10th and the 8th is picked, the picker
        // goes to the 10th. That setDate emits dateChanged again, so this handler runs once more
        // inside the call, with a date that passes the test.
        if (d < GetTimeNow().date())
            DateTimePicker->setDate(GetTimeNow().date());
        // While this is set, a date put into the picker by code returns at the top of the handler
        // instead of being passed on again.
        dontUpdate = true;
        // The date is read back from the picker because d still holds the earlier day when it was
        // moved up to today. With an empty QTime, Qt takes the start of that day.
        if (FZELDespatch)
            FZELDespatch->SetAllocatedDate(QDateTime(DateTimePicker->date(), QTime()));
        RefreshAdvancedWork();
        dontUpdate = false;
    });
    // These three boxes change only how cells are painted, not which rows there are, so copying
    // them into the look and repainting the viewport is enough and no row is placed again.
    for (QCheckBox *c : {ShowZoneColours, HideIcons, HideMapIcon})
        connect(c, &QCheckBox::toggled, this, [this] {
            m_cells.look.showZoneColours = ShowZoneColours->isChecked();
            m_cells.look.hideIcons = HideIcons->isChecked();
            m_cells.look.hideMapIcon = HideMapIcon->isChecked();
            JobList->viewport()->update();
        });

    TotalsPanel = new QWidget(this);
    CommandBar = new QWidget(TotalsPanel);
    auto *totals = new QHBoxLayout(CommandBar);
    totals->setContentsMargins(2, 1, 2, 1);
    SpeedButton22 = new QToolButton(CommandBar);
    SpeedButton22->setText(QStringLiteral("Complete All"));
    btnDropBox = new QToolButton(CommandBar);
    btnDropBox->setText(QStringLiteral("Send all work to the Box"));
    btnDropBox->setPopupMode(QToolButton::InstantPopup);
    auto *dropBoxMenu = new QMenu(btnDropBox);
    btnDropBox->setMenu(dropBoxMenu);
    // The menu is filled each time it opens, so it follows the hubs known at that moment. Each
    // action carries the hub's position in the list and not its name: the third entry calls
    // SendAllToBox(2).
    connect(dropBoxMenu, &QMenu::aboutToShow, this, [this, dropBoxMenu] {
        dropBoxMenu->clear();
        for (int i = 0; i < __global_hubs.size(); ++i)
            dropBoxMenu->addAction(__global_hubs[i], this, [this, i] { SendAllToBox(i); });
    });
    totals->addWidget(SpeedButton22);
    totals->addWidget(btnDropBox);
    totals->addStretch(1);
    FitCommandsToFoot(*TotalsPanel, *CommandBar);
    outer->addWidget(TotalsPanel);
    connect(SpeedButton22, &QToolButton::clicked, this, [this] { CompleteAll(); });

    buildToolbar();
    buildMenu();
    buildExtras();
    // The options panel starts closed and keeps its designed width to open to.
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    connect(JobList, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The menu's job is the row it was asked for.
        const QModelIndex i = JobList->indexAt(p);
        // A right click on another row is treated as a normal click on it first, so that the
        // selection and the menu agree. Below the last row the index is invalid, the chosen row
        // stays, and the menu opens for that one.
        if (i.isValid() && i.row() != chosenRow()) {
            chooseRow(i.row());
            JobListClick();
        }
        // Without a chosen job row there is nothing to act on and no menu opens. The menu is given
        // the job's key, not a pointer to the row.
        if (const SJob *r = chosenJobRow()) {
            menuact::OpenFor(*JobMenu, r->key);
            JobMenu->popup(JobList->viewport()->mapToGlobal(p));
        }
    });
}

void TFrameAllocated::beforeSettings()
{
    showDates = false;
    runningInDriverDetails = false;
    // The foot is hidden here only when bulk completing is off and there are no hubs, which would
    // leave both of its buttons without a use.
    TotalsPanel->setVisible(PrefBulkCompleteAllocated || !__global_hubs.isEmpty());
    SpeedButton22->setVisible(PrefBulkCompleteAllocated);
}

// Runs once the rows exist. The driver feed is subscribed last, so the first pushed change finds
// the rows, the heading and the buttons in place; Destroy ends that subscription.
void TFrameAllocated::afterFirstRows()
{
    DateTimePicker->setVisible(ShowJobsByDate->isChecked());
    if (ShowJobsByDate->isChecked())
        DateTimePicker->setDate(GetTimeNow().date());
    btnDropBox->setVisible(!__global_hubs.isEmpty() && !ShowAllDrivers->isChecked());
    ShowHeading();
    m_driverFeed->subscribe();
}

// The driver feed is cut off before the base class takes the panel down, so no driver change
// arrives for a panel that is half closed.
bool TFrameAllocated::Destroy()
{
    m_driverFeed->unsubscribe();
    return JobGridPanel::Destroy();
}

// m_where names the list that holds each job, so it is emptied together with the lists; a key left
// in it would point to a list that no longer has the job.
void TFrameAllocated::clearRows()
{
    m_where.clear();
    m_alloc.clear();
    m_prealloc.clear();
    m_multi.clear();
    m_advanced.clear();
    m_driverRows.clear();
}

// Most values come from the panel's own key, with the current or a fixed value standing in for one
// not stored. Ticking a box here emits toggled, so the handlers connected in buildWidgets run
// during the load.
void TFrameAllocated::loadSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmAllocated"));
    const auto readBool = [&](const char *name, const char *def, bool current) {
        return storedBool(reg, name, def, current);
    };
    const auto readInt = [&](const char *name, int current) { return storedInt(reg, name, nullptr, current); };
    AllocLook &look = m_cells.look;
    look.bgColour = readInt("bgcolor", look.bgColour);
    look.textColour = readInt("txtcolor", look.textColour);
    look.headingColour = readInt("headingcolor", look.headingColour);
    // Shared by every allocated panel: the key itself, not the panel's subkey.
    platform::Registry shared = DespatchUserKey(__global_regsetting);
    look.preallocColour = shared.valueExists(QStringLiteral("prealloccolour"))
                              ? shared.readInteger(QStringLiteral("prealloccolour"))
                              : look.preallocColour;
    // With nothing stored under the shared key the box is unticked, whereas the colour above keeps
    // the value it has.
    PreAllocatedJobs->setChecked(shared.valueExists(QStringLiteral("showprealloc"))
                                     ? shared.readBool(QStringLiteral("showprealloc"))
                                     : false);
    ShowAllDrivers->setChecked(readBool("alldrivers", nullptr, false));
    ShowJobsByDate->setChecked(readBool("showjobsbydate", nullptr, false));
    HideIcons->setChecked(readBool("hideicons", nullptr, false));
    HideMapIcon->setChecked(readBool("hidemapicon", nullptr, false));
    HideFinishedWork->setChecked(readBool("hidefinishedwork", nullptr, false));
    ShowZoneColours->setChecked(readBool("showzonecolours", "allocated.showzonecolours", false));
    readColumnSettings(reg, QStringLiteral("alloc.colenabled"));
    // Copied by hand because toggled is emitted only when a box changes: a stored false on a box
    // already unticked would send no signal and leave the look as it was.
    look.showZoneColours = ShowZoneColours->isChecked();
    look.hideIcons = HideIcons->isChecked();
    look.hideMapIcon = HideMapIcon->isChecked();
    DriverName->setVisible(!ShowAllDrivers->isChecked());
    QPalette gp = JobList->palette();
    // A stored number that gives no valid colour leaves the grid's present background alone.
    if (ColourOf(look.bgColour).isValid())
        gp.setColor(QPalette::Base, ColourOf(look.bgColour));
    JobList->setPalette(gp);
    loadExtras(reg);
}

void TFrameAllocated::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmAllocated"));
    const AllocLook &look = m_cells.look;
    reg.writeInteger(QStringLiteral("width"), JobList->width());
    reg.writeInteger(QStringLiteral("height"), JobList->height());
    reg.writeInteger(QStringLiteral("bgcolor"), look.bgColour);
    reg.writeInteger(QStringLiteral("txtcolor"), look.textColour);
    reg.writeInteger(QStringLiteral("headingcolor"), look.headingColour);
    reg.writeBool(QStringLiteral("alldrivers"), ShowAllDrivers->isChecked());
    reg.writeInteger(QStringLiteral("prealloccolour"), look.preallocColour);
    reg.writeBool(QStringLiteral("showprealloc"), PreAllocatedJobs->isChecked());
    reg.writeBool(QStringLiteral("showjobsbydate"), ShowJobsByDate->isChecked());
    reg.writeBool(QStringLiteral("hideicons"), HideIcons->isChecked());
    reg.writeBool(QStringLiteral("hidemapicon"), HideMapIcon->isChecked());
    reg.writeBool(QStringLiteral("hidefinishedwork"), HideFinishedWork->isChecked());
    reg.writeBool(QStringLiteral("showzonecolours"), ShowZoneColours->isChecked());
    writeColumnSettings(reg);
    // loadSettings reads the preallocation colour and box from this shared key, not from the
    // copies written to the panel's key above. With two allocated panels, the one saved last
    // decides what both load next time.
    platform::Registry shared = DespatchUserKey(__global_regsetting);
    shared.writeInteger(QStringLiteral("prealloccolour"), look.preallocColour);
    shared.writeBool(QStringLiteral("showprealloc"), PreAllocatedJobs->isChecked());
    saveExtras(reg);
}

// Only repaints; the rows, their order and the selection stay as they are.
bool TFrameAllocated::Refresh()
{
    JobList->viewport()->update();
    return true;
}

// Choosing the driver already shown keeps the rows and the selection. Code that needs a reload for
// the same driver therefore calls rebuild itself and does not come through here.
bool TFrameAllocated::SelectDriver(int drno)
{
    if (drno == currentDriver)
        return true;
    rebuild(drno);
    return true;
}

// Acts only when the number of visible drivers or the "Show All Drivers" box differs from the last
// call; oldDriverCount starts at -1, so the first real count gets through.
bool TFrameAllocated::DrivAvailableRefresh(int nvisible)
{
    if (ShowAllDrivers->isChecked() == oldCheckedState && nvisible == oldDriverCount)
        return true;
    // Has to be taken before oldCheckedState is overwritten. If the count goes from 12 to 13 with
    // all drivers shown both times, only the drivers who came or went are placed again; if the box
    // changed too, or one driver is shown, everything is rebuilt.
    const bool sameView = ShowAllDrivers->isChecked() == oldCheckedState;
    oldCheckedState = ShowAllDrivers->isChecked();
    oldDriverCount = nvisible;
    const int d = currentDriver;
    currentDriver = -1;
    if (sameView && ShowAllDrivers->isChecked())
        refreshShownDrivers(d);
    else
        rebuild(d);
    return true;
}

// Takes a date chosen elsewhere. dontUpdate keeps the picker's handler from sending the same date
// back to the main window. An invalid date leaves the picker as it is, but the advanced work is
// still refreshed.
bool TFrameAllocated::AllocateDateChange(const QDateTime &d)
{
    dontUpdate = true;
    if (d.isValid())
        DateTimePicker->setDate(d.date());
    dontUpdate = false;
    RefreshAdvancedWork();
    return true;
}

bool TFrameAllocated::SelectJob(int book, int bday)
{
    const int row = m_model->rowOf(JobKey{book, bday});
    // A job not listed here is no failure: the selection stays and the call still reports true.
    if (row < 0)
        return true;
    // Another panel's selection is the despatcher's choice here too.
    chooseRow(row);
    // Only a confirmed job takes the keyboard and opens its row with the toolbar; a preallocated,
    // shared or advanced one is just highlighted. The row is opened before it is scrolled to, as
    // an open row is taller, and the toolbar comes last.
    if (m_where.value(JobKey{book, bday}) == allocated::Place::Allocated) {
        JobList->setFocus();
        reopenChosenRow();
        revealRow(row);
        ShowToolbar(true, true);
    }
    return true;
}

// Gives the grid the keyboard and chooses its first job, but only if there is allocated work;
// otherwise the selection is left alone. The main window is then given the current job only when
// that job is an allocated one.
void TFrameAllocated::FocusMe()
{
    JobList->setFocus();
    if (m_model->rowCount() > 0 && !m_alloc.isEmpty())
        chooseFirstJob();
    JobList->viewport()->update();
    const SJob *r = GetCurrentJob();
    if (r && m_where.value(r->key) == allocated::Place::Allocated)
        allocated::ShowJobInMain(m_model->job(r->key), true);
}
