/*
 * Shows late pickups, late deliveries and one driver's jobs in three grids, beside a sliding panel
 * of options. A changed option goes through optionsChanged, which gathers the settings into a
 * LateJobOptions for the TLateJobThread; the thread's callbacks, UpdateScreen among them, bring
 * changes back to the window. Settings are read from the registry at the first show, with
 * m_loading holding the controls' signals back, and written once on close. The thread starts last
 * in the constructor and stops first in the destructor, as its callbacks use the window.
 */
#include "worklists/Screens/TFLateJobs.h"

#include "board/BoardColours.h"
#include "board/TFZELDespatch.h"
#include "board/TPanelBase.h"
#include "board/WindowPlacement.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/ColumnStretch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowChoice.h"
#include "jobs/WorkListsServices.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "platform/Registry.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/LateCodeList.h"
#include "worklists/Screens/LateJobsCells.h"
#include "worklists/Screens/LateJobsColumns.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TFLateJobs> FLateJobs;
// This and DJReverseSort live outside the window, so they outlast it when it closes;
// ResetLateJobsWindow puts them back.
int DJSortOrder = 0;
bool DJReverseSort = false;

namespace latejobswindow {

// The size before any saved place is restored by readSettings.
constexpr int DesignWidth = 960;
constexpr int DesignHeight = 680;

QLabel *Bold(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A double click opens the job of a row only when that row is the one the
// despatcher chose, never one the monitor's hand-over moved under the pointer.
bool ChosenRowAt(const QTableView *view, const QModelIndex &index)
{
    // A grid without a RowChoice has no chosen row, so a double click on it opens nothing.
    const RowChoice *choice = RowChoice::of(view);
    return index.isValid() && choice && choice->chosenRow() == index.row();
}

// The common setup of the three grids. It shares its name with the LateGrid that tells pickup
// cells from delivery cells, so the calls are written with latejobswindow in front.
QTableView *LateGrid(QWidget *parent, JobGridModel *model)
{
    QTableView *v = MakeGridView(parent, model, boardcolour::Cream);
    v->verticalHeader()->setDefaultSectionSize(18);
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setHighlightSections(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // From here on the width a column shows may differ from its own width; writeSettings asks
    // ColumnStretch for the latter.
    ColumnStretch::install(v);
    return v;
}

QToolButton *Button(const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Reading and writing both go through this one key, so the two cannot come to use different
// places.
platform::Registry SettingsKey()
{
    return DespatchUserKey(__global_regsetting + QStringLiteral("\\latejobs"));
}

}

TFLateJobs::TFLateJobs(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    using namespace latejobswindow;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Late Jobs"));
    resize(DesignWidth, DesignHeight);

    // FormCreate: the lists, the lock and the worker, the column tables.
    PUcolumns = MakeColumnTable(LatePickupColumnTable, LateColumnSlots);
    Dropcolumns = MakeColumnTable(LateDeliveryColumnTable, LateColumnSlots);
    m_puCells = std::make_unique<LateJobCells>(LateGrid::Pickup);
    m_delCells = std::make_unique<LateJobCells>(LateGrid::Delivery);
    m_drCells = std::make_unique<DriverJobCells>();
    // The cells point at the window's own tables and do not copy them. Changes readSettings makes
    // to widths and enabled columns are therefore seen at once, and the tables must live as long
    // as the cells.
    m_puCells->table = &PUcolumns;
    m_delCells->table = &Dropcolumns;
    // The models get bare pointers; the cells stay owned by the unique_ptr members. That is why
    // the destructor has to take the models down itself.
    m_puModel = new JobGridModel(m_puCells.get(), this);
    m_delModel = new JobGridModel(m_delCells.get(), this);
    m_drModel = new JobGridModel(m_drCells.get(), this);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    body->setSpacing(3);

    auto *buttons = new QHBoxLayout;
    LMDButton7 = Button(QStringLiteral("Late PU Columns"), this);
    LMDButton1 = Button(QStringLiteral("Late DEL Columns"), this);
    DisplayHideOptions = Button(QStringLiteral("Display/Hide Options"), this);
    DisplayHideOptions->setCheckable(true);
    for (QToolButton *b : {LMDButton7, LMDButton1}) {
        b->setPopupMode(QToolButton::InstantPopup);
        // The menu is made empty. Its aboutToShow signal, connected below, runs the button's
        // handler each time before it opens.
        b->setMenu(new QMenu(b));
    }
    buttons->addWidget(LMDButton7);
    buttons->addWidget(LMDButton1);
    buttons->addStretch(1);
    buttons->addWidget(DisplayHideOptions);
    body->addLayout(buttons);

    auto *puHead = new QHBoxLayout;
    PUCaption = Bold(QStringLiteral("Late Pickups - by ") + GetSortType(0, false), this);
    PUCount = new QLabel(this);
    puHead->addWidget(PUCaption);
    puHead->addStretch(1);
    puHead->addWidget(PUCount);
    body->addLayout(puHead);
    LatePUList = latejobswindow::LateGrid(this, m_puModel);
    body->addWidget(LatePUList, 3);

    auto *delHead = new QHBoxLayout;
    DELCaption = Bold(QStringLiteral("Late Deliveries - by ") + GetSortType(0, false), this);
    DELCount = new QLabel(this);
    delHead->addWidget(DELCaption);
    delHead->addStretch(1);
    delHead->addWidget(DELCount);
    body->addLayout(delHead);
    LateDropList = latejobswindow::LateGrid(this, m_delModel);
    body->addWidget(LateDropList, 3);

    body->addWidget(buildDriverPane(), 2);
    outer->addLayout(body, 1);
    OptionsPanel = buildOptions();
    outer->addWidget(OptionsPanel);
    // Width 0 is the closed state; DisplayHideOptionsClick slides the panel from here.
    OptionsPanel->setFixedWidth(0);

    // Made but not yet running: the callbacks and the first options are set before start is called
    // at the end.
    m_thread = std::make_unique<TLateJobThread>([this] { UpdateScreen(); });
    m_thread->jobRemoved = [this](const JobKey &k) { jobRemoved(k); };
    m_thread->cleared = [this] { listCleared(); };

    connect(LatePUList, &QTableView::clicked, this, [this](const QModelIndex &i) { LatePUListClick(i.row()); });
    connect(LateDropList, &QTableView::clicked, this, [this](const QModelIndex &i) { LateDropListClick(i.row()); });
    connect(DriverJobs, &QTableView::clicked, this, [this](const QModelIndex &i) { DriverJobsClick(i.row()); });
    connect(LatePUList, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The first click of a double click has already run LatePUListClick; this test decides
        // only whether the job opens.
        if (ChosenRowAt(LatePUList, i))
            LatePUListDblClick(i.row());
    });
    connect(LateDropList, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (ChosenRowAt(LateDropList, i))
            LateDropListDblClick(i.row());
    });
    connect(DriverJobs, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (ChosenRowAt(DriverJobs, i))
            DriverJobsDblClick(i.row());
    });
    // The pickup and driver's jobs grids sort when the button is released,
    // the delivery grid when it is pressed.
    connect(LatePUList->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFLateJobs::LatePUListHeaderClick);
    connect(LateDropList->horizontalHeader(), &QHeaderView::sectionPressed, this, &TFLateJobs::LateDropListHeaderClick);
    connect(DriverJobs->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFLateJobs::DriverJobsHeaderClick);
    connect(LMDButton7->menu(), &QMenu::aboutToShow, this, &TFLateJobs::LMDButton7Click);
    connect(LMDButton1->menu(), &QMenu::aboutToShow, this, &TFLateJobs::LMDButton1Click);
    connect(DisplayHideOptions, &QToolButton::clicked, this, &TFLateJobs::DisplayHideOptionsClick);

    clearDriver();
    // The tables get their widths before the two Fix calls, the same order readSettings keeps when
    // it changes the tables.
    FitDesignWidths(PUcolumns, LatePUList, GridTimes::Dated);
    FitDesignWidths(Dropcolumns, LateDropList, GridTimes::Dated);
    FixPickupColumns();
    FixDeliveryColumns();
    // The driver's grid has no table among the members: its columns are made here once, and
    // readSettings restores nothing for it but the widths.
    m_drModel->setColumns(ActiveColumns(MakeColumnTable(DriverJobsColumnTable, LateColumnSlots)));
    SetDesignWidths(DriverJobs, m_drModel->columns(), GridTimes::Dated);
    // These are the controls' starting values, so the thread has options from its first run. The
    // saved ones follow when FormShow has read them.
    m_thread->setOptions(currentOptions());
    m_thread->start();
}

TFLateJobs::~TFLateJobs()
{
    // Comes before anything is deleted, since the thread's callbacks hold this window and its
    // grids.
    m_thread->stop();
    // The grids go before the cells their models read, which are members.
    for (QTableView *v : {LatePUList, LateDropList, DriverJobs})
        delete v;
    // The models go after the views that show them and before the cells they read. Left as
    // children they would be deleted in QWidget's destructor, when the cells are already gone.
    delete m_puModel;
    delete m_delModel;
    delete m_drModel;
}

// Builds the labels and the grid of the current driver. The labels start empty and the values are
// put in through the member pointers, so each one is paired with its caption here.
QWidget *TFLateJobs::buildDriverPane()
{
    using latejobswindow::Bold;
    auto *pane = new QWidget(this);
    auto *rows = new QVBoxLayout(pane);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    rows->addWidget(Bold(QStringLiteral("Current Driver"), pane));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    DrNo = new QLabel(pane);
    DrName = new QLabel(pane);
    DrStatus = new QLabel(pane);
    DrLastMsg = new QLabel(pane);
    const std::pair<const char *, QLabel *> lines[] = {
        {"DrNo :", DrNo}, {"Name :", DrName}, {"Last Status :", DrStatus}, {"Last Msg :", DrLastMsg}};
    int r = 0;
    for (const auto &[caption, value] : lines) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pane), r, 0);
        grid->addWidget(value, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    rows->addLayout(grid);
    DriverJobs = latejobswindow::LateGrid(pane, m_drModel);
    rows->addWidget(DriverJobs, 1);
    return pane;
}

// Controls stand in the panel in the order they are made, so moving a call moves its control. The
// thread does not exist yet while this runs, so nothing here may reach optionsChanged.
QWidget *TFLateJobs::buildOptions()
{
    auto *panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(4);
    rows->addWidget(latejobswindow::Bold(QStringLiteral("Options"), panel));

    auto spin = [&](const QString &caption, int lo, int hi, int value) {
        // The panel is narrow: a long caption goes on two lines rather than being cut.
        auto *label = new QLabel(caption, panel);
        label->setWordWrap(true);
        rows->addWidget(label);
        auto *s = new QSpinBox(panel);
        // The range goes before the value: a new spin box runs from 0 to 99 and would cut a larger
        // value down, such as 100 to 99.
        s->setRange(lo, hi);
        s->setValue(value);
        rows->addWidget(s);
        return s;
    };
    SpinEdit1 = spin(QStringLiteral("Show jobs this percentage late"), 1, 100, 80);
    SpinEdit2 = spin(QStringLiteral("Minutes Off Advanced And Permanent Jobs"), 0, 100, 0);
    auto check = [&](const QString &caption) {
        auto *c = new QCheckBox(caption, panel);
        rows->addWidget(c);
        return c;
    };
    OnlyMyJobs = check(QStringLiteral("Show only my jobs"));
    JobsInColour = check(QStringLiteral("Show jobs in colour"));
    AllJobsInPickup = check(QStringLiteral("Show All Jobs In Pickup List"));
    ShowArrived = check(QStringLiteral("Show Arrived PU as Late Pickups"));
    AllJobsInDelivery = check(QStringLiteral("Show All Jobs In Delivery List"));

    // Makes one filter: its check box, its list of codes and the Add and Delete buttons under it.
    // The box and the list are handed back through references to the members, so the same steps
    // serve service and customer codes.
    auto codeList = [&](QCheckBox *&box, const QString &caption, LateCodeList *&list, bool service,
                        void (TFLateJobs::*add)(), void (TFLateJobs::*del)()) {
        box = check(caption);
        list = new LateCodeList(service, panel);
        list->setFixedHeight(74);
        rows->addWidget(list);
        auto *buttons = new QHBoxLayout;
        auto *a = latejobswindow::Button(QStringLiteral("Add"), panel);
        auto *d = latejobswindow::Button(QStringLiteral("Delete"), panel);
        buttons->addWidget(a);
        buttons->addWidget(d);
        buttons->addStretch(1);
        rows->addLayout(buttons);
        connect(a, &QToolButton::clicked, this, add);
        connect(d, &QToolButton::clicked, this, del);
        // The list is no signal sender here; this function is how an edited code reaches the
        // thread.
        list->edited = [this] { optionsChanged(); };
    };
    codeList(FilterServiceCodes, QStringLiteral("Only these service codes"), ServCodes, true, &TFLateJobs::AddBtnClick,
             &TFLateJobs::DelBtnClick);
    codeList(FilterCustomerCodes, QStringLiteral("Only these customer codes"), custCodes, false,
             &TFLateJobs::addCBtnClick, &TFLateJobs::delCBtnClick);

    FilterOnlyLatePUPastReady = check(QStringLiteral("Only show late pickups "));
    auto *past = new QHBoxLayout;
    LateReadyMins = new QSpinBox(panel);
    // Up to 2880 minutes, which is two days. readSettings clamps the saved value to the same
    // limits.
    LateReadyMins->setRange(0, 2880);
    past->addWidget(LateReadyMins);
    past->addWidget(new QLabel(QStringLiteral("mins past the ready time"), panel), 1);
    rows->addLayout(past);
    rows->addStretch(1);

    // Connected after the starting values are set. Earlier, setting them would run optionsChanged,
    // which uses the thread that the constructor makes later.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TFLateJobs::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &TFLateJobs::SpinEdit2Change);
    // Shares the handler of SpinEdit2, so a change here also makes the thread take a new snapshot.
    connect(LateReadyMins, &QSpinBox::valueChanged, this, &TFLateJobs::SpinEdit2Change);
    for (QCheckBox *c : {OnlyMyJobs, AllJobsInPickup, ShowArrived, AllJobsInDelivery, FilterServiceCodes,
                         FilterCustomerCodes, FilterOnlyLatePUPastReady})
        connect(c, &QCheckBox::toggled, this, &TFLateJobs::optionsChanged);
    connect(JobsInColour, &QCheckBox::toggled, this, &TFLateJobs::optionsChanged);
    return panel;
}

void TFLateJobs::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // With m_shown they keep the settings from being read again over what the user has since
    // changed.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFLateJobs::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TFLateJobs::FormShow()
{
    OptionsPanel->setFixedWidth(0);
    DisplayHideOptions->setChecked(false);
    PUCount->clear();
    DELCount->clear();
    // Each control set by readSettings sends its signal. While this is true the handlers return at
    // once, and the single optionsChanged at the end passes everything on together.
    m_loading = true;
    platform::Registry reg = latejobswindow::SettingsKey();
    readSettings(reg);
    m_loading = false;
    optionsChanged();
}

void TFLateJobs::FormClose()
{
    // A window can get more than one close event before it is deleted; the settings are written
    // for the first.
    if (m_closed)
        return;
    m_closed = true;
    platform::Registry reg = latejobswindow::SettingsKey();
    writeSettings(reg);
}

void TFLateJobs::readSettings(const platform::Registry &reg)
{
    const auto has = [&](const char *name) { return reg.valueExists(QString::fromLatin1(name)); };
    const auto integer = [&](const char *name, int def) {
        return reg.readInteger(QString::fromLatin1(name), def);
    };
    RestoreWindowPlace(reg, *this);
    // A saved value outside the spin box's range is brought to its nearest end: 250 becomes 100
    // and 0 becomes 1.
    SpinEdit1->setValue(std::clamp(integer("perc", 80), 1, 100));
    // With nothing saved, the shared minutes keep the value they have. When there is a value it
    // must be set here by hand, because SpinEdit2Change returns early during loading.
    if (has("advmin")) {
        SpinEdit2->setValue(std::clamp(integer("advmin", 0), 0, 100));
        __global_timesupadvancedmins = SpinEdit2->value();
    }
    LateReadyMins->setValue(std::clamp(integer("filterLateReadyTimeMins", 0), 0, 2880));
    const std::pair<const char *, QCheckBox *> boxes[] = {
        {"onlymyjobs", OnlyMyJobs},           {"alljobsinpickup", AllJobsInPickup},
        {"alljobsindelivery", AllJobsInDelivery}, {"jobsincolour", JobsInColour},
        {"filterServiceCodes", FilterServiceCodes}, {"filterCustomerCodes", FilterCustomerCodes},
        {"showarrived", ShowArrived},         {"filterOnlyLatePUPastReady", FilterOnlyLatePUPastReady}};
    for (const auto &[name, box] : boxes)
        box->setChecked(reg.readBool(QString::fromLatin1(name), false));
    // Reads the count and then that many numbered values: a ratecount of 2 reads rate0 and rate1.
    // A count of zero or less gives an empty list.
    const auto codes = [&](const QString &count, const QString &each) {
        QStringList list;
        const int n = reg.readInteger(count, 0);
        for (int i = 0; i < n; ++i)
            list << reg.readString(each.arg(i));
        return list;
    };
    ServCodes->setCodes(codes(QStringLiteral("ratecount"), QStringLiteral("rate%1")));
    custCodes->setCodes(codes(QStringLiteral("custcount"), QStringLiteral("cust%1")));

    const auto kinds = [&](std::vector<TZELColumn> &table, const QString &col, const QString &enabled,
                           const QString &siteDefault) {
        // The names carry the column's kind and not its place, so a setting stays with its column
        // if the table's order changes.
        for (TZELColumn &c : table) {
            c.width = reg.readInteger(col.arg(c.kind), c.width);
            const QString name = enabled.arg(c.kind);
            // The user's own choice comes first, then the site's default, which is given the
            // table's value to fall back on. For kind 3 of the pickups that means puenabled3, then
            // pucolenabled3, then c.enabled.
            c.enabled = reg.valueExists(name) ? reg.readBool(name) : ReadDefaultBool(siteDefault.arg(c.kind), c.enabled);
        }
    };
    kinds(PUcolumns, QStringLiteral("pucol%1"), QStringLiteral("puenabled%1"), QStringLiteral("pucolenabled%1"));
    kinds(Dropcolumns, QStringLiteral("dropcol%1"), QStringLiteral("dropenabled%1"), QStringLiteral("dropcolenabled%1"));
    // Both grids must have their enabled columns before the widths below are set, since those go
    // by the number of columns shown.
    FixPickupColumns();
    FixDeliveryColumns();
    // These widths are named by a column's place in the grid: lpucol0 is whatever column stands
    // first. They come after the widths by kind and so win where both are saved.
    const auto positions = [&](QTableView *view, const QString &name) {
        for (int i = 0; i < view->model()->columnCount(); ++i)
            if (reg.valueExists(name.arg(i)))
                view->setColumnWidth(i, reg.readInteger(name.arg(i)));
    };
    positions(LatePUList, QStringLiteral("lpucol%1"));
    positions(LateDropList, QStringLiteral("ldpcol%1"));
    positions(DriverJobs, QStringLiteral("drjobscol%1"));
    m_puCells->look.jobsInColour = m_delCells->look.jobsInColour = JobsInColour->isChecked();
}

// The counterpart of readSettings: a name, a range or a numbering changed in one must be changed
// in the other, or saved settings are no longer found.
void TFLateJobs::writeSettings(platform::Registry &reg) const
{
    SaveWindowPlace(reg, *this);
    reg.writeInteger(QStringLiteral("perc"), SpinEdit1->value());
    reg.writeInteger(QStringLiteral("advmin"), SpinEdit2->value());
    reg.writeInteger(QStringLiteral("filterLateReadyTimeMins"), LateReadyMins->value());
    const std::pair<const char *, QCheckBox *> boxes[] = {
        {"onlymyjobs", OnlyMyJobs},           {"alljobsinpickup", AllJobsInPickup},
        {"alljobsindelivery", AllJobsInDelivery}, {"jobsincolour", JobsInColour},
        {"filterServiceCodes", FilterServiceCodes}, {"filterCustomerCodes", FilterCustomerCodes},
        {"showarrived", ShowArrived},         {"filterOnlyLatePUPastReady", FilterOnlyLatePUPastReady}};
    for (const auto &[name, box] : boxes)
        reg.writeBool(QString::fromLatin1(name), box->isChecked());
    const auto codes = [&](const QStringList &list, const QString &count, const QString &each) {
        // A list of one blank row holds no codes.
        const bool none = list.size() == 1 && list.front().trimmed().isEmpty();
        // The count rules what is read back. When three codes shrink to one, rate1 and rate2 stay
        // in the registry, but a ratecount of 1 stops the reading after rate0.
        reg.writeInteger(count, none ? 0 : int(list.size()));
        if (!none)
            for (int i = 0; i < list.size(); ++i)
                reg.writeString(each.arg(i), list[i]);
    };
    codes(ServCodes->codes(), QStringLiteral("ratecount"), QStringLiteral("rate%1"));
    codes(custCodes->codes(), QStringLiteral("custcount"), QStringLiteral("cust%1"));
    const auto kinds = [&](const std::vector<TZELColumn> &table, const QString &col, const QString &enabled) {
        for (const TZELColumn &c : table) {
            reg.writeInteger(col.arg(c.kind), c.width);
            reg.writeBool(enabled.arg(c.kind), c.enabled);
        }
    };
    kinds(PUcolumns, QStringLiteral("pucol%1"), QStringLiteral("puenabled%1"));
    kinds(Dropcolumns, QStringLiteral("dropcol%1"), QStringLiteral("dropenabled%1"));
    // The own width is saved, not the one on screen. A stretched width would otherwise come back
    // as the column's own at the next opening.
    const auto positions = [&](const QTableView *view, const QString &name) {
        for (int i = 0; i < view->model()->columnCount(); ++i)
            reg.writeInteger(name.arg(i), ColumnStretch::ownWidth(view, i));
    };
    positions(LatePUList, QStringLiteral("lpucol%1"));
    positions(LateDropList, QStringLiteral("ldpcol%1"));
    positions(DriverJobs, QStringLiteral("drjobscol%1"));
}

// Gathers the settings into one value, so the thread need not read the controls. JobsInColour is
// left out because it changes only how the cells look, which optionsChanged sets on them directly.
LateJobOptions TFLateJobs::currentOptions() const
{
    LateJobOptions o;
    o.percentage = SpinEdit1->value();
    o.onlyMyJobs = OnlyMyJobs->isChecked();
    o.filterServiceCodes = FilterServiceCodes->isChecked();
    o.serviceCodes = ServCodes->codes();
    o.filterCustomerCodes = FilterCustomerCodes->isChecked();
    o.customerCodes = custCodes->codes();
    o.allJobsInPickup = AllJobsInPickup->isChecked();
    o.showArrived = ShowArrived->isChecked();
    o.onlyLatePastReady = FilterOnlyLatePUPastReady->isChecked();
    o.pastReadyMins = LateReadyMins->value();
    o.allJobsInDelivery = AllJobsInDelivery->isChecked();
    // The sort orders travel with the options, so a changed order reaches the thread in the same
    // way as a changed filter.
    o.puSortOrder = PUSortOrder;
    o.puReverse = PUReverseSort;
    o.delSortOrder = DELSortOrder;
    o.delReverse = DELReverseSort;
    o.readSitePreferences();
    return o;
}

void TFLateJobs::optionsChanged()
{
    if (m_loading)
        return;
    // The cells' look is set before the repaint at the end, so colours change at once and do not
    // wait for the thread's next results.
    m_puCells->look.allJobsInPickup = AllJobsInPickup->isChecked();
    m_delCells->look.allJobsInDelivery = AllJobsInDelivery->isChecked();
    m_puCells->look.jobsInColour = m_delCells->look.jobsInColour = JobsInColour->isChecked();
    m_thread->setOptions(currentOptions());
    LatePUList->viewport()->update();
    LateDropList->viewport()->update();
}

void TFLateJobs::SpinEdit1Change()
{
    optionsChanged();
}

void TFLateJobs::SpinEdit2Change()
{
    if (m_loading)
        return;
    // Every panel's estimates take the minutes off; they stay after the window closes.
    __global_timesupadvancedmins = SpinEdit2->value();
    optionsChanged();
    // currentOptions copies nothing from SpinEdit2, so new options alone would not tell the thread
    // of the change. It is asked for a new snapshot after the shared minutes are set, so that the
    // estimates in it are made with them.
    m_thread->resnapshot();
    LatePUList->viewport()->update();
    LateDropList->viewport()->update();
}

void TFLateJobs::AddBtnClick()
{
    ServCodes->addRow();
}

void TFLateJobs::DelBtnClick()
{
    ServCodes->deleteRow();
}

void TFLateJobs::addCBtnClick()
{
    custCodes->addRow();
}

void TFLateJobs::delCBtnClick()
{
    custCodes->deleteRow();
}

void TFLateJobs::ServCodesExit()
{
    ServCodes->normalise();
}

void TFLateJobs::custCodesExit()
{
    custCodes->normalise();
}

void TFLateJobs::DisplayHideOptionsClick()
{
    // The result is true when the panel is closing. The click has already flipped the button by
    // itself, so its state is set again from what the panel really does.
    const bool closing = TPanelBase::slideOptionsPanel(OptionsPanel, OptionsPanelWidth);
    DisplayHideOptions->setChecked(!closing);
}

void ShowLateJobsWindow()
{
    // There are three cases: no window, so one is made and shown; a visible one, which comes to
    // the front; and a hidden one, which is shown again. The last does not read its settings anew,
    // as m_shown is already set.
    if (!FLateJobs) {
        FLateJobs = new TFLateJobs(FZELDespatch);
        FLateJobs->show();
        return;
    }
    if (FLateJobs->isVisible()) {
        FLateJobs->raise();
        FLateJobs->activateWindow();
        return;
    }
    FLateJobs->show();
}

// Deletes the window at once, which stops its thread. No close event is sent this way, so
// FormClose does not run and the settings are not written. With no window open the delete does
// nothing, and the two sort values are still put back.
void ResetLateJobsWindow()
{
    delete FLateJobs.data();
    FLateJobs = nullptr;
    DJSortOrder = 0;
    DJReverseSort = false;
}
