#include "board/Frames/TFrameAllocated.h"

#include "board/BoardRequests.h"
#include "board/DriverServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/UnallocatedCells.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridDelegate.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TZELJob.h"
#include "jobs/TdriverDetails.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

AllocatedHooks &allocatedHooks()
{
    static AllocatedHooks hooks;
    return hooks;
}

namespace {

using allocated::Place;

const TZELColumnDef kColumns[] = {
    {"Contact Status", "", 0, true, 40},
    {"Minutes Left On Job", "Times Up", 1, true, 40},
    {"Job Number", "Job No", 2, true, 40},
    {"Reference 1", "Ref1", 22, false, 40},
    {"Reference 2", "Ref2", 23, false, 40},
    {"Own Number", "OwnNo", 24, false, 40},
    {"Client", "Client", 3, true, 40},
    {"From Company", "From Company", 19, false, 40},
    {"From Address", "From Address", 20, false, 40},
    {"From Suburb", "From", 4, true, 40},
    {"From Postcode", "Postcode", 26, false, 30},
    {"From State", "State", 27, false, 30},
    {"From Instructions", "From Instructions", 21, false, 40},
    {"To Suburb", "To", 5, true, 40},
    {"To Postcode", "Postcode", 28, false, 30},
    {"To State", "State", 29, false, 30},
    {"Service Code", "Serv", 6, true, 40},
    {"Priority", "Pri", 18, false, 30},
    {"Pieces", "Pcs", 15, false, 40},
    {"Dead Weight", "DWgt", 16, false, 40},
    {"Weight", "Wgt", 17, false, 40},
    {"Volume", "Vol", 25, false, 40},
    {"Mobile Data Status", "St", 7, true, 40},
    {"Vehicle", "Veh", 8, true, 40},
    {"Truck", "Truck", 30, false, 40},
    {"Trailer", "Trailer", 31, false, 40},
    {"Equip", "Equip", 32, false, 40},
    {"Ready Time", "Ready", 9, true, 40},
    {"Closing", "Closing", 33, false, 40},
    {"Allocated Time", "Alloc", 10, true, 40},
    {"ETD Time", "ETD", 14, false, 40},
    {"Pickup Time", "P/Up", 11, true, 40},
    {"Split Driver Number", "Split", 12, true, 40},
    {"Despatch Note", "Despatch Note", 13, false, 40},
    {"", "", -1, false, 0},
};

const int RowHeight = 18;
const int ExpandedHeight = 95;

int TodayJobDay()
{
    return ConvertDateTimeToYYYMMDD(LocalNow());
}

bool NeedsPOD(const TListJob &j)
{
    return (j.bflags.contains(QLatin1Char('P')) && !PrefDontAskForPOD) || j.bflags.contains(QLatin1Char('r'))
           || PrefRequirePODOnAllJobs;
}

bool NeedsTimes(const TListJob &j)
{
    return (PrefPromptTimeBasedJobs && j.bflags.contains(QLatin1Char('T')) && j.boxstat != QLatin1String("P"))
           || PrefConfirmPriceAllJobs;
}

void ShowJobInMain(const TListJob *j, bool force)
{
    if (!FZELDespatch)
        return;
    if (j)
        FZELDespatch->ShowJob(j->book, j->bday, force, false);
    else
        FZELDespatch->ShowJob(nullptr, force, false);
}

void Recommend(const TListJob &j)
{
    if (jobActionHooks().RecommendJob)
        jobActionHooks().RecommendJob(j);
}

}

void TFrameAllocated::Install()
{
    TPanelFactory::install(QStringLiteral("allocated"), TPanelBase::Kind<TFrameAllocated>());
}

TFrameAllocated::TFrameAllocated(QWidget *parent) : JobGridPanel(parent)
{
    sortorder = 3;
    buildWidgets();
}

TFrameAllocated::~TFrameAllocated()
{
    stopFeed();
}

// ---- widgets ------------------------------------------------------------------------------------

void TFrameAllocated::buildWidgets()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("        Allocated Work"), QColor(0x3A, 0x6E, 0xA5), true);
    AllocHeading = bar.heading;
    OptionsButton = bar.options;
    DriverName = new QLabel(bar.bar);
    DriverName->setFont(AllocHeading->font());
    VehicleRego = new QLabel(bar.bar);
    TrailerRego = new QLabel(bar.bar);
    LMDPanelFill1 = m_entryBox = makeEntryBox(bar.bar);
    bar.layout->insertWidget(1, DriverName, 1);
    bar.layout->insertWidget(2, VehicleRego);
    bar.layout->insertWidget(3, TrailerRego);
    bar.layout->insertWidget(4, LMDPanelFill1);
    outer->addWidget(bar.bar);
    DriverName->installEventFilter(this);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    buildJobGrid(&m_cells, m_cells.look.bgColour, kColumns, int(std::size(kColumns)));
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
        OptionsButton->setChecked(OptionsPanel->width() == 0 || OptionsPanel->maximumWidth() == 0);
        slideOptionsPanel(OptionsPanel, optionsPanelWidth);
    });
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
        if (d < GetTimeNow().date())
            DateTimePicker->setDate(GetTimeNow().date());
        dontUpdate = true;
        if (FZELDespatch)
            FZELDespatch->SetAllocatedDate(QDateTime(DateTimePicker->date(), QTime()));
        RefreshAdvancedWork();
        dontUpdate = false;
    });
    for (QCheckBox *c : {ShowZoneColours, HideIcons, HideMapIcon})
        connect(c, &QCheckBox::toggled, this, [this] {
            m_cells.look.showZoneColours = ShowZoneColours->isChecked();
            m_cells.look.hideIcons = HideIcons->isChecked();
            m_cells.look.hideMapIcon = HideMapIcon->isChecked();
            JobList->viewport()->update();
        });

    TotalsPanel = new QWidget(this);
    auto *totals = new QHBoxLayout(TotalsPanel);
    totals->setContentsMargins(2, 1, 2, 1);
    SpeedButton22 = new QToolButton(TotalsPanel);
    SpeedButton22->setText(QStringLiteral("Complete All"));
    btnDropBox = new QToolButton(TotalsPanel);
    btnDropBox->setText(QStringLiteral("Send all work to the Box"));
    btnDropBox->setPopupMode(QToolButton::InstantPopup);
    auto *dropBoxMenu = new QMenu(btnDropBox);
    btnDropBox->setMenu(dropBoxMenu);
    connect(dropBoxMenu, &QMenu::aboutToShow, this, [this, dropBoxMenu] {
        dropBoxMenu->clear();
        for (int i = 0; i < __global_hubs.size(); ++i)
            dropBoxMenu->addAction(__global_hubs[i], this, [this, i] { SendAllToBox(i); });
    });
    totals->addWidget(SpeedButton22);
    totals->addWidget(btnDropBox);
    totals->addStretch(1);
    outer->addWidget(TotalsPanel);
    connect(SpeedButton22, &QToolButton::clicked, this, [this] { CompleteAll(); });

    buildToolbar();
    buildMenu();
    buildExtras();
    // The options panel starts closed and keeps its designed width to open to.
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    connect(JobList, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = JobList->indexAt(p);
        if (i.isValid())
            setCurrentRow(i.row()), JobListClick();
        if (GetCurrentJob())
            JobMenu->popup(JobList->viewport()->mapToGlobal(p));
    });
}

void TFrameAllocated::buildToolbar()
{
    ControlPanel = new QFrame(JobList->viewport());
    ControlPanel->setAutoFillBackground(true);
    auto *l = new QHBoxLayout(ControlPanel);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(1);
    const auto add = [&](const QString &text, auto fn) {
        auto *b = new QToolButton(ControlPanel);
        b->setText(text);
        b->setToolTip(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, b, fn] { fn(b->mapToGlobal(QPoint(0, 0))); });
        l->addWidget(b);
        return b;
    };
    add(QStringLiteral("Complete (F3)"), [this](QPoint) { CompleteJob(); });
    add(QStringLiteral("Deallocate Job (F5)"), [this](QPoint) { DeallocateJob(); });
    add(QStringLiteral("Add Job POD"), [this](QPoint) { AddJobPOD(-1); });
    add(QStringLiteral("Pickup (/)"), [this](QPoint) { PickupJob(); });
    add(QStringLiteral("Change Vehicle (V)"), [this](QPoint p) { ChangeVehicleOfJob(p); });
    SplitButton = add(QStringLiteral("Split Job (F11)"), [this](QPoint p) { SplitJob(p); });
    add(QStringLiteral("Direct Driver to this job."), [this](QPoint) { DirectDriver(); });
    FutileButton = add(QStringLiteral("Mark this job as futile"), [this](QPoint p) { FutileJob(p); });
    FeesButton = add(QStringLiteral("Change Job Fee's"), [this](QPoint) { ChangeJobFees(); });
    ControlPanel->adjustSize();
    ControlPanel->hide();
}

void TFrameAllocated::buildMenu()
{
    JobMenu = new QMenu(this);
    JobMenu->addAction(QStringLiteral("Complete (F3)"), this, [this] { CompleteJob(); });
    JobMenu->addAction(QStringLiteral("Deallocate Job (F5)"), this, [this] { DeallocateJob(); });
    JobMenu->addAction(QStringLiteral("Add Job POD"), this, [this] { AddJobPOD(-1); });
    JobMenu->addAction(QStringLiteral("Pickup (/)"), this, [this] { PickupJob(); });
    JobMenu->addAction(QStringLiteral("Change Vehicle (V)"), this, [this] { ChangeVehicleOfJob(QCursor::pos()); });
    JobMenu->addAction(QStringLiteral("Split Job (F11)"), this, [this] { SplitJob(QCursor::pos()); });
    JobMenu->addAction(QStringLiteral("Direct Driver to this job."), this, [this] { DirectDriver(); });
    QAction *futile = JobMenu->addAction(QStringLiteral("Mark this job as futile"), this, [this] { FutileJob(QCursor::pos()); });
    QAction *fees = JobMenu->addAction(QStringLiteral("Change Job Fee's"), this, [this] { ChangeJobFees(); });
    connect(JobMenu, &QMenu::aboutToShow, this, [futile, fees] {
        futile->setVisible(PrefEnableFutile);
        fees->setVisible(!PrefDisableMods);
    });
}

// ---- lifecycle ----------------------------------------------------------------------------------

void TFrameAllocated::beforeSettings()
{
    showDates = false;
    runningInDriverDetails = false;
    TotalsPanel->setVisible(PrefBulkCompleteAllocated || !__global_hubs.isEmpty());
    SpeedButton22->setVisible(PrefBulkCompleteAllocated);
}

void TFrameAllocated::afterFirstRows()
{
    DateTimePicker->setVisible(ShowJobsByDate->isChecked());
    if (ShowJobsByDate->isChecked())
        DateTimePicker->setDate(GetTimeNow().date());
    btnDropBox->setVisible(!__global_hubs.isEmpty() && !ShowAllDrivers->isChecked());
    ShowHeading();
}

void TFrameAllocated::clearRows()
{
    m_where.clear();
    m_alloc.clear();
    m_prealloc.clear();
    m_multi.clear();
    m_advanced.clear();
}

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
    look.showZoneColours = ShowZoneColours->isChecked();
    look.hideIcons = HideIcons->isChecked();
    look.hideMapIcon = HideMapIcon->isChecked();
    DriverName->setVisible(!ShowAllDrivers->isChecked());
    QPalette gp = JobList->palette();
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
    platform::Registry shared = DespatchUserKey(__global_regsetting);
    shared.writeInteger(QStringLiteral("prealloccolour"), look.preallocColour);
    shared.writeBool(QStringLiteral("showprealloc"), PreAllocatedJobs->isChecked());
    saveExtras(reg);
}

// ---- lists and the job listener -----------------------------------------------------------------

allocated::Membership TFrameAllocated::membership() const
{
    allocated::Membership m;
    m.currentDriver = currentDriver;
    m.allDrivers = ShowAllDrivers->isChecked();
    m.allowMultiDriver = PrefAllowMultiDriver;
    m.driverShown = [](int drno) {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d && d->visible && IsOnMyChannel(drno);
    };
    return m;
}

std::optional<TListJob> TFrameAllocated::cached(const JobKey &key) const
{
    if (const TListJob *j = m_model->job(key))
        return *j;
    return std::nullopt;
}

std::vector<JobKey> TFrameAllocated::allocatedKeys() const
{
    std::vector<JobKey> out;
    for (auto it = m_alloc.cbegin(); it != m_alloc.cend(); ++it)
        out.push_back(it.key());
    return out;
}

void TFrameAllocated::removeJob(const JobKey &key)
{
    const Place was = m_where.take(key);
    const auto drop = [&](std::vector<JobKey> &v) { v.erase(std::remove(v.begin(), v.end(), key), v.end()); };
    switch (was) {
    case Place::Allocated: m_alloc.remove(key); break;
    case Place::Preallocated: drop(m_prealloc); break;
    case Place::Multi: drop(m_multi); break;
    case Place::Advanced: drop(m_advanced); break;
    case Place::None: break;
    }
}

// Where a pushed job belongs now; a row that stays in its list keeps its place.
void TFrameAllocated::placeJob(const JobKey &key, const TListJob &job)
{
    const Place now = allocated::PlaceOnRebuild(job, IsVisibleJob(job), membership());
    if (m_where.value(key, Place::None) == now)
        return;
    removeJob(key);
    SJob row;
    row.key = key;
    switch (now) {
    case Place::Allocated: m_alloc.insert(key, row); break;
    case Place::Preallocated: m_prealloc.push_back(key); break;
    case Place::Multi: m_multi.push_back(key); break;
    case Place::Advanced: m_advanced.push_back(key); break;
    case Place::None: return;
    }
    m_where.insert(key, now);
}

void TFrameAllocated::onItem(int action, const JobKey &key, const TListJob *job)
{
    switch (action) {
    case lcInsert:
    case lcModify:
        if (job)
            placeJob(key, *job);
        break;
    case lcDelete: removeJob(key); break;
    case lcClear:
        m_where.clear();
        m_alloc.clear();
        m_prealloc.clear();
        m_multi.clear();
        m_advanced.clear();
        break;
    default: break;
    }
}

void TFrameAllocated::onFlush()
{
    SortMe();
    ShowHeading();
    if (ControlPanel->isVisible())
        ShowToolbar(true, false);
    if (JobList->hasFocus()) {
        const SJob *r = GetCurrentJob();
        const TListJob *j = r ? m_model->job(r->key) : nullptr;
        ShowJobInMain(j, false);
        if (j)
            Recommend(*j);
    }
}

bool TFrameAllocated::Refresh()
{
    JobList->viewport()->update();
    return true;
}

// ---- rebuild for a driver -----------------------------------------------------------------------

bool TFrameAllocated::SelectDriver(int drno)
{
    if (drno == currentDriver)
        return true;
    rebuild(drno);
    return true;
}

void TFrameAllocated::rebuild(int drno)
{
    SpeedButton22->setVisible(PrefBulkCompleteAllocated);
    currentDriver = drno;
    m_where.clear();
    m_alloc.clear();
    m_prealloc.clear();
    m_multi.clear();
    m_advanced.clear();
    if (oldUnallocRow >= 0 && oldUnallocRow < m_model->rowCount())
        JobList->setRowHeight(oldUnallocRow, RowHeight);
    oldUnallocRow = -1;
    if (lastJob && FZELDespatch && FZELDespatch->selectedJob()
        && FZELDespatch->selectedJob()->book == lastJob->book && FZELDespatch->selectedJob()->bday == lastJob->bday) {
        lastJob.reset();
        ShowJobInMain(nullptr, false);
    }
    ControlPanel->hide();
    m_cells.look.toolbarVisible = false;
    std::optional<JobKey> first;
    if (jlHandler) {
        const allocated::Membership m = membership();
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) {
            const JobKey key{j.book, j.bday};
            placeJob(key, j);
            const Place p = m_where.value(key, Place::None);
            if (!first && (p == Place::Allocated || p == Place::Preallocated))
                first = key;
        });
    }
    SortMe();
    ShowHeading();
    driverLine();
    if (ShowAllDrivers->isChecked() && currentDriver > 0) {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            const TListJob *j = m_model->jobAt(r);
            if (j && j->drno == currentDriver && m_where.value(JobKey{j->book, j->bday}) == Place::Allocated) {
                JobList->scrollTo(m_model->index(r, 0), QAbstractItemView::PositionAtTop);
                setCurrentRow(r);
                JobListClick();
                break;
            }
        }
    }
    ShowJobInMain(first ? m_model->job(*first) : nullptr, false);
}

void TFrameAllocated::driverLine()
{
    const TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
    DriverName->setVisible(!ShowAllDrivers->isChecked());
    if (ShowAllDrivers->isChecked() || !d) {
        DriverName->clear();
        VehicleRego->clear();
        TrailerRego->clear();
        return;
    }
    DriverName->setText(d->GetDriverDescription() + (showMobileNumber->isChecked() ? d->drmobile : QString()));
    VehicleRego->setText(d->drrego);
    TrailerRego->setText(d->drtrego);
}

bool TFrameAllocated::DrivAvailableRefresh(int nvisible)
{
    if (ShowAllDrivers->isChecked() == oldCheckedState && nvisible == oldDriverCount)
        return true;
    oldCheckedState = ShowAllDrivers->isChecked();
    oldDriverCount = nvisible;
    const int d = currentDriver;
    currentDriver = -1;
    rebuild(d);
    return true;
}

bool TFrameAllocated::AllocateDateChange(const QDateTime &d)
{
    dontUpdate = true;
    if (d.isValid())
        DateTimePicker->setDate(d.date());
    dontUpdate = false;
    RefreshAdvancedWork();
    return true;
}

// ---- visibility and sorting ---------------------------------------------------------------------

bool TFrameAllocated::IsVisibleJob(const TListJob &j) const
{
    if (j.mobstat == QLatin1Char('F') && HideFinishedWork->isChecked())
        return false;
    if (!ShowJobsByDate->isChecked() || runningInDriverDetails)
        return true;
    const QDate picked = DateTimePicker->date(), ready = j.time.date(), today = GetTimeNow().date();
    if (ready == picked)
        return true;
    if (picked > today)
        return false;
    return !ready.isValid() || ready <= today;
}

void TFrameAllocated::RefreshAdvancedWork()
{
    showPickerFormat();
    if (!jlHandler)
        return;
    // Placing every cached job again moves rows between the shown and the
    // future lists and renews the shared and preallocated rows.
    static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob(
        [&](const TListJob &j) { placeJob(JobKey{j.book, j.bday}, j); });
    SortMe();
    ShowHeading();
    if (ControlPanel->isVisible())
        ShowToolbar(true, false);
}

allocated::GroupContext TFrameAllocated::groupContext() const
{
    allocated::GroupContext g;
    g.allDrivers = ShowAllDrivers->isChecked();
    g.showDates = showDates;
    g.usa = __global_usa;
    g.driverCaption = [](int drno) {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d ? allocated::DriverGroupCaption(*d) : QString();
    };
    g.areaName = [](int sa) {
        return sa >= 0 && sa < int(__global_servareas.size()) ? __global_servareas[size_t(sa)] : QString();
    };
    if (g.allDrivers && dlHandler) {
        const QDate today = LocalToday();
        for (const auto &d : dlHandler->driverList()) {
            if (!d || !IsOnMyChannel(d->drNumber))
                continue;
            const QString caption = allocated::VacantCaption(*d, today);
            if (!caption.isEmpty())
                g.vacant.emplace_back(d->drNumber, caption);
        }
        std::sort(g.vacant.begin(), g.vacant.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    return g;
}

void TFrameAllocated::SortMe()
{
    if (dontsort)
        return;
    const QDateTime now = GetTimeNow();
    const allocated::JobOfKey jobOf = [this](const JobKey &k) { return m_model->job(k); };
    const allocated::GroupContext g = groupContext();
    const bool all = ShowAllDrivers->isChecked();

    std::vector<SJob> prealloc;
    for (const JobKey &k : m_prealloc) {
        SJob r;
        r.key = k;
        prealloc.push_back(r);
    }
    if (sortorder == 3 && !all) {
        allocated::SortRows(prealloc, jobOf, 3, reverseSort == 1, false, now);
        m_prealloc.clear();
        for (const SJob &r : prealloc)
            m_prealloc.push_back(r.key);
        prealloc = allocated::AddGroups(sortorder, prealloc, jobOf, true, g);
    }

    std::vector<SJob> rows;
    rows.reserve(size_t(m_alloc.size()));
    if (!allocated::ComparatorOf(sortorder, all)) {
        // No order: keep the grid's present order, new rows last.
        QSet<JobKey> placed;
        for (const SJob &r : m_model->rows())
            if (!r.group && m_alloc.contains(r.key) && !placed.contains(r.key)) {
                rows.push_back(m_alloc.value(r.key));
                placed.insert(r.key);
            }
        for (const SJob &r : m_alloc)
            if (!placed.contains(r.key))
                rows.push_back(r);
    } else {
        for (const SJob &r : m_alloc)
            rows.push_back(r);
        allocated::SortRows(rows, jobOf, sortorder, reverseSort == 1, all, now);
    }
    jobCount = int(rows.size());
    std::vector<SJob> grid = allocated::AddGroups(sortorder, rows, jobOf, false, g);
    for (const JobKey &k : m_multi) {
        SJob r;
        r.key = k;
        grid.push_back(r);
    }
    if (PreAllocatedJobs->isChecked())
        grid.insert(grid.end(), prealloc.begin(), prealloc.end());
    QSet<JobKey> keys;
    for (const SJob &r : grid)
        if (!r.group)
            keys.insert(r.key);
    m_cells.look.sortorder = sortorder;
    m_model->setRows(std::move(grid), keys);
}

QString TFrameAllocated::GetSortDescription() const
{
    return allocated::GetSortDescription(sortorder, reverseSort == 1);
}

void TFrameAllocated::ShowHeading()
{
    jobCount = int(m_alloc.size()) + (PreAllocatedJobs->isChecked() ? int(m_prealloc.size()) : 0);
    if (currentDriver > 0 || ShowAllDrivers->isChecked())
        AllocHeading->setText(QStringLiteral("        Allocated Work by %1 %2").arg(GetSortDescription(), QString()));
    else
        AllocHeading->setText(QStringLiteral("        Allocated Work"));
    showHeadingExtras();
}

void TFrameAllocated::HeadingClicked(int kind)
{
    int order = -1;
    switch (kind) {
    case 1: order = 0; break;
    case 3: order = 2; break;
    case 4:
    case 5: order = 1; break;
    case 6: order = 5; break;
    case 7: order = 15; break;
    case 9: order = 3; break;
    case 10: order = 6; break;
    case 11: order = 8; break;
    case 14: order = 14; break;
    case 24: order = 16; break;
    default: break;
    }
    if (order != -1 && order != sortorder) {
        reverseSort = 0;
        sortorder = order;
    } else if (order == 1) {
        sortorder = kind == 4 ? 9 : 10;
    } else {
        reverseSort = 1 - reverseSort;
        sortorder = order;
    }
    m_cells.look.sortorder = sortorder;
    m_model->headingsChanged();
    SortMe();
    JobList->viewport()->update();
    ShowHeading();
}

// ---- selection and the toolbar ------------------------------------------------------------------

std::optional<TListJob> TFrameAllocated::currentJob() const
{
    const SJob *r = GetCurrentJob();
    return r ? cached(r->key) : std::nullopt;
}

bool TFrameAllocated::SelectJob(int book, int bday)
{
    const int row = m_model->rowOf(JobKey{book, bday});
    if (row < 0)
        return true;
    setCurrentRow(row);
    if (m_where.value(JobKey{book, bday}) == Place::Allocated) {
        JobList->setFocus();
        ShowToolbar(true, true);
    }
    return true;
}

void TFrameAllocated::FocusMe()
{
    JobList->setFocus();
    if (m_model->rowCount() > 0 && !m_alloc.isEmpty()) {
        const SJob *r0 = m_model->rowAt(0);
        setCurrentRow(r0 && r0->group && m_model->rowCount() > 1 ? 1 : 0);
    }
    JobList->viewport()->update();
    const SJob *r = GetCurrentJob();
    if (r && m_where.value(r->key) == Place::Allocated)
        ShowJobInMain(m_model->job(r->key), true);
}

void TFrameAllocated::JobListClick()
{
    if (dontUpdate)
        return;
    const int row = currentRow();
    if (oldUnallocRow >= 0 && oldUnallocRow < m_model->rowCount() && oldUnallocRow != row)
        JobList->setRowHeight(oldUnallocRow, RowHeight);
    const SJob *r = GetCurrentJob();
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    if (!j) {
        ShowJobInMain(nullptr, false);
        lastJob.reset();
        ShowToolbar(false, false);
        oldUnallocRow = -1;
        return;
    }
    const bool confirmed = j->time_a.isValid();
    if (PrefShowAddr && confirmed)
        JobList->setRowHeight(row, ExpandedHeight);
    oldUnallocRow = row;
    lastJob = *j;
    ShowJobInMain(j, false);
    Recommend(*j);
    ShowToolbar(confirmed, false);
}

void TFrameAllocated::ShowToolbar(bool show, bool focusLoss)
{
    const SJob *r = GetCurrentJob();
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    if (!show || !j || HideIcons->isChecked()) {
        ControlPanel->hide();
        m_cells.look.toolbarVisible = false;
        if (focusLoss && !PrefLeaveAddressExpanded && currentRow() >= 0 && JobList->rowHeight(currentRow()) > RowHeight)
            JobList->setRowHeight(currentRow(), RowHeight);
        return;
    }
    FutileButton->setVisible(PrefEnableFutile);
    FeesButton->setVisible(!PrefDisableMods);
    const QRect rect = JobList->visualRect(m_model->index(currentRow(), 0));
    int y = PrefShowAddr ? rect.top() + ExpandedHeight - 2 - ControlPanel->height() : rect.bottom() + 1;
    if (!PrefShowAddr && y + ControlPanel->height() > JobList->viewport()->height())
        y = rect.top() + 2 - ControlPanel->height();
    ControlPanel->move(rect.left() + (PrefShowAddr ? 3 : 0), y);
    QPalette p = ControlPanel->palette();
    p.setColor(QPalette::Window, ColourOf(PrefSelectedJobColour));
    ControlPanel->setPalette(p);
    // SetButtons: a second driver closes the split unless the site splits further.
    SplitButton->setEnabled(j->drno2 <= 0 || __global_multisplit);
    lastJob = *j;
    ControlPanel->show();
    ControlPanel->raise();
    m_cells.look.toolbarVisible = true;
}

// ---- keys ---------------------------------------------------------------------------------------

bool TFrameAllocated::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers)
{
    if (!JobList->hasFocus())
        return false;
    const std::optional<TListJob> job = currentJob();
    const AllocatedHooks &hooks = allocatedHooks();

    if (fkey != 0) {
        switch (fkey) {
        case Qt::Key_F7:
            if (!FZELDespatch || !FZELDespatch->selectPrevDriver)
                return false;
            LMDPanelFill1->clear();
            FZELDespatch->selectPrevDriver(FZELDespatch->selectDriverData);
            driverEnterMode = false;
            return true;
        case Qt::Key_F8:
            if (!FZELDespatch || !FZELDespatch->selectNextDriver)
                return false;
            clearEntry();
            FZELDespatch->selectNextDriver(FZELDespatch->selectDriverData);
            return true;
        case Qt::Key_F5:
            if (!job)
                return false;
            clearEntry();
            DCDeallocate(*job);
            return true;
        case Qt::Key_F3:
            if (!job)
                return false;
            clearEntry();
            return completeOne(*job);
        case Qt::Key_F11:
            if (!job || job->drno2 != 0)
                return false;
            SplitJob(JobList->mapToGlobal(QPoint(0, 0)));
            return true;
        default: return false;
        }
    }

    if (const std::optional<bool> taken = driverEntryKey(key))
        return *taken;
    const char16_t c = key.unicode();
    const QPoint heading = AllocHeading->mapToGlobal(QPoint(0, 0));
    switch (c) {
    case '=':
        if (driverServices().ShowDriverDetails)
            driverServices().ShowDriverDetails(currentDriver);
        return true;
    case '^':
    case '/':
        if (!job)
            return false;
        if (ControlPanel->isVisible())
            PickupJob();
        else
            DCPickup(*job, 0);
        clearEntry();
        return true;
    case 'V':
    case 'v':
        if (!job)
            return false;
        if (jobActionHooks().ChangeVehicle)
            jobActionHooks().ChangeVehicle(cellScreenPoint(6), *job);
        return true;
    case 'D':
    case 'd':
    case 'N':
    case 'n':
        if (!job)
            return false;
        if (jobActionHooks().ChangeDespatchNote)
            jobActionHooks().ChangeDespatchNote(cellScreenPoint(12), *job);
        return true;
    case 'C':
    case 'c':
        if (hooks.SetDriverClearSuburb)
            hooks.SetDriverClearSuburb(currentDriver, heading.x(), heading.y());
        return true;
    case 'H':
    case 'h':
        if (hooks.SetDriverHoldSuburb)
            hooks.SetDriverHoldSuburb(currentDriver, heading.x(), heading.y());
        return true;
    case 'Q':
    case 'q': {
        if (!job)
            return false;
        std::unique_ptr<TZELJob> full = job->CreateZELJob();
        const QPoint p = JobList->mapToGlobal(QPoint(100, JobList->height() / 2 - 145));
        RunQueryJob(p.x(), p.y(), full.get(), nullptr);
        return true;
    }
    case 13: {
        const int drno = GetDriverNumber(LMDPanelFill1->text());
        LMDPanelFill1->clear();
        if (drno != 0 && FZELDespatch)
            FZELDespatch->SelectDriver(drno);
        return true;
    }
    case 8:
        LMDPanelFill1->setText(LMDPanelFill1->text().chopped(LMDPanelFill1->text().isEmpty() ? 0 : 1));
        return true;
    default: break;
    }
    if ((c >= '0' && c <= '9') || c == 'R' || c == 'r') {
        LMDPanelFill1->setText(LMDPanelFill1->text() + key.toUpper());
        return true;
    }
    return false;
}

namespace {
int lastjob = 0; // the job last completed with F3
}

// F3: the same job twice in a row only forgets it, so a repeated key does
// not complete twice.
bool TFrameAllocated::completeOne(TListJob job)
{
    if (job.book == lastjob) {
        lastjob = -1;
        return false;
    }
    if (TodayJobDay() < job.bday) {
        platform::Dialogs::error(QStringLiteral("Permanent Job for a future date can not be completed"));
        return false;
    }
    lastjob = job.book;
    const AllocatedHooks &hooks = allocatedHooks();
    if (NeedsPOD(job)) {
        QDateTime t;
        QString name;
        const auto &dialog = job.bflags.contains(QLatin1Char('r')) ? hooks.SetReferenceInfo : hooks.SetPODInfo;
        if (dialog && !dialog(job, 0, t, name))
            return true;
        if (!name.trimmed().isEmpty())
            DCPOD(job, 0, t, name);
        if (PrefAutoQueryOnPOD && hooks.SendPODQuery)
            hooks.SendPODQuery(job, 0, t, name);
    }
    QDateTime start, finish;
    if (NeedsTimes(job) && jobActionHooks().SetJobTime && !jobActionHooks().SetJobTime(job, start, finish, true))
        return true;
    DCComplete(job, start, finish);
    return true;
}

// ---- actions ------------------------------------------------------------------------------------

void TFrameAllocated::CompleteJob()
{
    if (!lastJob || lastJob->book == 0)
        return;
    std::optional<TListJob> job = cached(JobKey{lastJob->book, lastJob->bday});
    if (!job)
        return;
    if (TodayJobDay() < job->bday) {
        platform::Dialogs::error(QStringLiteral("Job for a future date can not be completed"));
        return;
    }
    const AllocatedHooks &hooks = allocatedHooks();
    if (NeedsPOD(*job)) {
        QDateTime t;
        QString name;
        const auto &dialog = job->bflags.contains(QLatin1Char('r')) ? hooks.SetReferenceInfo : hooks.SetPODInfo;
        if (dialog && !dialog(*job, 0, t, name))
            return;
        if (!name.trimmed().isEmpty())
            DCPOD(*job, 0, t, name);
        if (PrefAutoQueryOnPOD && hooks.SendPODQuery)
            hooks.SendPODQuery(*job, 0, t, name);
    }
    QDateTime start, finish;
    if (NeedsTimes(*job) && jobActionHooks().SetJobTime && !jobActionHooks().SetJobTime(*job, start, finish, true))
        return;
    DCComplete(*job, start, finish);
}

void TFrameAllocated::CompleteAll()
{
    if (platform::Dialogs::box(platform::DialogIcon::Warning, platform::DialogButtons::OkCancel,
                               QStringLiteral("Are you sure you would like to complete all jobs for this driver?"))
        != platform::DialogAnswer::Ok)
        return;
    std::vector<TListJob> jobs;
    const int today = TodayJobDay();
    for (const SJob &r : m_model->rows()) {
        if (r.group || m_where.value(r.key) != Place::Allocated)
            continue;
        const std::optional<TListJob> j = cached(r.key);
        if (!j || j->bday > today || NeedsPOD(*j) || NeedsTimes(*j))
            continue;
        if (!__global_completecust.isEmpty() && __global_completecust.compare(j->client, Qt::CaseInsensitive) == 0)
            continue;
        jobs.push_back(*j);
    }
    if (jobs.empty())
        return;
    const QStringList failed = CompleteJobs(jobs, PrefOverridePickupAndDropTimes, PrefOverrideBasedOnAllocate);
    if (!failed.isEmpty())
        platform::Dialogs::error(QStringLiteral("Failed to complete jobs:\r") + failed.join(QLatin1Char('\r')));
}

void TFrameAllocated::DeallocateJob()
{
    if (!lastJob)
        return;
    if (std::optional<TListJob> job = cached(JobKey{lastJob->book, lastJob->bday}))
        DCDeallocate(*job);
}

void TFrameAllocated::AddJobPOD(int leg)
{
    if (!lastJob)
        return;
    const JobKey key{lastJob->book, lastJob->bday};
    const TZELJob *full = FZELDespatch ? FZELDespatch->currentJob : nullptr;
    if (leg < 0 && full && full->Stops.size() > 2) {
        QMenu menu(this);
        for (size_t i = 1; i < full->Stops.size(); ++i) {
            const TStop &s = full->Stops[i];
            const QString caption = s.SSuburb + (s.SPostcode > 0 ? QStringLiteral(" %1").arg(s.SPostcode) : QString());
            menu.addAction(caption, this, [this, i] { AddJobPOD(int(i) - 1); });
        }
        menu.exec(QCursor::pos());
        return;
    }
    std::optional<TListJob> job = cached(key);
    if (!job)
        return;
    const AllocatedHooks &hooks = allocatedHooks();
    QDateTime t;
    QString name;
    const auto &dialog = job->bflags.contains(QLatin1Char('r')) ? hooks.SetReferenceInfo : hooks.SetPODInfo;
    if (!dialog || !dialog(*job, std::max(0, leg), t, name))
        return;
    if (!name.trimmed().isEmpty())
        DCPOD(*job, std::max(0, leg), t, name);
    if (PrefAutoQueryOnPOD && hooks.SendPODQuery)
        hooks.SendPODQuery(*job, std::max(0, leg), t, name);
    if (const TListJob *now = m_model->job(key)) {
        ShowJobInMain(now, true);
        Recommend(*now);
    }
}

void TFrameAllocated::PickupJob()
{
    if (!lastJob)
        return;
    const JobKey key{lastJob->book, lastJob->bday};
    const TZELJob *full = FZELDespatch ? FZELDespatch->currentJob : nullptr;
    if (full && full->Stops.size() > 2) {
        QMenu menu(this);
        for (size_t i = 0; i + 1 < full->Stops.size(); ++i) {
            const TStop &s = full->Stops[i];
            QAction *a = menu.addAction(s.SSuburb + (s.SPostcode > 0 ? QStringLiteral(" %1").arg(s.SPostcode) : QString()),
                                        this, [this, key, i] {
                                            if (std::optional<TListJob> j = cached(key))
                                                DCPickup(*j, int(i));
                                        });
            a->setCheckable(true);
            a->setChecked(s.StopDone.isValid() || (i == 0 && lastJob->time_p.isValid()));
        }
        menu.exec(QCursor::pos());
    } else if (std::optional<TListJob> job = cached(key)) {
        if (!job->time_p.isValid())
            DCPickup(*job, 0);
        else if (platform::Dialogs::question(
                     QStringLiteral("Job has already been marked as picked up. Would you like to un-pickup the job?")))
            DCUnPickup(*job, 0);
    }
    if (const TListJob *now = m_model->job(key)) {
        ShowJobInMain(now, true);
        Recommend(*now);
    }
}

void TFrameAllocated::ChangeVehicleOfJob(QPoint p)
{
    if (!lastJob || !jobActionHooks().ChangeVehicle)
        return;
    if (std::optional<TListJob> job = cached(JobKey{lastJob->book, lastJob->bday}))
        jobActionHooks().ChangeVehicle(p, *job);
}

void TFrameAllocated::SplitJob(QPoint p)
{
    if (!lastJob)
        return;
    std::optional<TListJob> found = cached(JobKey{lastJob->book, lastJob->bday});
    if (!found)
        return;
    const TListJob t = *found;
    const JobActionHooks &hooks = jobActionHooks();
    int perc = 0;
    bool move = false;
    if (t.drno2 > 0 && __global_multisplit) {
        const int d = hooks.GetSplitJobDriverAdvanced ? hooks.GetSplitJobDriverAdvanced(p, t, perc, move, QString(), 0) : 0;
        if (move && d > 0)
            DCMoveJob(d, t);
        return;
    }
    const int d = hooks.GetSplitJobDriver ? hooks.GetSplitJobDriver(p, t, perc, move, QString(), 0) : 0;
    if (d <= 0 || d == t.drno)
        return;
    if (move) {
        DCMoveJob(d, t);
    } else if (__global_multisplit) {
        const int d2 = hooks.GetSplitJobDriverAdvanced
                           ? hooks.GetSplitJobDriverAdvanced(p, t, perc, move, QString::number(d), d)
                           : 0;
        if (d2 > 0) {
            if (move)
                DCMoveJob(d2, t);
            else
                DCSplitJob(d2, t, perc);
        }
    } else {
        DCSplitJob(d, t, perc);
    }
}

void TFrameAllocated::DirectDriver()
{
    if (!lastJob)
        return;
    const JobKey key{lastJob->book, lastJob->bday};
    std::optional<TListJob> j = cached(key);
    if (!j)
        return;
    if (j->time_p.isValid() && j->stops.size() > 2) {
        QMenu menu(this);
        for (size_t i = 1; i < j->stops.size(); ++i) {
            QAction *a = menu.addAction(j->stops[i].sub, this, [this, key, i] {
                if (std::optional<TListJob> now = cached(key))
                    MessageDriver(*now, int(i));
            });
            a->setCheckable(true);
            a->setChecked(j->stops[i].time_p.isValid());
        }
        menu.exec(QCursor::pos());
        return;
    }
    MessageDriver(*j, j->time_p.isValid() ? 1 : 0);
}

void TFrameAllocated::MessageDriver(const TListJob &job, int leg)
{
    const int count = int(job.stops.size());
    const QString first = count > 0 ? job.stops.front().sub : job.fromsub;
    const QString last = count > 0 ? job.stops.back().sub : job.tosub;
    QString text;
    if (leg == 0)
        text = QStringLiteral("Pickup Job %1 %2 to %3").arg(job.book).arg(first, last);
    else if (leg == count - 1 || (count == 0 && leg == 1))
        text = QStringLiteral("Drop Job %1 %2 to %3").arg(job.book).arg(first, last);
    else if (leg > 0 && leg < count)
        text = QStringLiteral("Job %1 stop %2 %3").arg(job.book).arg(leg).arg(job.stops[size_t(leg)].sub);
    else
        return;
    if (job.drno <= 0)
        return;
    SendQuickMessage(job.drno, PrefQuickDirectMessage + QLatin1Char(' ') + text);
    if (FZELDespatch)
        FZELDespatch->SendMessageToDriver(nullptr, job.drno);
}

void TFrameAllocated::FutileJob(QPoint p)
{
    if (!PrefEnableFutile || !lastJob)
        return;
    std::optional<TListJob> job = cached(JobKey{lastJob->book, lastJob->bday});
    if (!job || !allocatedHooks().SetFutile)
        return;
    int futileno = 0;
    QString reason;
    if (!allocatedHooks().SetFutile(p.x(), p.y(), *job, futileno, reason))
        return;
    DCFutile(*job);
    TFZELP::Note note;
    note.code = QStringLiteral("FUT");
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = QStringLiteral("Futile: %1 %2").arg(futileno).arg(reason);
    if (!FZELP || !FZELP->AddZELPNote(job->book, job->bday, &note))
        platform::Dialogs::error(QStringLiteral("Failed to create note"));
}

void TFrameAllocated::ChangeJobFees()
{
    if (!lastJob || PrefDisableMods || !allocatedHooks().RunModifyJob)
        return;
    const JobKey key{lastJob->book, lastJob->bday};
    std::optional<TListJob> job = cached(key);
    if (job && allocatedHooks().RunModifyJob(*job, false, false) && FZELDespatch)
        FZELDespatch->ShowJob(key.book, key.bday, true, false);
}

void TFrameAllocated::SendAllToBox(int hub)
{
    if (!SendAllWorkToBox(currentDriver, hub))
        platform::Dialogs::error(QStringLiteral("Failed"));
}

// ---- drag and drop ------------------------------------------------------------------------------

// The drop allocates to the panel's driver; the pushed change moves the row.
// Every request and question pumps the event loop, so the job is looked up
// again by its key after each one rather than held.
void TFrameAllocated::DropJob(const TListJob &carried, bool fromBox)
{
    if (currentDriver == 0)
        return;
    const JobKey key{carried.book, carried.bday};
    const auto fresh = [&]() -> std::optional<TListJob> {
        if (std::optional<TListJob> j = cached(key))
            return j;
        if (!jlHandler)
            return std::nullopt;
        return jlHandler->CopyJob(key.book, key.bday);
    };
    __global_indragdrop = true;
    const int driver = currentDriver;
    std::optional<TListJob> lj = fresh();
    if (!lj)
        lj = carried;
    if (!fromBox) {
        if (lj->drno == 0) {
            if (!DCPreallocate(driver, *lj)) {
                __global_indragdrop = false;
                return;
            }
            if (std::optional<TListJob> again = fresh())
                lj = again;
            lj->drno = driver; // the confirm allocates to the job's driver
        }
        DCConfirm(*lj, false);
    } else if (lj->drno2 > 0 && lj->drno2 != driver) {
        platform::Dialogs::error(
            QStringLiteral("Job is preallocated to driver %1, \rif you want to allocate it to this driver deallocate it first")
                .arg(lj->despno2));
    } else if (PrefNoSplitHub) {
        DCAllocateBoxJob(driver, lj->book, lj->bday, false, 0);
    } else {
        const QPoint p = JobList->mapToGlobal(QPoint(0, 0));
        int perc = 0;
        bool move = false;
        int d = 0;
        const JobActionHooks &hooks = jobActionHooks();
        if (__global_multisplit && lj->drno == driver) {
            d = driver;
        } else if (__global_multisplit) {
            d = hooks.GetSplitJobDriverAdvanced
                    ? hooks.GetSplitJobDriverAdvanced(p, *lj, perc, move, QString::number(driver), 0)
                    : driver;
        } else if (lastJob) {
            const TdriverDetails *dd = GetDriverDetails(driver);
            d = hooks.GetSplitJobDriver ? hooks.GetSplitJobDriver(p, *lj, perc, move, dd ? dd->despno : QString(), 0)
                                        : driver;
        } else {
            d = driver;
        }
        if (d > 0)
            DCAllocateBoxJob(d, key.book, key.bday, false, 0);
    }
    __global_indragdrop = false;
}

std::unique_ptr<TDragDrop> TFrameAllocated::dragObject() const
{
    if (__global_indragdrop || PrefNoDragDrop)
        return nullptr;
    const SJob *r = GetCurrentJob();
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    if (!j || !j->time_a.isValid() || j->drno != currentDriver || m_where.value(r->key) != Place::Allocated)
        return nullptr;
    auto data = std::make_unique<TDragDrop>();
    data->lj = *j;
    return data;
}

void TFrameAllocated::startDrag()
{
    std::unique_ptr<TDragDrop> data = dragObject();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->exec(Qt::MoveAction);
}

bool TFrameAllocated::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DriverName && event->type() == QEvent::MouseButtonRelease) {
        const TdriverDetails *d = GetDriverDetails(currentDriver);
        if (!ShowAllDrivers->isChecked() && d && d->drlat != 0 && d->drlong != 0 && allocatedHooks().MoveMapTo)
            allocatedHooks().MoveMapTo(d->drlat, d->drlong, currentDriver);
    }
    if (watched == JobList && event->type() == QEvent::FocusOut) {
        ShowToolbar(false, true);
        LMDPanelFill1->clear();
    }
    if (watched == JobList && event->type() == QEvent::KeyRelease) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Left && FZELDespatch && FZELDespatch->FocusUnallocated) {
            FZELDespatch->FocusUnallocated(FZELDespatch->unallocatedData);
            return true;
        }
    }
    if (watched != JobList->viewport())
        return JobGridPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_pressed = me->button() == Qt::LeftButton;
        m_pressPos = me->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease: m_pressed = false; break;
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(me->buttons() & Qt::LeftButton)
            || (me->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            break;
        m_pressed = false;
        startDrag();
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *de = static_cast<QDragMoveEvent *>(event);
        const TDragDrop *d = TDragDrop::From(de->mimeData());
        if (d && (d->fromUnalloc || d->fromBox) && currentDriver > 0)
            de->acceptProposedAction();
        else
            de->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const TDragDrop *d = TDragDrop::From(de->mimeData());
        if (!d || !(d->fromUnalloc || d->fromBox) || currentDriver == 0 || !d->lj)
            return true;
        const TListJob carried = *d->lj;
        const bool fromBox = d->fromBox;
        de->acceptProposedAction();
        DropJob(carried, fromBox);
        return true;
    }
    default: break;
    }
    return JobGridPanel::eventFilter(watched, event);
}
