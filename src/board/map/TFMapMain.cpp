/*
 * Runs the driver map window around a web page that the window's own bridge serves. Commands to
 * the page are script calls queued on the bridge, partly by the plotter, which decides what to
 * draw for drivers and jobs, and partly by the window itself. Clicks come back as bridge signals,
 * wait in pending fields and are handled by Timer1, which otherwise refreshes the drivers. A newly
 * loaded page is empty, so everything is plotted again from the state kept here. The rest of the
 * program reaches the window through hooks that do nothing while no map is open.
 */
#include "board/map/TFMapMain.h"

#include "board/BoardColours.h"
#include "board/TFZELDespatch.h"
#include "board/TMainWindowHooks.h"
#include "board/map/DriverHomes.h"
#include "board/map/MapClick.h"
#include "board/map/MapPage.h"
#include "board/map/MapPageWatch.h"
#include "board/map/MapScript.h"
#include "board/map/MapWindowSettings.h"
#include "board/map/TFAddressErrors.h"
#include "board/map/TFStatus.h"
#include "board/map/TMapBridge.h"
#include "board/WindowPlacement.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"
#include "platform/WebPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Null means no map is open. ShowMap sets it and closeEvent clears it, before the object itself is
// gone.
QPointer<TFMapMain> FMapMain;

namespace {

constexpr int OptionsDesignWidth = 210;
constexpr int VacantDesignHeight = 160;

platform::Registry MapKey()
{
    return DespatchUserKey().subKey(QStringLiteral("frmMap"));
}

// The buttons pass n as 1 to 5, so the keys run from mapzoom1 to mapzoom5.
platform::Registry SavedPositionKey(int n)
{
    return DespatchUserKey().subKey(QStringLiteral("mapzoom%1").arg(n));
}

// A driver's home dot: plotDot or unplotDot under the driver's display number.
QString HomeDotCall(const char *fn, const TdriverDetails &d, const QPointF &at)
{
    // The name ends up between single quotes in the script call, so quotes are taken out first:
    // O'Neil is sent as ONeil. In the point, x is the latitude and y the longitude, here and in
    // the homes map.
    QString name = d.drname;
    name.remove(u'\'');
    name.remove(u'"');
    return QStringLiteral("%1('%2', {lat:%3,lon:%4,name:'%5',color:'blue'});")
        .arg(QLatin1String(fn), mapscript::Value(d.GetDriverDisplayNumber()), mapscript::Decimal(at.x(), 6),
             mapscript::Decimal(at.y(), 6), mapscript::Value(name));
}

}

using mapwindow::DoubleBytes;

// The static is made on the first call, so hooks can be set before any map window exists.
TMapHooks &mapHooks()
{
    static TMapHooks hooks;
    return hooks;
}

TFMapMain::TFMapMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      bridge(new TMapBridge(this)),
      plotter([this](const QString &call) { bridge->queue(call); })
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Driver Map"));
    BuildControls();
    // The hook is looked up at each call, so it may be installed after the window is made. With no
    // hook the answer is an empty optional, which is not the same as false.
    plotter.isVisibleJob = [](const TListJob &job) {
        const auto &test = mapHooks().IsVisibleJob;
        return test ? test(job) : std::optional<bool>();
    };

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TFMapMain::Timer1Timer);
    vacantTimer = new QTimer(this);
    vacantTimer->setInterval(10000);
    connect(vacantTimer, &QTimer::timeout, this, [this] { ShowVacantCars(); });

    bridge->setQuoteGuard(true);
    connect(bridge, &TMapBridge::clickReported, this, &TFMapMain::ClickReported);
    connect(bridge, &TMapBridge::viewReported, this, &TFMapMain::SaveView);
    bridge->start(BasePort);
    // Only the first load after FormShow slows the refresh from 1000 to 5000 ms. An interval of 50
    // was set by ClickReported and is left alone, or the reported click would wait seconds for its
    // answer.
    connect(Browser, &WebPage::loadFinished, this, [this](bool) {
        if (!initialLoad)
            return;
        initialLoad = false;
        if (Timer1->interval() != 50)
            Timer1->setInterval(5000);
    });
    mapwindow::WatchPage(*Browser, *bridge, *this, [this] { PageLoaded(); });
}

// Closing clears FMapMain but the deletion comes later, so a new window may already stand in it;
// only this window's own entry is cleared. Doing it here also keeps the hooks from reaching a
// half-destroyed object.
TFMapMain::~TFMapMain()
{
    if (FMapMain == this)
        FMapMain = nullptr;
}

void TFMapMain::BuildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Driver GPS Tracking"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    heading->addWidget(title);
    heading->addSpacing(12);
    heading->addWidget(new QLabel(QStringLiteral("Find Address :"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    heading->addWidget(Edit1, 2);
    Label2 = new QLabel(QStringLiteral("City :"), this);
    // A label has no double-click signal, so eventFilter catches the event.
    Label2->installEventFilter(this);
    heading->addWidget(Label2);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    heading->addWidget(Edit2, 1);
    for (int i = 0; i < 5; ++i) {
        SavedMap[i] = new QPushButton(QString::number(i + 1), this);
        SavedMap[i]->setFixedWidth(26);
        SavedMap[i]->setToolTip(QStringLiteral("Left click to change to saved map zoom. \r\nRight click to save "
                                               "current map to this number."));
        // The clicked signal answers to the left button; the right press that saves a position is
        // caught in eventFilter.
        SavedMap[i]->installEventFilter(this);
        connect(SavedMap[i], &QPushButton::clicked, this, [this, i] { SavedMapClick(i + 1); });
        heading->addWidget(SavedMap[i]);
    }
    DisplayHideOptions = new QToolButton(this);
    DisplayHideOptions->setText(QStringLiteral("Options"));
    DisplayHideOptions->setToolTip(QStringLiteral("Display/Hide Options"));
    DisplayHideOptions->setCheckable(true);
    // Connected to clicked and not toggled, because ToggleOptions and FormShow set the check state
    // themselves and would otherwise start the toggling again.
    connect(DisplayHideOptions, &QToolButton::clicked, this, &TFMapMain::ToggleOptions);
    heading->addWidget(DisplayHideOptions);
    ShowTraffic = new QCheckBox(QStringLiteral("Show Traffic"), this);
    connect(ShowTraffic, &QCheckBox::toggled, this, [this](bool on) {
        bridge->queue(on ? QStringLiteral("setTraffic(true);") : QStringLiteral("setTraffic(false);"));
    });
    heading->addWidget(ShowTraffic);
    root->addLayout(heading);

    connect(Edit1, &QLineEdit::returnPressed, this, &TFMapMain::FindAddress);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFMapMain::FindAddress);
    for (QLineEdit *e : {Edit1, Edit2})
        connect(e, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (t.isEmpty())
                bridge->queue(QStringLiteral("deleteStreet();"));
        });

    auto *body = new QHBoxLayout;
    OptionsPanel = new QGroupBox(QStringLiteral("Display Options"), this);
    auto *opts = new QVBoxLayout(OptionsPanel);
    // Boxes are laid out in the order of these calls.
    const auto box = [&](const QString &caption) {
        auto *b = new QCheckBox(caption, OptionsPanel);
        opts->addWidget(b);
        return b;
    };
    ShowAllDrivers = box(QStringLiteral("Show not just my Drivers"));
    HideAllDrivers = box(QStringLiteral("Hide All Drivers"));
    HideLoggedOffDrivers = box(QStringLiteral("Hide Logged Off Drivers"));
    PlotJobs = box(QStringLiteral("Plot Unallocated Pickups"));
    PlotAllocated = box(QStringLiteral("Plot Allocated Pickups"));
    PlotDeliveries = box(QStringLiteral("Plot Deliveries"));
    myJobsOnly = box(QStringLiteral("Only Show My Jobs"));
    auto *homesRow = new QHBoxLayout;
    driversHomes = new QCheckBox(QStringLiteral("Plot drivers homes"), OptionsPanel);
    showFailedAddresses = new QPushButton(QStringLiteral("!"), OptionsPanel);
    showFailedAddresses->setToolTip(QStringLiteral("Show addresses with errors"));
    showFailedAddresses->setFixedWidth(22);
    homesRow->addWidget(driversHomes);
    homesRow->addWidget(showFailedAddresses);
    opts->addLayout(homesRow);
    VacantCars = box(QStringLiteral("Show Vacant Cars Ranks"));
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(new QLabel(QStringLiteral("Icon Size :"), OptionsPanel));
    SpinEdit1 = new QSpinBox(OptionsPanel);
    // The range also limits what FormShow reads from the registry: a stored 90 becomes 70.
    SpinEdit1->setRange(20, 70);
    SpinEdit1->setValue(28);
    iconRow->addWidget(SpinEdit1);
    Button1 = new QPushButton(QStringLiteral("Apply"), OptionsPanel);
    iconRow->addWidget(Button1);
    opts->addLayout(iconRow);
    opts->addStretch();
    OptionsPanel->setFixedWidth(OptionsDesignWidth);
    body->addWidget(OptionsPanel);

    Splitter = new QSplitter(Qt::Vertical, this);
    // The page must be made before the list: the splitter takes its children in that order, and
    // both the stretch factor below and the sizes in VacantCarsClick count on the page being
    // first.
    Browser = new WebPage(Splitter);
    VacantList = new QTableWidget(Splitter);
    VacantList->verticalHeader()->hide();
    VacantList->verticalHeader()->setDefaultSectionSize(18);
    VacantList->horizontalHeader()->setDefaultSectionSize(150);
    VacantList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VacantList->setStyleSheet(QStringLiteral("QTableWidget { background: %1; } QHeaderView::section { color: white; "
                                             "background: %2; }")
                                  .arg(boardcolour::VacantGrid.name(), boardcolour::RankHeader.name()));
    VacantList->setColumnCount(int(__global_ranks.size()));
    VacantList->setHorizontalHeaderLabels(__global_ranks);
    connect(VacantList, &QTableWidget::cellClicked, this, &TFMapMain::VacantCellClicked);
    Splitter->setStretchFactor(0, 1);
    body->addWidget(Splitter, 1);
    root->addLayout(body, 1);

    // Connected after the controls are built. From here on setChecked also runs the handlers when
    // it changes a box, which is how FormShow passes its defaults and stored choices to the
    // plotter.
    for (QCheckBox *b : {ShowAllDrivers, HideAllDrivers, HideLoggedOffDrivers})
        connect(b, &QCheckBox::toggled, this, [this, b] { DriverOptionClick(b); });
    // The option is stored before the plotter is told of the change, so that it works with the new
    // value. The handlers below keep the same order.
    connect(PlotJobs, &QCheckBox::toggled, this, [this] {
        plotter.options.plotJobs = PlotJobs->isChecked();
        plotter.PickupOptionsChanged();
    });
    connect(PlotAllocated, &QCheckBox::toggled, this, [this] {
        plotter.options.plotAllocated = PlotAllocated->isChecked();
        plotter.PickupOptionsChanged();
    });
    connect(PlotDeliveries, &QCheckBox::toggled, this, [this] {
        plotter.options.plotDeliveries = PlotDeliveries->isChecked();
        plotter.DeliveriesOptionChanged();
    });
    connect(myJobsOnly, &QCheckBox::toggled, this, [this] {
        plotter.options.myJobsOnly = myJobsOnly->isChecked();
        plotter.MyJobsOnlyChanged();
    });
    connect(driversHomes, &QCheckBox::toggled, this, &TFMapMain::DriversHomesClick);
    connect(VacantCars, &QCheckBox::toggled, this, &TFMapMain::VacantCarsClick);
    connect(showFailedAddresses, &QPushButton::clicked, this, [this] {
        TFAddressErrors errors(addressErrors, this);
        errors.exec();
    });
    // A new size is only remembered here; the page shows it once it is built again, which Apply
    // brings about.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { m_iconSize = v; });
    connect(Button1, &QPushButton::clicked, this, &TFMapMain::ApplyClick);
    resize(1000, 700);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; they must not reset the options or reload the page.
void TFMapMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFMapMain::FormShow()
{
    // Stops a show event raised while the settings are being restored from starting the whole
    // sequence again.
    if (m_showing)
        return;
    m_showing = true;
    m_optionsWidth = OptionsDesignWidth;
    m_vacantHeight = VacantDesignHeight;
    OptionsPanel->hide();
    DisplayHideOptions->setChecked(false);
    showFailedAddresses->hide();
    VacantList->setVisible(VacantCars->isChecked());

    // Defaults go in first; the stored values read below then override them, with the current
    // state as the fallback for a missing value.
    ShowAllDrivers->setChecked(true);
    HideLoggedOffDrivers->setChecked(true);
    myJobsOnly->setChecked(false);
    plotter.ForgetRedDriver();

    const platform::Registry key = MapKey();
    mapwindow::RestoreView(key, *bridge, *this);
    // Ticking the box runs VacantCarsClick, which unticks it when no ranks are defined. The code
    // below therefore asks the box again instead of relying on the stored value.
    VacantCars->setChecked(key.readBool(QStringLiteral("showvacant"), VacantCars->isChecked()));
    myJobsOnly->setChecked(key.readBool(QStringLiteral("myjobsonly"), myJobsOnly->isChecked()));
    SpinEdit1->setValue(key.readInteger(QStringLiteral("imagesize"), SpinEdit1->value()));
    // -1 stands for a width that was not stored; a width outside 0 to 4000 is ignored and the
    // column keeps its present one.
    if (VacantCars->isChecked())
        for (int c = 0; c < VacantList->columnCount(); ++c)
            if (const int w = key.readInteger(QStringLiteral("cvCol%1").arg(c), -1); w >= 0 && w <= 4000)
                VacantList->setColumnWidth(c, w);

    OpenPage();
    if (VacantCars->isChecked())
        vacantTimer->start();
    // Arms the loadFinished handler for one change of interval. Until then drivers are refreshed
    // every second, unless a click has already set the short interval.
    initialLoad = true;
    if (Timer1->interval() != 50)
        Timer1->setInterval(1000);
    Timer1->start();
    m_showing = false;
}

// Channel, assets and token are copied into the builder, so it does not read the globals when the
// page is asked for later. The icon size is read through the window at that moment, so a rebuilt
// page gets the latest one.
void TFMapMain::OpenPage()
{
    const QString channel = __global_channelname;
    const mappage::PageAssets assets = mappage::Assets();
    const QString token = bridge->token();
    bridge->setPageBuilder([this, channel, assets, token](const TMapBridge::View &v) {
        return mappage::Page(mappage::DriverMapOptions(v.lat, v.lon, v.zoom, m_iconSize, channel), assets, token);
    });
    Browser->loadUrl(bridge->pageUrl(mappage::MapKey()));
}

// The plotter must forget what it has drawn before ReplotAll. Home dots and the traffic layer are
// not the plotter's, so they are sent again from here; a home whose driver has left the list is
// passed over.
void TFMapMain::PageLoaded()
{
    // Whatever loaded it, the page is new and empty: what went to the one
    // before, and any call the old one took while it was going, is not on it.
    plotter.PageCleared();
    plotter.ReplotAll();
    for (const int drno : std::as_const(plottedHomes))
        if (const TdriverDetails *d = GetDriverDetails(drno))
            bridge->queue(HomeDotCall("plotDot", *d, homes.value(drno)));
    if (ShowTraffic->isChecked())
        bridge->queue(QStringLiteral("setTraffic(true);"));
}

// Column widths are stored only while the list is in use, the same condition under which FormShow
// reads them. Deletion follows after this event, so the timers and the bridge are stopped now, and
// FMapMain is cleared so that ShowMap makes a new window instead of raising this one.
void TFMapMain::closeEvent(QCloseEvent *event)
{
    platform::Registry key = MapKey();
    SaveWindowPlace(key, *this);
    key.writeInteger(QStringLiteral("imagesize"), SpinEdit1->value());
    if (VacantCars->isChecked())
        for (int c = 0; c < VacantList->columnCount(); ++c)
            key.writeInteger(QStringLiteral("cvCol%1").arg(c), VacantList->columnWidth(c));
    key.flush();
    Timer1->stop();
    vacantTimer->stop();
    bridge->stop();
    FMapMain = nullptr;
    QWidget::closeEvent(event);
}

// Runs whenever the bridge reports a view, so the stored view does not depend on the window being
// closed in the normal way.
void TFMapMain::SaveView()
{
    platform::Registry key = MapKey();
    mapwindow::SaveView(key, *bridge, *this);
    key.writeBool(QStringLiteral("showvacant"), VacantCars->isChecked());
}

bool TFMapMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonDblClick) {
        static const char *const styles[] = {"tiny", "small", "normal"};
        // Steps on before use: from the initial 0 the first double click gives small, then normal,
        // then tiny.
        currentTool = (currentTool + 1) % 3;
        bridge->queue(QStringLiteral("createMap({control:'%1'});").arg(QLatin1String(styles[currentTool])));
        return true;
    }
    // The type is tested before the cast, since only mouse events may be treated as QMouseEvent.
    // Returning true keeps the press from the button.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        for (int i = 0; i < 5; ++i)
            if (watched == SavedMap[i]) {
                SaveMapPosition(i + 1);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFMapMain::ShowAllDriversChecked() const
{
    return ShowAllDrivers->isChecked();
}

// The bridge's view takes the plotter's last position, not the arguments, and is read, changed and
// written back so that its zoom survives.
void TFMapMain::MoveTo(double drlat, double drlong, const TdriverDetails *dd, bool centerMap)
{
    plotter.MoveTo(drlat, drlong, dd, centerMap);
    TMapBridge::View v = bridge->view();
    v.lat = plotter.lastlat;
    v.lon = plotter.lastlong;
    bridge->setView(v);
}

// All three options are read again whichever box changed; the argument only tells the plotter
// whether it was Hide All Drivers.
void TFMapMain::DriverOptionClick(QCheckBox *box)
{
    plotter.options.showAllDrivers = ShowAllDrivers->isChecked();
    plotter.options.hideAllDrivers = HideAllDrivers->isChecked();
    plotter.options.hideLoggedOff = HideLoggedOffDrivers->isChecked();
    plotter.DriverOptionsChanged(box == HideAllDrivers);
}

// Goes by the panel's visibility and not the button, whose check mark a click has already flipped
// and which ApplyClick does not touch. With a width of 210, opening steps through 0, 40 and so on
// to 200, and closing through 210, 170 and so on to 10; the full width is set afterwards in both
// cases. User input is held back between steps, so a second click cannot start another run midway.
void TFMapMain::ToggleOptions()
{
    const bool open = !OptionsPanel->isVisible();
    if (open) {
        OptionsPanel->setFixedWidth(0);
        OptionsPanel->show();
    }
    for (int w = open ? 0 : m_optionsWidth; open ? w < m_optionsWidth : w > 0; w += open ? 40 : -40) {
        OptionsPanel->setFixedWidth(w);
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    OptionsPanel->setFixedWidth(m_optionsWidth);
    OptionsPanel->setVisible(open);
    DisplayHideOptions->setChecked(open);
}

void TFMapMain::ApplyClick()
{
    // The page comes back with the new icon size and everything the options
    // show plotted on it as soon as it has loaded.
    OpenPage();
    if (OptionsPanel->isVisible())
        ToggleOptions();
}

void TFMapMain::FindAddress()
{
    const QString address = Edit1->text().trimmed();
    const QString city = Edit2->text().trimmed();
    if (address.isEmpty() && city.isEmpty())
        return;
    // The comma between the parts needs both of them. "1 High St" and "York" give "1 High St,
    // York, " and the default country; a street alone gives "1 High St, " and the country.
    QString where = address;
    if (!address.isEmpty() && !city.isEmpty())
        where += QStringLiteral(", ");
    where += city + QStringLiteral(", ") + __global_defaultcountry;
    bridge->queue(QStringLiteral("findLocation({where:'%1'});").arg(mapscript::Value(where)));
}

void TFMapMain::SavedMapClick(int n)
{
    const platform::Registry key = SavedPositionKey(n);
    double lat = 0, lon = 0;
    // Latitude, longitude and a valid zoom must all be stored; a partial entry counts as nothing
    // saved and leaves the map where it is.
    if (!mapwindow::ReadPosition(key, lat, lon) || !key.valueExists(QStringLiteral("zoom")) ||
        !mapscript::IsZoom(key.readInteger(QStringLiteral("zoom")))) {
        platform::Dialogs::error(QStringLiteral("Nothing saved in position %1").arg(n));
        return;
    }
    bridge->queue(QStringLiteral("relocateMap({lat:%1,lon:%2,zoom:%3});")
                      .arg(mapscript::Decimal(lat, 6), mapscript::Decimal(lon, 6),
                           QString::number(key.readInteger(QStringLiteral("zoom")))));
}

void TFMapMain::SaveMapPosition(int n)
{
    // Saves the view the bridge holds, without asking the page.
    const TMapBridge::View v = bridge->view();
    platform::Registry key = SavedPositionKey(n);
    key.writeBinary(QStringLiteral("lat"), DoubleBytes(v.lat));
    key.writeBinary(QStringLiteral("long"), DoubleBytes(v.lon));
    key.writeInteger(QStringLiteral("zoom"), v.zoom);
}

// Only notes the click and lets Timer1 act 50 ms later, so the despatch window is not called from
// inside the bridge's signal. A driver and a job can wait together, but a newer click of the same
// kind replaces the older.
void TFMapMain::ClickReported(const QStringList &params)
{
    const TMapClick click = ParseMapClick(params, [](const QString &despno) { return GetDriverNumber(despno); });
    if (!click.taken())
        return;
    if (click.driver > 0) {
        pendingDriver = click.driver;
    } else {
        pendingJobNo = click.book;
        pendingJobDate = click.bday;
    }
    Timer1->setInterval(50);
    Timer1->start();
}

void TFMapMain::Timer1Timer()
{
    // Stopped during the pass and started again at its end, so the time spent here does not count
    // towards the next interval.
    Timer1->stop();
    if (VacantCars->isChecked())
        ShowVacantCars();
    if (pendingDriver) {
        // Copied and zeroed before the call, so that a click reported while SelectDriver runs is
        // not wiped out afterwards.
        const int drno = pendingDriver;
        pendingDriver = 0;
        if (FZELDespatch)
            FZELDespatch->SelectDriver(drno);
        // With a job waiting too, the same pass goes on to show it; otherwise the pass ends here
        // without a driver refresh.
        if (!pendingJobNo) {
            Timer1->start();
            return;
        }
    }
    if (pendingJobNo) {
        const int book = pendingJobNo, bday = pendingJobDate;
        pendingJobNo = pendingJobDate = 0;
        if (FZELDespatch)
            FZELDespatch->ShowJob(book, bday, true, false);
    } else {
        plotter.RefreshDrivers();
    }
    // closeEvent clears FMapMain, so if the window was closed during the calls above the timer
    // stays stopped.
    if (FMapMain == this)
        Timer1->start();
}

void TFMapMain::VacantCarsClick()
{
    if (VacantCars->isChecked() && __global_ranks.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("You can't view vacant car ranks, no ranks have been defined"));
        // Unticking runs this method again, and that inner call hides the list and stops its
        // timer; nothing is left to do here.
        VacantCars->setChecked(false);
        return;
    }
    const bool on = VacantCars->isChecked();
    VacantList->setVisible(on);
    if (on) {
        // The page keeps at least 100 pixels: a splitter 700 high with a list of 160 gives 540 and
        // 160.
        Splitter->setSizes({std::max(100, Splitter->height() - m_vacantHeight), m_vacantHeight});
        vacantTimer->start();
        // Forced, because a list built less than ten seconds ago would otherwise not be refreshed
        // on ticking the box.
        ShowVacantCars(true);
    } else {
        vacantTimer->stop();
    }
}

void TFMapMain::ShowVacantCars(bool force)
{
    const QDateTime now = GetTimeNow();
    // Both timers call this, so unforced calls are limited: after a build at 12:00:00 one at
    // 12:00:09 is dropped and one at 12:00:10 builds again. An invalid time means nothing has been
    // built yet.
    if (!force && vcUpdated.isValid() && vcUpdated.secsTo(now) <= 9)
        return;
    vcUpdated = now;
    vcList = BuildVacantCars(now);
    DrawVacantGrid();
}

void TFMapMain::DrawVacantGrid()
{
    const int ranks = int(__global_ranks.size());
    if (VacantList->columnCount() != ranks) {
        VacantList->setColumnCount(ranks);
        VacantList->setHorizontalHeaderLabels(__global_ranks);
    }
    // Each column is a rank and each row a place in it, so the longest rank sets the number of
    // rows.
    const int rows = VacantRows(vcList, ranks);
    VacantList->setRowCount(rows);
    const QDateTime now = GetTimeNow();
    for (int c = 0; c < ranks; ++c) {
        for (int r = 0; r < rows; ++r) {
            const TVacantCar *car = VacantCarAt(vcList, c, r);
            // Places without a car get an empty item, which replaces the text of a car that has
            // left. The table owns the items and deletes those it replaces.
            auto *item = new QTableWidgetItem(car ? VacantCarText(*car, now) : QString());
            if (car) {
                QFont f = VacantList->font();
                f.setItalic(!car->clear);
                item->setFont(f);
                item->setForeground(car->clear ? boardcolour::ClearCar : QColor(Qt::black));
            }
            VacantList->setItem(r, c, item);
        }
    }
}

void TFMapMain::VacantCellClicked(int row, int column)
{
    // VacantCarAt takes the column first. An empty cell gives null and the click does nothing.
    if (const TVacantCar *car = VacantCarAt(vcList, column, row); car && FZELDespatch)
        FZELDespatch->SelectDriver(car->drno);
}

void TFMapMain::DriversHomesClick()
{
    if (!dlHandler)
        return;
    driversHomes->setEnabled(false);
    if (!driversHomes->isChecked()) {
        for (const auto &d : dlHandler->driverList()) {
            // Removing the number also tells whether the dot was drawn. The position stays in
            // homes, so ticking the box again needs no new look-up.
            if (!plottedHomes.remove(d->drNumber))
                continue;
            const QPointF at = homes.value(d->drNumber);
            if (at.x() != 0)
                bridge->queue(HomeDotCall("unplotDot", *d, at));
        }
        driversHomes->setEnabled(true);
        return;
    }

    // Drivers are found again by number after each look-up, which lets events run.
    std::vector<int> numbers;
    for (const auto &d : dlHandler->driverList())
        numbers.push_back(d->drNumber);
    const int count = int(numbers.size());
    TFStatus status(this);
    status.Label1->setText(QStringLiteral("Plotting driver %1 of %2").arg(1).arg(count));
    status.ProgressBar1->setRange(0, count);
    status.ProgressBar1->setValue(0);
    status.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (__global_usa) {
        SetMySuburbList(0, true);
        SortSuburbs(0, 1);
    }
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        status.Label1->setText(failed ? QStringLiteral("Plotting driver %1 of %2, Failed %3").arg(i + 1).arg(count).arg(failed)
                                      : QStringLiteral("Plotting driver %1 of %2").arg(i + 1).arg(count));
        status.ProgressBar1->setValue(i + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const TdriverDetails *d = GetDriverDetails(numbers[i]);
        if (!d || !d->visible || !IsOnMyChannel(d->drNumber))
            continue;
        // Throughout this loop a latitude of 0 means not found yet, which is also what a missing
        // entry gives. The sources are tried in order: the remembered home, the zip code with the
        // US option, the driver's comment, then the address look-up.
        QPointF at = homes.value(d->drNumber);
        bool skip = false;
        if (at.x() == 0 && __global_usa) {
            const TSuburb *zip = GetSuburbByZipCode(0, d->drpcode.trimmed());
            if (!zip) {
                ++failed;
                continue;
            }
            at = QPointF(zip->slat, zip->slong);
        }
        // Both marks are required; a position in the comment spares the driver the address
        // look-up.
        if (at.x() == 0 && d->drComment.contains(QLatin1String("LAT:")) && d->drComment.contains(QLatin1String("LONG:"))) {
            double lat = 0, lon = 0;
            HomeFromComment(d->drComment, lat, lon);
            at = QPointF(lat, lon);
        }
        // The full address goes first and the one without a postcode second. Both strings are made
        // before the first look-up, so fetching the driver again inside the loop does not disturb
        // them.
        for (const QString &address : {d->GetDriverAddress(), d->GetDriverAddressNoPostcode()}) {
            if (at.x() != 0 || skip)
                break;
            const std::optional<QPointF> found = LookupAddress(address);
            d = GetDriverDetails(numbers[i]);
            // No result at all, or a driver gone from the list meanwhile, drops the driver without
            // counting a failure. A result with latitude 0 lets the second address be tried, and
            // counts as a failure if that gives 0 too.
            if (!found || !d)
                skip = true;
            else
                at = *found;
        }
        if (skip)
            continue;
        if (at.x() == 0) {
            ++failed;
            addressErrors.insert(d->drNumber);
            continue;
        }
        // Kept for unplotting, for PageLoaded to draw again on a new page and for the next time
        // the box is ticked.
        homes.insert(d->drNumber, at);
        bridge->queue(HomeDotCall("plotDot", *d, at));
        plottedHomes.insert(d->drNumber);
    }
    if (failed)
        showFailedAddresses->show();
    driversHomes->setEnabled(true);
}

void ShowMap()
{
    if (!FMapMain) {
        // A window of its own, closed with the main window.
        FMapMain = new TFMapMain(FZELDespatch);
        // Set before the window is shown, because showing it starts Timer1, which acts on the
        // pending numbers.
        FMapMain->pendingDriver = FMapMain->pendingJobNo = FMapMain->pendingJobDate = 0;
        FMapMain->currentTool = 0;
        FMapMain->vcUpdated = QDateTime();
    }
    platform::ShowKeptWindow(FMapMain);
    FMapMain->raise();
    FMapMain->activateWindow();
}

// Each hook tests FMapMain when it is called, not when it is installed, so they can be set once
// and keep working as map windows come and go. Without a map the plotting hooks do nothing,
// ShowAllDrivers answers false and MapWindow gives null.
void InstallMapHooks()
{
    ListCacheHooks &h = listCacheHooks();
    h.MapOpen = [] { return !FMapMain.isNull(); };
    h.PlotJob = [](const TListJob &job) {
        if (FMapMain)
            FMapMain->PlotJob(job);
    };
    h.UnPlotJob = [](const TListJob &job, bool unplotstops) {
        if (FMapMain)
            FMapMain->UnPlotJob(job, unplotstops);
    };
    h.ShowAllDrivers = [] { return FMapMain && FMapMain->ShowAllDriversChecked(); };
    h.SetDriverLocation = [](int drno, double lat, double lng, const QString &, const QDateTime &updated, bool) {
        if (FMapMain)
            FMapMain->SetDriverLocation(drno, lat, lng, updated);
    };
    h.DeleteDriver = [](int drno) {
        if (FMapMain)
            FMapMain->DeleteDriver(drno);
    };
    TMainWindowHooks &m = mainWindowHooks();
    m.MapWindow = []() -> QWidget * { return FMapMain.data(); };
    m.ShowMap = ShowMap;
}
