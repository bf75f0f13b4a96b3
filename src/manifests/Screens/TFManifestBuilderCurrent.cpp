// The manifest builder's upper pane: the chosen manifest with its jobs,
// stops, details, marks, delivery windows and totals, and the buttons that
// make, change, delete, search and allocate manifests.
#include "manifests/Screens/TFManifestBuilder.h"

#include "board/TFZELDespatch.h"
#include "board/TPanelBase.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Distances.h"
#include "jobs/DragRoute.h"
#include "jobs/JobAct.h"
#include "jobs/Suburbs.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/GeoTools.h"
#include "link/RegionalDateTime.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/BuilderGrid.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestBuilderCells.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestAllocate.h"
#include "manifests/Screens/TFManifestSearch.h"
#include "manifests/Screens/TFNewManifest.h"
#include "manifests/Screens/TFNewManifestStop.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A window's time as the time boxes show one typed; a finish past midnight
// as the time of day it means (2500 as 1:00 am).
QString windowBoxText(int hhmm)
{
    // Zero or less means no time is set and gives an empty box. WindowTimeOfDay has to come first,
    // because 2500 is no clock time and could not be converted as it stands.
    return hhmm > 0 ? TypedTimeText(ConvertZELTimeToTime(WindowTimeOfDay(hhmm))) : QString();
}

QToolButton *markButton(QWidget *parent, const QString &letter, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(letter);
    b->setToolTip(hint);
    b->setAutoRaise(false);
    return b;
}

}

// Creates the pane's widgets and sets the members that the other methods use, so it has to run
// before connectCurrent. Only the options menu and the grid's model are connected here; the
// buttons, boxes and drag handlers are left to connectCurrent.
QWidget *TFManifestBuilder::buildCurrentPane()
{
    auto *pane = new QWidget(this);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *row1 = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Current Manifest"), pane);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    row1->addWidget(caption);
    btnRefreshList = new QPushButton(QStringLiteral("Refresh Manifest List"), pane);
    btnSearch = new QToolButton(pane);
    btnSearch->setText(QStringLiteral("..."));
    btnSearch->setToolTip(QStringLiteral("Search Manifests"));
    ComboBox1 = new QComboBox(pane);
    ComboBox1->setMinimumWidth(320);
    row1->addWidget(btnRefreshList);
    row1->addWidget(btnSearch);
    row1->addWidget(ComboBox1, 1);
    left->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    btnNewManifest = new QPushButton(QStringLiteral("New Manifest"), pane);
    btnDeleteManifest = new QPushButton(QStringLiteral("Delete Manifest"), pane);
    btnModifyManifest = new QPushButton(QStringLiteral("Modify Manifest"), pane);
    btnAllocate = new QPushButton(QStringLiteral("Allocate Manifest"), pane);
    btnOptions = new QPushButton(QStringLiteral("Options"), pane);
    for (QPushButton *b : {btnNewManifest, btnDeleteManifest, btnModifyManifest, btnAllocate, btnOptions})
        row2->addWidget(b);
    row2->addStretch(1);
    left->addLayout(row2);
    header->addLayout(left, 1);
    auto *stopsBox = new QVBoxLayout;
    auto *stopsHead = new QHBoxLayout;
    stopsHead->addWidget(new QLabel(QStringLiteral("Stops"), pane));
    btnAddStop = new QPushButton(QStringLiteral("Add Stop"), pane);
    btnDelStop = new QPushButton(QStringLiteral("Del Stop"), pane);
    stopsHead->addStretch(1);
    stopsHead->addWidget(btnAddStop);
    stopsHead->addWidget(btnDelStop);
    stopsBox->addLayout(stopsHead);
    currentStopsList = new QListWidget(pane);
    currentStopsList->setMaximumHeight(56);
    stopsBox->addWidget(currentStopsList);
    // A layout cannot be given a fixed width, so the stops layout is wrapped in a widget that can.
    auto *stopsWidget = new QWidget(pane);
    stopsWidget->setLayout(stopsBox);
    stopsWidget->setFixedWidth(330);
    header->addWidget(stopsWidget);
    layout->addLayout(header);

    optionsMenu = new QMenu(btnOptions);
    // The object name is a key as well as a label for the action: connectCurrent finds the map
    // entry by it to change its text.
    const auto entry = [this](const char *name, const QString &text) {
        QAction *a = optionsMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(entry("sort", QStringLiteral("Sort By Time")), &QAction::triggered, this, [this] { sortByTimeClick(); });
    optionsMenu->addSeparator();
    // Looks the hook up when the entry is chosen, so hooks may be installed after the pane is
    // built, and an unset one does nothing.
    const auto hook = [this](std::function<void(TFManifestBuilder &)> ManifestBuilderHooks::*member) {
        return [this, member] {
            if (const auto &f = manifestBuilderHooks().*member)
                f(*this);
        };
    };
    connect(entry("map", QStringLiteral("Map this Manifest")), &QAction::triggered, this, hook(&ManifestBuilderHooks::MapManifest));
    connect(entry("sms", QStringLiteral("SMS Manifest")), &QAction::triggered, this, hook(&ManifestBuilderHooks::SMSManifest));
    connect(entry("optimise", QStringLiteral("Optimise Manifest")), &QAction::triggered, this,
            hook(&ManifestBuilderHooks::OptimiseManifest));
    connect(entry("export", QStringLiteral("Export Manifest")), &QAction::triggered, this,
            hook(&ManifestBuilderHooks::ExportManifest));
    optionsMenu->addSeparator();
    connect(entry("print", QStringLiteral("Print Manifest")), &QAction::triggered, this, hook(&ManifestBuilderHooks::PrintManifest));
    connect(entry("labels", QStringLiteral("Print Labels")), &QAction::triggered, this, hook(&ManifestBuilderHooks::PrintLabels));
    connect(entry("excel", QStringLiteral("Export to Excel")), &QAction::triggered, this,
            hook(&ManifestBuilderHooks::ExportManifestExcel));
    optionsMenu->addSeparator();
    connect(entry("removeall", QStringLiteral("Remove All Jobs")), &QAction::triggered, this, [this] { removeAllJobsClick(); });

    auto *body = new QHBoxLayout;
    manifestModel = new JobGridModel(m_manifestCells, this);
    // Rows carry only a job's key. The job itself is fetched from data when it is needed, so the
    // grid draws its present state and no job pointer is kept in a row. With no manifest chosen
    // the lookup gives null.
    manifestModel->setJobLookup([this](const JobKey &k) {
        const BuilderManifest *m = currentManifest();
        return m ? data->manifestJob(m->man.manid, k.book, k.bday) : nullptr;
    });
    manifestModel->setColumns(ActiveColumns(MakeColumnTable(ManifestCells::Defs(), ManifestCells::Columns)));
    // A row held still under the hand after its job left the manifest draws that job.
    connect(data, &ManifestBuilderData::manifestJobLeaving, manifestModel, [this](int manid, int book, int bday) {
        const BuilderManifest *m = currentManifest();
        // Jobs also leave manifests that are not on show; those have no row here and are passed
        // over.
        if (m && m->man.manid == manid)
            manifestModel->itemLeaving(JobKey{book, bday});
    });
    currentGrid = buildergrid::JobGrid(pane, manifestModel);
    currentGrid->setObjectName(QStringLiteral("currentManifest"));
    body->addWidget(currentGrid, 1);

    auto *details = new QVBoxLayout;
    buildergrid::JobIds(pane, details, MJobNo, MService, bold);
    manifestTabs = new QTabWidget(pane);
    // JobTab sets this pointer, and NoteTabs needs it further down, so the two calls must keep
    // this order.
    QWidget *jobTab = nullptr;
    QVBoxLayout *jobLayout = buildergrid::JobTab(manifestTabs, jobTab, manifestLines, bold);
    jobLayout->addStretch(1);
    auto *fields = new QVBoxLayout;
    auto *window = new QHBoxLayout;
    lblWindow = new QLabel(QStringLiteral("Delivery Window"), manifestTabs);
    DWS = new QLineEdit(manifestTabs);
    DWF = new QLineEdit(manifestTabs);
    DWS->setMaximumWidth(70);
    DWF->setMaximumWidth(70);
    window->addWidget(lblWindow);
    window->addWidget(DWS);
    window->addWidget(DWF);
    window->addStretch(1);
    fields->addLayout(window);
    auto *marks = new QHBoxLayout;
    CustomerBtn = markButton(manifestTabs, QStringLiteral("C"), QStringLiteral("Customer Contacted"));
    DriverBtn = markButton(manifestTabs, QStringLiteral("D"), QStringLiteral("Driver Contacted"));
    actionBtn = markButton(manifestTabs, QStringLiteral("A"), QStringLiteral("Driver Contacted"));
    btnManPickupOnly = markButton(manifestTabs, QStringLiteral("P"), QStringLiteral("Mark as a Pickup Only"));
    btnSMSJob = new QPushButton(QStringLiteral("SMS This Job"), manifestTabs);
    for (QWidget *w : {static_cast<QWidget *>(CustomerBtn), static_cast<QWidget *>(DriverBtn),
                       static_cast<QWidget *>(actionBtn), static_cast<QWidget *>(btnManPickupOnly)})
        marks->addWidget(w);
    marks->addStretch(1);
    marks->addWidget(btnSMSJob);
    fields->addLayout(marks);
    buildergrid::NoteTabs(manifestTabs, jobTab, mNotes, mExtra, fields);
    details->addWidget(manifestTabs, 1);
    buildergrid::PlaceDetails(pane, body, details, layout);

    auto *totals = new QHBoxLayout;
    // The order is fixed by showTotals, which fills the labels by index: 0 is pieces, 3 is
    // kilometres, 7 is dead weight. A caption moved or added here needs the same change there, and
    // there must be at least as many captions as labels.
    const char *captions[] = {"Total Pieces ", "Total Wgt", "Total Stops", "Total KM's", "Total Time",
                              "Total Chg Units", "Total Vol", "Total DWgt"};
    for (size_t i = 0; i < manifestTotals.size(); ++i)
        manifestTotals[i] = buildergrid::Total(pane, totals, QString::fromLatin1(captions[i]), 48);
    totals->addStretch(1);
    lblDriverDetails = new QFrame(pane);
    lblDriverDetails->setFrameShape(QFrame::StyledPanel);
    lblDriverDetails->setMinimumWidth(300);
    auto *driver = new QHBoxLayout(lblDriverDetails);
    driver->setContentsMargins(4, 1, 4, 1);
    lblDriverName = new QLabel(lblDriverDetails);
    lblGVM = new QLabel(lblDriverDetails);
    lblVolume = new QLabel(lblDriverDetails);
    driver->addWidget(lblDriverName, 1);
    driver->addWidget(lblGVM);
    driver->addWidget(lblVolume);
    totals->addWidget(lblDriverDetails);
    layout->addLayout(totals);
    return pane;
}

// Relies on the widgets from buildCurrentPane and must run once. Most handlers only pass on to a
// method, so the logic for a button is found in the method of that name.
void TFManifestBuilder::connectCurrent()
{
    // Choosing another manifest repaints everything, stops included. Code that blocks the box's
    // signals, as RefreshManifests and forgetManifest do, gets no repaint from here and needs one
    // of its own.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { RepaintManifest(true); });
    connect(btnRefreshList, &QPushButton::clicked, this, [this] { refreshManifestListClick(); });
    connect(btnSearch, &QToolButton::clicked, this, [this] { searchManifestsClick(); });
    connect(btnNewManifest, &QPushButton::clicked, this, [this] { newManifestClick(); });
    connect(btnModifyManifest, &QPushButton::clicked, this, [this] { modifyManifestClick(); });
    connect(btnDeleteManifest, &QPushButton::clicked, this, [this] { deleteManifestClick(); });
    connect(btnAllocate, &QPushButton::clicked, this, [this] { allocateManifestClick(); });
    connect(btnAddStop, &QPushButton::clicked, this, [this] { addStopClick(); });
    connect(btnDelStop, &QPushButton::clicked, this, [this] { delStopClick(); });
    connect(btnOptions, &QPushButton::clicked, this, [this] {
        // The entry's text is worked out each time the menu opens, since the manifest may have
        // been put on the map or taken off it in between. Without the ManifestOnMap hook it offers
        // to map.
        if (QAction *map = optionsMenu->findChild<QAction *>(QStringLiteral("map"))) {
            const auto &onMap = manifestBuilderHooks().ManifestOnMap;
            map->setText(onMap && onMap(*this) ? QStringLiteral("Remove from map") : QStringLiteral("Map this Manifest"));
        }
        optionsMenu->popup(btnOptions->mapToGlobal(QPoint(0, btnOptions->height())));
    });
    // Each mark pairs the letter looked for in the job's flags with the name sent in the request;
    // the two must belong together, or the toggle would test one mark and change another.
    connect(CustomerBtn, &QToolButton::clicked, this, [this] { markClick(u'c', QStringLiteral("CUSTOMER")); });
    connect(DriverBtn, &QToolButton::clicked, this, [this] { markClick(u'd', QStringLiteral("DRIVER")); });
    connect(actionBtn, &QToolButton::clicked, this, [this] { markClick(u'a', QStringLiteral("JOBACTIONED")); });
    connect(btnManPickupOnly, &QToolButton::clicked, this, [this] { markClick(u'y', QStringLiteral("PICKUP")); });
    connect(btnSMSJob, &QPushButton::clicked, this, [this] {
        const TListJob *job = manifestJobAt(currentGrid->currentIndex().row());
        if (job && manifestBuilderHooks().SMSThisJob)
            manifestBuilderHooks().SMSThisJob(*this, TListJob(*job));
    });
    connect(currentGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { manifestSelected(); });
    // Tab 0 holds the job itself, so only the note tabs cause a load.
    connect(manifestTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab != 0)
            loadNotes(false);
    });
    // The time boxes are watched for focus events, because a delivery window is sent on leaving a
    // box and not on each key typed.
    DWS->installEventFilter(this);
    DWF->installEventFilter(this);
    currentGrid->startDrag = [this] { return dragFromManifest(); };
    currentGrid->dragOver = [this](const TDragDrop &drag, int row) { return overManifest(drag, row); };
    currentGrid->dropped = [this](const TDragDrop &drag, int row) { dropOnManifest(drag, row); };
    currentGrid->dropsOnJobRow = true;
    currentGrid->dragEnded = [this] { clearDrop(); };
    currentGrid->enterPressed = [this] {
        const TListJob *job = manifestJobAt(currentGrid->currentIndex().row());
        if (!job)
            return;
        // Taking the job off its manifest may remove the list entry this pointer leads to, so the
        // command gets a copy.
        const TListJob copy = *job;
        DCManifestDeAllocate(copy);
        currentGrid->setFocus();
    };
}

// The combo box line is used directly as the index into data->manifests, so both must hold the
// same manifests in the same order. Gives null when nothing is chosen. The pointer should not be
// kept over a dialog or a change to the list; callers that need the manifest later keep its manid
// and look it up again.
BuilderManifest *TFManifestBuilder::currentManifest()
{
    const int i = ComboBox1->currentIndex();
    return i >= 0 && i < int(data->manifests.size()) ? &data->manifests[size_t(i)] : nullptr;
}

// QComboBox sends no signal when the index stays the same, so that case repaints directly;
// otherwise the change of index does it. Either way there is one repaint.
void TFManifestBuilder::selectManifestAt(int index)
{
    if (ComboBox1->currentIndex() == index)
        RepaintManifest(true);
    else
        ComboBox1->setCurrentIndex(index);
}

// Goes from the row to its key and from there to the job in data, so a row that moved since it was
// drawn still gives the job it shows. Callers have to expect null.
const TListJob *TFManifestBuilder::manifestJobAt(int row) const
{
    const SJob *r = manifestModel->rowAt(row);
    const int i = ComboBox1->currentIndex();
    if (!r || i < 0 || i >= int(data->manifests.size()))
        return nullptr;
    return data->manifestJob(data->manifests[size_t(i)].man.manid, r->key.book, r->key.bday);
}

// Empties the list before asking for the new one, so a failed request leaves no manifests instead
// of old ones. It ends with nothing selected and its signals blocked, so the caller has to
// repaint.
void TFManifestBuilder::RefreshManifests()
{
    {
        const QSignalBlocker quiet(ComboBox1);
        data->clearManifests();
        ComboBox1->clear();
        ComboBox1->setCurrentIndex(-1);
    }
    CommandAnswerWith<std::vector<tman>> list = ManifestRequests::ListActive();
    if (!list)
        return;
    // An empty QComboBox selects its first line by itself when one is added. Blocking keeps that
    // from starting a repaint, and the index is set back to -1 at the end.
    const QSignalBlocker quiet(ComboBox1);
    for (tman &m : list.value)
        data->appendManifest(std::move(m));
    ComboBox1->setCurrentIndex(-1);
}

// Del Stop is left out on purpose: it depends on the stops list and is set in LoadStops,
// delStopClick and RepaintManifest.
void TFManifestBuilder::setManifestControls(bool enabled)
{
    for (QPushButton *b : {btnDeleteManifest, btnModifyManifest, btnOptions, btnAllocate, btnAddStop})
        b->setEnabled(enabled);
}

// Remakes the rows from the chosen manifest's jobs, then brings totals and details into line. It
// does not ask for the stops, which makes it the lighter part of RepaintManifest.
void TFManifestBuilder::updateManifestRows()
{
    BuilderManifest *m = currentManifest();
    // The cells read the manifest's own job list through this pointer, so it has to be set before
    // the new rows are handed over, and to null when no manifest is chosen.
    m_manifestCells->jobs = m ? &m->jobs : nullptr;
    std::vector<SJob> rows;
    QSet<JobKey> keys;
    if (m) {
        for (const TListJob &j : m->jobs) {
            SJob r;
            r.visible = true;
            r.key = JobKey{j.book, j.bday};
            keys.insert(r.key);
            rows.push_back(r);
        }
    }
    manifestModel->setRows(std::move(rows), keys);
    showTotals(m);
    // The current row may hold another job now. The details are redrawn only when the job number
    // differs from the one shown, because ShowManifestJob goes back to the first tab and
    // overwrites the time boxes, which would disturb someone typing there.
    const TListJob *selected = manifestJobAt(currentGrid->currentIndex().row());
    if (selected && QString::number(selected->book) != MJobNo->text())
        ShowManifestJob(selected);
    else if (!selected && !MJobNo->text().isEmpty())
        ShowManifestJob(nullptr);
    // Runs last, so the hook finds rows, totals and details already up to date. It is not called
    // when no manifest is chosen.
    if (m) {
        if (const auto &follow = manifestBuilderHooks().ManifestRepainted)
            follow(*this);
    }
}

// Pass false when only the jobs changed: the stops then stay as they are and the request in
// LoadStops is saved.
void TFManifestBuilder::RepaintManifest(bool withStops)
{
    BuilderManifest *m = currentManifest();
    setManifestControls(m != nullptr);
    updateManifestRows();
    // With no manifest chosen, LoadStops would return without clearing anything, so the stops are
    // emptied here.
    if (!m) {
        clearManifestDetails();
        currentStopsList->clear();
        stops.clear();
        btnDelStop->setEnabled(false);
        return;
    }
    if (withStops)
        LoadStops();
}

void TFManifestBuilder::showTotals(const BuilderManifest *cm)
{
    BuilderManifest *m = const_cast<BuilderManifest *>(cm);
    // Cleared first, so a manifest without jobs or a total of zero leaves a blank label and no
    // figure from the manifest shown before.
    for (QLabel *l : manifestTotals)
        l->clear();
    // Returns the driver frame to the window's own colours, for when there is no manifest or no
    // driver on it.
    const auto plain = [this] {
        lblDriverDetails->setAutoFillBackground(false);
        lblDriverDetails->setPalette(palette());
        lblDriverName->clear();
        lblGVM->clear();
        lblVolume->clear();
    };
    if (!m) {
        plain();
        return;
    }
    // Stays at its defaults for a manifest without jobs; the overload test below therefore looks
    // at the jobs before it uses these figures.
    ManifestRules::ManifestTotals t;
    if (!m->jobs.empty()) {
        t = ManifestRules::CalcManifestTotals(m->jobs, m->man.manStartSuburb, m->man.manFinishSuburb,
                                              [](int company, int from, int to) { return GetDistance(company, from, to); });
        const auto number = [](qint64 n) { return n != 0 ? QString::number(n) : QString(); };
        manifestTotals[0]->setText(number(t.pieces));
        manifestTotals[1]->setText(number(t.weight));
        manifestTotals[2]->setText(number(t.stops));
        manifestTotals[3]->setText(number(t.kilometres));
        // Minutes are shown as hours and two-digit minutes: 125 gives 2:05. The time depends on
        // the kilometres, so without a distance it stays blank too.
        manifestTotals[4]->setText(t.kilometres != 0 ? QString::asprintf("%d:%.2d", t.minutes / 60, t.minutes % 60) : QString());
        manifestTotals[5]->setText(number(t.chargeUnits));
        manifestTotals[6]->setText(t.volume != 0 ? QString::asprintf("%.3f", t.volume) : QString());
        manifestTotals[7]->setText(number(t.deadWeight));
    }
    // A driver number of 0 or less means no driver. A number that has no details on hand is still
    // shown, as the bare number in place of the name.
    const TdriverDetails *d = m->man.manDriverNumber > 0 ? GetDriverDetails(m->man.manDriverNumber) : nullptr;
    if (m->man.manDriverNumber <= 0) {
        plain();
        return;
    }
    // The payload is the gross figure less the tare, and counts only when both are above zero:
    // 4500 and 2000 give 2500, while a missing tare gives no payload instead of one of 4500.
    const bool payloadKnown = d && d->gvm > 0 && d->tare > 0;
    const int payload = payloadKnown ? d->gvm - d->tare : 0;
    lblDriverName->setText(d ? d->drname : QString::number(m->man.manDriverNumber));
    lblGVM->setText(payloadKnown ? QStringLiteral("Payload %1kgs").arg(payload) : QString());
    lblVolume->setText(d && d->volume > 0 ? QString::asprintf("Vol %.2f", d->volume) : QString());
    // Each limit is tested only when it is known, so missing driver data does not raise the
    // warning colour. A load equal to the limit still passes: with a payload of 2500, a weight of
    // 2500 is accepted and 2501 turns the frame red.
    const bool over = !m->jobs.empty() && d
                      && ((payloadKnown && payload < t.deadWeight) || (d->volume > 0 && t.volume > d->volume));
    QPalette p = lblDriverDetails->palette();
    p.setColor(QPalette::Window, over ? QColor(255, 100, 100) : QColor(203, 254, 234));
    lblDriverDetails->setPalette(p);
    // Without this a child widget does not paint its own background, and the colour set in the
    // palette would not show.
    lblDriverDetails->setAutoFillBackground(true);
}

// overManifest moves the current row along as a drag passes over it. While __global_indragdrop is
// set those row changes are ignored, so the details are not reloaded for each row.
void TFManifestBuilder::manifestSelected()
{
    if (__global_indragdrop)
        return;
    ShowManifestJob(manifestJobAt(currentGrid->currentIndex().row()));
}

void TFManifestBuilder::clearManifestDetails()
{
    ShowManifestJob(nullptr);
}

// Shows one job in the detail pane and in the despatch window, if there is one; null empties both.
// A pickup-only job is described by its pickup end, any other job by its delivery end, and this
// choice runs through the address, the instructions and the stop.
void TFManifestBuilder::ShowManifestJob(const TListJob *job)
{
    // Going back to the first tab also means the notes are fetched afresh when a note tab is next
    // opened, since loadNotes runs on the change of tab.
    manifestTabs->setCurrentIndex(0);
    lblWindow->setText(QStringLiteral("Delivery Window"));
    if (FZELDespatch) {
        if (job)
            FZELDespatch->ShowJob(job->book, job->bday, false, false);
        else
            FZELDespatch->ShowJob(nullptr, false, false);
    }
    // Hiding the time boxes does more than tidy the pane: dwsExit and dwfExit do nothing for a
    // hidden box, so a box that loses focus by being hidden sends no window.
    for (QWidget *w : {static_cast<QWidget *>(CustomerBtn), static_cast<QWidget *>(DriverBtn),
                       static_cast<QWidget *>(actionBtn), static_cast<QWidget *>(btnManPickupOnly),
                       static_cast<QWidget *>(DWS), static_cast<QWidget *>(DWF), static_cast<QWidget *>(lblWindow),
                       static_cast<QWidget *>(btnSMSJob)})
        w->setVisible(job != nullptr);
    if (!job) {
        MJobNo->clear();
        MService->clear();
        for (QLabel *l : manifestLines)
            l->clear();
        DWS->clear();
        DWF->clear();
        // Zero stands for no job shown.
        MJob = MJobDate = 0;
        return;
    }
    MJobNo->setText(QString::number(job->book));
    MService->setText(job->rate);
    MJob = job->book;
    MJobDate = job->bday;
    const bool pickup = IsPickupOnly(*job);
    const QString instr = pickup ? job->finstr : job->tinstr;
    manifestLines[0]->setText(pickup ? QStringLiteral("PICKUP FROM - %1 %2").arg(job->fromsub, GetSuburbPostCode(job->company, job->frs))
                                     : QStringLiteral("%1 %2").arg(job->tosub, GetSuburbPostCode(job->company, job->tos)));
    manifestLines[1]->setText(pickup ? job->fname : job->tname);
    manifestLines[2]->setText(pickup ? job->faddr : job->taddr);
    // The instructions run over three labels of 30 characters. A text of 70 characters fills two
    // and leaves 10 for the third; anything after the 90th is not shown.
    manifestLines[3]->setText(instr.mid(0, 30));
    manifestLines[4]->setText(instr.mid(30, 30));
    manifestLines[5]->setText(instr.mid(60, 30));
    // The first stop is the pickup and the second the delivery. A job with too few stops gives
    // null, and the handling time, arrival time and location stay blank.
    const TListJobStop *stop = pickup ? (job->stops.empty() ? nullptr : &job->stops[0])
                                      : (job->stops.size() > 1 ? &job->stops[1] : nullptr);
    QString handling;
    // The adjustment is added to the base time before it is shown: 10 with an adjustment of 5
    // reads 15 min. Without a base time above zero the adjustment is not shown either.
    if (stop && stop->handletime > 0)
        handling = QStringLiteral("Handling: %1 min  ").arg(stop->handletime + stop->handletimemod);
    if (stop && stop->routed_etd_time.isValid())
        handling += QStringLiteral("Routed ETD: %1  ").arg(ZELPrintTime(stop->routed_etd_time));
    manifestLines[6]->setText(handling);
    manifestLines[7]->setText(stop ? ShowLatLong(QStringLiteral("Location: "), stop->slat, stop->slong) : QString());
    DWS->setText(windowBoxText(job->mandws));
    DWF->setText(windowBoxText(job->mandwf));
}

// Only sends the request; neither the flags nor the button are changed here. Whether the mark is
// set or cleared depends on the letter in the job's flags: if bflags holds c, a click on C asks
// for CUSTOMER to be cleared.
void TFManifestBuilder::markClick(QChar letter, const QString &name)
{
    const TListJob *job = currentManifest() ? manifestJobAt(currentGrid->currentIndex().row()) : nullptr;
    if (!job)
        return;
    const TListJob copy = *job;
    ManifestRequests::SendContactedMessage(copy, copy.bflags.contains(letter) ? QStringLiteral("clearmask")
                                                                             : QStringLiteral("setmask"),
                                           name);
}

// Watches two unrelated things: drags over the allocated jobs grid, and the focus of the two time
// boxes. An event is swallowed only when the drag routing has handled it; focus events go on to
// the boxes, which need them for their own cursor and selection.
bool TFManifestBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == allocatedJobs->viewport()
        && dragroute::Route(
            event,
            [this](const TDragDrop *drag, QPoint at) {
                return drag && overAllocated(*drag, allocatedJobs->rowAt(at.y()));
            },
            dragroute::AsMoved,
            [this](const TDragDrop &drag, QPoint at) { dropOnAllocated(drag, allocatedJobs->rowAt(at.y())); }))
        return true;
    if (watched == DWS || watched == DWF) {
        // Keeps the text found on entering the box, so the exit methods can tell a real change
        // from merely passing through.
        if (event->type() == QEvent::FocusIn)
            (watched == DWS ? oldDWS : oldDWF) = static_cast<QLineEdit *>(watched)->text();
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Qt also reports lost focus when another window becomes active or a popup menu opens.
            // The user has not left the box then, so a half-typed time must not be checked or
            // sent.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                if (watched == DWS)
                    dwsExit();
                else
                    dwfExit();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs when the start box is left. It sends a window only when the text has changed, and works out
// the finish along with the start, so that one command carries both.
void TFManifestBuilder::dwsExit()
{
    if (!DWS->isVisible() || DWS->text().compare(oldDWS, Qt::CaseInsensitive) == 0)
        return;
    const TListJob *job = currentManifest() ? manifestJobAt(currentGrid->currentIndex().row()) : nullptr;
    if (!job)
        return;
    const TListJob copy = *job;
    // An emptied start removes the whole window, finish included; zero is the value that
    // windowBoxText shows as blank.
    if (DWS->text().trimmed().isEmpty()) {
        DCManifestSetDeliveryWindow(copy, 0, 0);
        return;
    }
    QTime t;
    // A text that is no valid time ends here, before anything is sent.
    if (!ValidTime(DWS, t, true))
        return;
    // Times travel as hours times 100 plus minutes, so 9:30 becomes 930.
    const int start = t.hour() * 100 + t.minute();
    const int finish = ManifestRules::DeliveryWindowFinish(start, PrefManifestDefaultDeliveryWindow, copy.mandwf);
    // The finish box is rewritten only when a default window length is set; otherwise it keeps
    // what it showed.
    if (PrefManifestDefaultDeliveryWindow >= 1)
        DWF->setText(windowBoxText(finish));
    // This finish goes out with the command below, so it becomes the value to compare with.
    // Otherwise dwfExit could take it for a change typed by the user.
    oldDWF = DWF->text();
    DCManifestSetDeliveryWindow(copy, start, finish);
}

// Runs when the finish box is left. Both boxes are read again, because the command replaces start
// and finish together. The step to the next job at the end happens whether or not the window was
// changed.
void TFManifestBuilder::dwfExit()
{
    if (!DWF->isVisible())
        return;
    // Read before the command, so the step to the next job counts from the row the user was
    // working on.
    const int row = currentGrid->currentIndex().row();
    const TListJob *job = currentManifest() ? manifestJobAt(row) : nullptr;
    if (job && DWF->text().compare(oldDWF, Qt::CaseInsensitive) != 0) {
        const TListJob copy = *job;
        QTime f, s;
        bool ok = true;
        // A blank box is allowed and is sent as 0, so only a box with text is checked. A start of
        // 9:00 with no finish goes out as 900 and 0; if either text is invalid nothing is sent.
        if (!DWF->text().trimmed().isEmpty())
            ok = ValidTime(DWF, f, true);
        if (ok && !DWS->text().trimmed().isEmpty())
            ok = ValidTime(DWS, s, true);
        if (ok)
            DCManifestSetDeliveryWindow(copy, DWS->text().trimmed().isEmpty() ? 0 : s.hour() * 100 + s.minute(),
                                        DWF->text().trimmed().isEmpty() ? 0 : f.hour() * 100 + f.minute());
    }
    // Tab from the finish steps to the next job's window.
    if (QApplication::focusWidget() == btnSMSJob && row >= 0 && row + 1 < manifestModel->rowCount()) {
        // Selecting the row fills the boxes with that job's window, and only then does the focus
        // move, so the start text kept on entry belongs to the new job. On the last row the focus
        // stays on the SMS button.
        currentGrid->selectRow(row + 1);
        if (DWS->isEnabled())
            DWS->setFocus();
    }
}

void TFManifestBuilder::sortByTimeClick()
{
    if (!currentManifest())
        return;
    // The number is kept instead of a pointer, because the manifest may be gone by the time the
    // question is answered.
    const int manid = currentManifest()->man.manid;
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to resort this manifest in time window order?")))
        return;
    // The question let the job list run on: the manifest is looked up again.
    const BuilderManifest *m = data->manifest(manid);
    if (!m)
        return;
    // A sorted copy, so the loop is not upset if the manifest's own list changes order while the
    // commands are sent. Each job is given its place counted from 0.
    const std::vector<TListJob> sorted = ManifestRules::SortedByTime(m->jobs);
    for (size_t i = 0; i < sorted.size(); ++i)
        DCManifestForceSequence(sorted[i], manid, int(i));
    RepaintManifest(true);
}

void TFManifestBuilder::removeAllJobsClick()
{
    if (!currentManifest() || currentManifest()->jobs.empty())
        return;
    const int manid = currentManifest()->man.manid;
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to remove all jobs from the currently selected manifest?"),
            platform::DialogIcon::Warning, platform::DialogButtons::OkCancel))
        return;
    // Looked up again, since the manifest may have gone while the question was open.
    const BuilderManifest *m = data->manifest(manid);
    if (!m)
        return;
    // The request gets its own copy, because removing jobs shortens the list it would otherwise be
    // walking through.
    const std::vector<TListJob> jobs = m->jobs;
    // Jobs leave one grid and may turn up in the other, so painting is held off in both until the
    // request is done. Both must be switched on again, or they would stay frozen.
    currentGrid->setUpdatesEnabled(false);
    AvailableJobs->setUpdatesEnabled(false);
    ManifestRequests::RemoveAllJobs(manid, jobs);
    currentGrid->setUpdatesEnabled(true);
    AvailableJobs->setUpdatesEnabled(true);
}

// Fetches the manifest list anew. The feed is unsubscribed before the lists are emptied, so no job
// update arrives for manifests that are being replaced, and is subscribed again once they are
// filled. The pending updates are flushed before the repaint, so that it shows the jobs as well.
void TFManifestBuilder::refreshManifestListClick()
{
    btnRefreshList->setEnabled(false);
    processExits = false;
    // Handles waiting events now, so the button is seen to go grey and earlier clicks are dealt
    // with before the lists are emptied.
    QCoreApplication::processEvents();
    m_feed->unsubscribe();
    RefreshManifests();
    m_feed->subscribe(true);
    m_feed->flushNow();
    RepaintManifest(true);
    btnRefreshList->setEnabled(true);
    // Has to come after the repaint, so the handlers that check this flag stay quiet during the
    // whole refresh.
    processExits = true;
}

void TFManifestBuilder::newManifestClick()
{
    tman header;
    bool dontBill = false;
    CommandAnswerWith<tman> made;
    // The dialog sends the request through this callback and gets the answer back while it is
    // still in use. The manifest returned is kept in made, which is needed once the dialog has
    // closed.
    if (!CreateNewManifest(header, dontBill, this, [&made](const tman &typed, bool typedDontBill) {
            made = ManifestRequests::NewManifest(typed, typedDontBill);
            return CommandAnswer(made);
        }))
        return;
    data->appendManifest(std::move(made.value));
    // The new manifest was added at the end, so this brings it on show.
    selectManifestAt(int(data->manifests.size()) - 1);
}

void TFManifestBuilder::modifyManifestClick()
{
    BuilderManifest *m = currentManifest();
    if (!m)
        return;
    // Kept for finding the manifest again after the dialog, when the pointer may no longer hold.
    const int manid = m->man.manid;
    bool dontBill = IsDontBill(m->man);
    // A negative company becomes 0 in the manifest itself, before the copy for the dialog is made.
    if (m->man.manCompany < 0)
        m->man.manCompany = 0;
    // The dialog edits a copy: the job list runs on while it is open.
    tman edited = ManifestHeader(m->man);
    if (!ModifyManifest(edited, dontBill, this, [](const tman &typed, bool typedDontBill) {
            return ManifestRequests::ModifyManifest(ManifestHeader(typed), typedDontBill);
        }))
        return;
    m = data->manifest(manid);
    if (!m)
        return;
    // Only the header is replaced; the jobs are held beside it and stay as the feed has them now,
    // including changes made while the dialog was open.
    m->man = ManifestHeader(edited);
    const int index = data->indexOf(manid);
    if (index >= 0)
        ComboBox1->setItemText(index, ManifestRules::GetManifestDescription(data->manifests[size_t(index)].man));
}

// Deletes an empty manifest, and keeps track of a deletion that was sent but not answered, so that
// the next click on the same manifest carries on with it. The manifest leaves the list only after
// a good answer.
void TFManifestBuilder::deleteManifestClick()
{
    BuilderManifest *m = currentManifest();
    if (!m)
        return;
    // The jobs have to be taken off first, as Remove All Jobs does.
    if (!m->jobs.empty()) {
        platform::Dialogs::error(QStringLiteral("You can'nt delete a manifest while there are jobs assigned to it"));
        return;
    }
    const int manid = m->man.manid;
    const int manno = m->man.manno;
    // The questions below let other events run, and the builder may be destroyed meanwhile. The
    // pointer then turns null, and it is tested after each of them, before a member is touched.
    const QPointer<TFManifestBuilder> self(this);
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Manifest"), ComboBox1->currentText()}},
                                     .what = QStringLiteral("the deletion of manifest %1").arg(manno),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Delete")};
    // The one asked about is another manifest's: this deletion is new.
    if (m_unansweredDeleteOf != manid)
        m_unansweredDelete.forget();
    // With an earlier deletion still pending the usual question is skipped, and send is given the
    // words for that case instead.
    if (m_unansweredDelete.pending()) {
    } else if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to delete this manifest?"))
               || !self) {
        return;
    }
    const CommandAnswer deleted = m_unansweredDelete.send(words, [&] { return ManifestRequests::DeleteManifest(manid); });
    if (!self)
        return;
    // Noted before the answer is judged, so that a deletion left open is tied to its manifest for
    // the next attempt.
    m_unansweredDeleteOf = manid;
    if (m_unansweredDelete.stopped() || !deleted)
        return;
    forgetManifest(manid);
}

// Takes a manifest off the list without asking the server; deleting and allocating both end here.
// The last manifest left is chosen, and when none is left the index works out as -1, which is no
// choice at all.
void TFManifestBuilder::forgetManifest(int manid)
{
    const int index = data->indexOf(manid);
    if (index >= 0) {
        // Data and box are shortened one after the other, and in between their lines do not match.
        // Blocked signals keep a repaint from running at that point; the single repaint follows
        // below.
        const QSignalBlocker quiet(ComboBox1);
        data->removeManifestAt(index);
        ComboBox1->removeItem(index);
        ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    }
    RepaintManifest(true);
}

void TFManifestBuilder::searchManifestsClick()
{
    // The search window holds copies: the box may change while it is open.
    std::vector<tman> headers;
    for (const BuilderManifest &m : data->manifests)
        headers.push_back(ManifestHeader(m.man));
    // Pointers are taken only after all headers are in, because a growing vector moves its
    // elements and would leave earlier pointers dangling.
    std::vector<const tman *> list;
    for (const tman &m : headers)
        list.push_back(&m);
    const int manid = RunManifestSearch(list, this);
    // Zero means the search was closed without a choice. A manifest that left the list during the
    // search is caught by the index test below.
    if (manid == 0)
        return;
    const int index = data->indexOf(manid);
    if (index >= 0)
        selectManifestAt(index);
}

void TFManifestBuilder::allocateManifestClick()
{
    BuilderManifest *m = currentManifest();
    if (!m)
        return;
    if (m->jobs.empty()) {
        platform::Dialogs::error(QStringLiteral("You cannot allocate a manifest with no jobs in it"));
        return;
    }
    // The warning and the dialog are answered on the manifest's jobs as
    // they are then: one that left it, went to a driver or into a box
    // meanwhile stops the allocation.
    std::vector<JobKey> keys;
    for (const TListJob &j : m->jobs)
        keys.push_back({j.book, j.bday});
    // Has to stay a named variable: it lives until the end of the function and so covers both the
    // warning and the dialog. A temporary would be gone at the end of this line.
    const JobAct act{JobTaken(keys)};
    const QString warning = ManifestRules::TolvanWarning(m->jobs);
    // An empty text means there is nothing to warn about and the question is skipped.
    if (!warning.isEmpty() && !platform::Dialogs::warningQuestion(warning))
        return;
    const int manid = m->man.manid;
    // The dialog works on a copy, as the manifest's list can change while it is open.
    const std::vector<TListJob> jobs = m->jobs;
    if (!AllocateManifest(jobs, manid, m->man.manno, m->man.manDate, m->man.manDescription, this))
        return;
    // Once allocated, the manifest no longer belongs among those being built, so it is dropped
    // from the list.
    forgetManifest(manid);
}

// Asks for the stops of the chosen manifest and fills the list and the stops vector in the same
// order, because delStopClick uses the selected line as an index into the vector. A failed request
// leaves both empty and Del Stop off.
void TFManifestBuilder::LoadStops()
{
    BuilderManifest *m = currentManifest();
    if (!m)
        return;
    // Del Stop follows the list: a manifest without stops has none to delete.
    currentStopsList->clear();
    stops.clear();
    btnDelStop->setEnabled(false);
    CommandAnswerWith<std::vector<TListJob>> list = ManifestRequests::ListStops(m->man.manid);
    if (!list)
        return;
    stops = std::move(list.value);
    for (const TListJob &s : stops)
        currentStopsList->addItem(ManifestRules::StopCaption(s));
    btnDelStop->setEnabled(!stops.empty());
}

void TFManifestBuilder::addStopClick()
{
    BuilderManifest *m = currentManifest();
    if (!m)
        return;
    // The new stop is offered the next number: with two stops listed it is 3. The list is loaded
    // again afterwards whatever came of the dialog.
    CreateNewManifestStop(currentStopsList->count() + 1, m->man.manid, m->man.manCompany, this);
    LoadStops();
}

void TFManifestBuilder::delStopClick()
{
    const int row = currentStopsList->currentRow();
    BuilderManifest *m = currentManifest();
    // The row is checked against the vector as well, so a line without a matching stop cannot be
    // read.
    if (row < 0 || row >= int(stops.size()) || !m) {
        platform::Dialogs::error(QStringLiteral("No stop currently selected"));
        return;
    }
    // Copied before the question, since the stops may be loaded again while it is open.
    const TListJob stop = stops[size_t(row)];
    const int manid = m->man.manid;
    if (!platform::Dialogs::destructiveQuestion(ManifestRules::DeleteStopQuestion(stop), platform::DialogIcon::Warning))
        return;
    // The stop is named to the server by its manifest and sequence number. If that fails, the list
    // stays as it was.
    if (!ManifestRequests::DeleteStop(manid, stop.manseq))
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here. The same entry is
    // then erased from the vector to keep lines and stops matched.
    delete currentStopsList->takeItem(row);
    stops.erase(stops.begin() + row);
    if (stops.empty())
        btnDelStop->setEnabled(false);
}

// Starts a drag with a copy of the selected job. Null means no drag, either because nothing is
// selected or because one is already under way. The fromMAlloc flag lets the targets tell a job on
// a manifest from an available one.
TDragDrop *TFManifestBuilder::dragFromManifest()
{
    const TListJob *job = currentManifest() ? manifestJobAt(currentGrid->currentIndex().row()) : nullptr;
    if (__global_indragdrop || !job)
        return nullptr;
    auto *drag = new TDragDrop;
    drag->fromMAlloc = true;
    drag->lj = *job;
    return drag;
}

// Says whether the drag may be dropped here, and moves the drop marker as it goes. Jobs from
// either grid are accepted, but only while a manifest is chosen.
bool TFManifestBuilder::overManifest(const TDragDrop &drag, int row)
{
    BuilderManifest *m = currentManifest();
    if (!m || !(drag.fromMUnalloc || drag.fromMAlloc))
        return false;
    JobKey target;
    bool below = false;
    // Over a row the marker belongs to that job. Over the empty space the last job is marked on
    // its lower side, to show that the drop goes to the end. An empty manifest has no job to mark
    // but still accepts the drop.
    if (row >= 0) {
        if (const SJob *r = manifestModel->rowAt(row)) {
            target = r->key;
            currentGrid->selectRow(row);
        }
    } else if (!m->jobs.empty()) {
        target = JobKey{m->jobs.back().book, m->jobs.back().bday};
        below = true;
        currentGrid->selectRow(manifestModel->rowCount() - 1);
    }
    // Move events come in quick succession, so the grid is repainted only when the marker has
    // really changed.
    if (!(target == m_manifestCells->dropKey) || below != m_manifestCells->dropBelow) {
        m_manifestCells->dropKey = target;
        m_manifestCells->dropBelow = below;
        currentGrid->viewport()->update();
    }
    return true;
}

// Needed after a drop and also when a drag ends elsewhere, or the marker would stay in the grid;
// both panes call it.
void TFManifestBuilder::clearDrop()
{
    m_manifestCells->dropKey = JobKey();
    m_manifestCells->dropBelow = false;
    currentGrid->viewport()->update();
}

// Puts the dropped job at the target's place. An available job is allocated to the manifest, and a
// job dragged within the grid is allocated again at its new position, so the same command serves
// both.
void TFManifestBuilder::dropOnManifest(const TDragDrop &drag, int row)
{
    BuilderManifest *m = currentManifest();
    if (!m || !drag.lj) {
        clearDrop();
        return;
    }
    const int manid = m->man.manid;
    const TListJob *target = row >= 0 ? manifestJobAt(row) : nullptr;
    // Dropping on a job with manseq 4 sends 4. Dropping on empty space sends -1, the value for no
    // given place.
    const int position = target ? target->manseq : -1;
    const TListJob job = *drag.lj;
    if (drag.fromMAlloc) {
        clearDrop();
        // Within the manifest a drop on empty space changes nothing; only a drop on another row
        // moves the job.
        if (target)
            DCManifestAllocate(job, manid, position, 0);
        return;
    }
    if (drag.fromMUnalloc) {
        // Set for the length of the command, so that row changes it causes in either grid are
        // ignored by manifestSelected and availableSelected. It must be taken down afterwards, or
        // selecting a job would no longer show its details.
        __global_indragdrop = true;
        clearDrop();
        DCManifestAllocate(job, manid, position, 0);
        __global_indragdrop = false;
    }
}
