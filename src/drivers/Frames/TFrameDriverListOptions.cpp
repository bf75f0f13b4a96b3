// The driver list's options panel: its controls, their stored values and
// what a change of each does.
#include "drivers/Frames/TFrameDriverList.h"

#include "board/TFZELDespatch.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The narrowest the options open to, however narrow the panel.
constexpr int OptionsMinimumWidth = 120;

// The colours "Selected Dr:" offers, as 0x00BBGGRR.
const std::pair<const char *, int> kSelectedColours[] = {
    {"Cream", 0xF0FBFF},  {"Black", 0x000000},  {"Maroon", 0x000080},      {"Green", 0x008000},
    {"Olive", 0x008080},  {"Navy", 0x800000},   {"Purple", 0x800080},      {"Teal", 0x808000},
    {"Gray", 0x808080},   {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},         {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF}, {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF},     {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},  {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Medium Gray", 0xA4A0A0},
};

// The low byte is red and the third is blue, the reverse of QColor's argument order. Sky Blue,
// 0xF0CAA6, gives red 0xA6, green 0xCA and blue 0xF0.
QIcon Swatch(int bgr)
{
    QPixmap p(12, 12);
    p.fill(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    return QIcon(p);
}

// Selects the entry holding this value, adding a "Custom" one for a colour the list does not
// offer. An earlier custom entry is removed first, so there is at most one, and it is last: index
// 20, after the twenty named colours.
void SelectColour(QComboBox *box, int value)
{
    int i = box->findData(value);
    if (i < 0) {
        const int custom = box->findText(QStringLiteral("Custom"));
        if (custom >= 0)
            box->removeItem(custom);
        box->addItem(Swatch(value), QStringLiteral("Custom"), value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

}

// Creates the controls with their defaults and connects nothing; connectOptions does that. The
// panel passed in must be a QScrollArea, since it is cast without a check.
void TFrameDriverList::buildOptions(QWidget *panel)
{
    static_cast<QScrollArea *>(panel)->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *v = new QVBoxLayout(optionsBody(panel));
    v->setContentsMargins(4, 2, 4, 2);
    auto *heading = new QLabel(QStringLiteral("Display Options"), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    v->addWidget(heading);
    // Takes the member pointer by reference, so one call both creates the box and stores it in its
    // field. The layout it is added to decides which widget ends up as its parent.
    const auto check = [&](QCheckBox *&box, const char *caption, QLayout *into) {
        box = new QCheckBox(QString::fromLatin1(caption), panel);
        into->addWidget(box);
    };
    check(LoggedOnDriversOnly, "Logged on Drivers Only", v);
    check(LMDCheckBox2, "Show Vacant / Holding Cars", v);
    check(LMDCheckBox3, "Vacant Cars At Bottom", v);
    check(OnlyMyVacantCars, "Only my Vacant Cars", v);
    check(VacantIgnoreAdvanced, "Ignore Advanced Jobs", v);
    VacantIgnoreAdvanced->setToolTip(
        QStringLiteral("If a driver has a job booked for pickup in more than 30 minutes time the driver will show as vacant."));

    // The order in which the tabs are added is part of the contract: connectOptions casts the tab
    // index straight to driverlist::View, and applyOptions uses the stored view as a tab index.
    // Grouped must stay 0, Detailed 1 and List 2.
    PageControl1 = new QTabWidget(panel);
    auto *grouped = new QWidget(PageControl1);
    auto *g = new QVBoxLayout(grouped);
    auto *fontRow = new QFormLayout;
    FontSize = new QSpinBox(grouped);
    FontSize->setRange(5, 15);
    FontSize->setValue(8);
    fontRow->addRow(QStringLiteral("Font Size:"), FontSize);
    g->addLayout(fontRow);
    check(HideVehicleGroup, "Hide Vehicle Groups", g);
    check(ShowName, "Show Name", g);
    check(ShowPreallocJobs, "Show Prealloc Jobs", g);
    check(LMDCheckBox1, "Show Dr Names as a hint", g);
    check(groupedShowSuburb, "Show Suburb", g);
    auto *sub = new QVBoxLayout;
    sub->setContentsMargins(16, 0, 0, 0);
    check(groupedShowGPSSuburb, "Show GPS Suburb", sub);
    check(groupedShowDestinationSuburb, "Show Destination Sub", sub);
    check(groupedShowDestinationState, "Show Destination State", sub);
    // The three indented boxes were created under the options panel; joining their layout to this
    // one moves them onto the Grouped page.
    g->addLayout(sub);
    g->addStretch(1);
    PageControl1->addTab(grouped, QStringLiteral("Grouped"));

    auto *detailed = new QWidget(PageControl1);
    auto *d = new QVBoxLayout(detailed);
    auto *colourRow = new QFormLayout;
    CLDSelected = new QComboBox(detailed);
    // The colour travels as the item's data, which is what options() reads back and SelectColour
    // searches for, so the names can change without touching stored settings.
    for (const auto &[name, value] : kSelectedColours)
        CLDSelected->addItem(Swatch(value), QString::fromLatin1(name), value);
    colourRow->addRow(QStringLiteral("Selected Dr:"), CLDSelected);
    d->addLayout(colourRow);
    check(ShowGPSSuburb, "Show GPS Suburb", d);
    check(VacantDriversFirst, "Vacant Drivers First", d);
    d->addStretch(1);
    PageControl1->addTab(detailed, QStringLiteral("Detailed"));

    auto *list = new QWidget(PageControl1);
    auto *l = new QFormLayout(list);
    detailFontSize = new QSpinBox(list);
    detailFontSize->setRange(3, 15);
    detailFontSize->setValue(9);
    detailRowHeight = new QSpinBox(list);
    detailRowHeight->setRange(5, 50);
    detailRowHeight->setValue(19);
    DriverListOrder = new QComboBox(list);
    DriverListOrder->addItems({QStringLiteral("Driver Number"), QStringLiteral("Jobs"), QStringLiteral("Earnings"),
                               QStringLiteral("Jobs Reverse Order"), QStringLiteral("Earnings Reverse Order")});
    l->addRow(QStringLiteral("Font Size:"), detailFontSize);
    l->addRow(QStringLiteral("Row Spacing:"), detailRowHeight);
    l->addRow(QStringLiteral("Sort By:"), DriverListOrder);
    PageControl1->addTab(list, QStringLiteral("List"));
    v->addWidget(PageControl1);
    v->addStretch(1);
    // They refine "Show Suburb", which starts unticked, so they start disabled; its toggled
    // handler enables them.
    for (QCheckBox *b : {groupedShowGPSSuburb, groupedShowDestinationSuburb, groupedShowDestinationState})
        b->setEnabled(false);
}

// Ties each control to the least work its change needs: a rebuild of the drivers, a status
// refresh, a repaint or a reload of the vacant cars. Most handlers do nothing costly while
// m_applying is set, so that applying a whole set of options does not set off one rebuild per
// control.
void TFrameDriverList::connectOptions()
{
    const auto rebuildOn = [this](QCheckBox *b) {
        // A rebuild also needs the panel to be running; before that a tick only changes the box,
        // and the next rebuild reads it.
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!m_applying && running)
                RefreshDrivers();
        });
    };
    for (QCheckBox *b : {LoggedOnDriversOnly, ShowName, HideVehicleGroup, groupedShowGPSSuburb,
                         groupedShowDestinationSuburb, groupedShowDestinationState, VacantDriversFirst, ShowGPSSuburb,
                         LMDCheckBox1})
        rebuildOn(b);
    // The enabling stands outside the guard, because it must also follow a stored value that
    // applyOptions sets.
    connect(groupedShowSuburb, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *b : {groupedShowGPSSuburb, groupedShowDestinationSuburb, groupedShowDestinationState})
            b->setEnabled(on);
        if (!m_applying && running)
            RefreshDrivers();
    });
    connect(FontSize, &QSpinBox::valueChanged, this, [this] {
        if (!m_applying && running)
            RefreshDrivers();
    });
    connect(DriverListOrder, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_applying && running)
            RefreshDrivers();
    });
    // The font is set even while options are being applied, since applyOptions relies on this
    // handler to pass the stored size on to the list view. The row height below works the same
    // way.
    connect(detailFontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QFont f = DriverList->font();
        f.setPointSize(size);
        DriverList->setFont(f);
        if (!m_applying && running)
            RefreshDrivers();
    });
    connect(detailRowHeight, &QSpinBox::valueChanged, this, [this](int h) {
        DriverList->verticalHeader()->setDefaultSectionSize(h);
        if (!m_applying && running)
            RefreshDrivers();
    });
    // This changes what is shown of each driver, not which drivers are shown, so the status is
    // renewed without a rebuild.
    connect(ShowPreallocJobs, &QCheckBox::toggled, this, [this] {
        if (!m_applying)
            RefreshDriverStatusInfo();
    });
    // The colour is used only in painting, so a repaint is enough, and it is not held back while
    // options are applied.
    connect(CLDSelected, &QComboBox::currentIndexChanged, this, [this] { repaintViews(); });
    // The view follows the tab in every case; only the rebuild is held back by the guard.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        setView(driverlist::View(tab));
        // The views sort differently.
        if (!m_applying && running)
            RefreshDrivers();
    });
    // Shared by both vacant-car boxes. The onlyMine flag is brought up to date before the load, so
    // that the load works with the new choice, and it is kept in step even when no load follows.
    const auto vacantDay = [this] {
        vacant.onlyMine = OnlyMyVacantCars->isChecked();
        if (!m_applying && running)
            VacantCarLoadDate(chosenVacantDate());
    };
    connect(OnlyMyVacantCars, &QCheckBox::toggled, this, vacantDay);
    connect(VacantIgnoreAdvanced, &QCheckBox::toggled, this, vacantDay);
    connect(LMDCheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_applying)
            ShowVacantCars(on);
    });
    connect(LMDCheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_applying)
            VacantCarsAtBottom(on);
    });
    // The handlers above run only when a value changes, so the defaults set in buildOptions have
    // to be passed to the list view once by hand.
    DriverList->verticalHeader()->setDefaultSectionSize(detailRowHeight->value());
    QFont f = DriverList->font();
    f.setPointSize(detailFontSize->value());
    DriverList->setFont(f);
}

// Gathers the controls, the panel's present size and the vacant cars' kept size into one record,
// for saveSettings to store and for loadSettings to start from. An option added here needs its
// counterpart in applyOptions, or it is read but never put back.
DriverListOptions TFrameDriverList::options() const
{
    DriverListOptions o;
    o.selectedColour = CLDSelected->currentData().toInt();
    o.width = width();
    o.height = height();
    o.vacantCars = LMDCheckBox2->isChecked();
    o.detailFontSize = detailFontSize->value();
    o.detailRowHeight = detailRowHeight->value();
    o.showHints = LMDCheckBox1->isChecked();
    o.loggedOnOnly = LoggedOnDriversOnly->isChecked();
    o.showPrealloc = ShowPreallocJobs->isChecked();
    o.groupedShowSuburb = groupedShowSuburb->isChecked();
    o.groupedShowGPSSuburb = groupedShowGPSSuburb->isChecked();
    o.groupedShowDestinationSuburb = groupedShowDestinationSuburb->isChecked();
    o.groupedShowDestinationState = groupedShowDestinationState->isChecked();
    o.showName = ShowName->isChecked();
    o.hideVehicle = HideVehicleGroup->isChecked();
    o.onlyMyVacant = OnlyMyVacantCars->isChecked();
    o.vacantIgnoreAdvanced = VacantIgnoreAdvanced->isChecked();
    o.view = int(view());
    o.showGPSSuburb = ShowGPSSuburb->isChecked();
    o.vacantDriversFirst = VacantDriversFirst->isChecked();
    o.vacantCarsBottom = LMDCheckBox3->isChecked();
    o.vcWidth = vcWidth;
    o.vcHeight = vcHeight;
    o.fontSize = FontSize->value();
    return o;
}

// Puts a whole record into the controls without a rebuild for each. It does not rebuild the
// drivers itself, so a caller that needs the set to follow must see to that.
void TFrameDriverList::applyOptions(const DriverListOptions &o)
{
    // Must be set before the first control is touched and cleared after the last, as the handlers
    // test it while the setters run.
    m_applying = true;
    SelectColour(CLDSelected, o.selectedColour);
    // Both sizes must be positive; loadSettings passes -1 for each so that the panel keeps its
    // size unless the stored settings supply one.
    if (o.width > 0 && o.height > 0)
        resize(o.width, o.height);
    LMDCheckBox1->setChecked(o.showHints);
    LoggedOnDriversOnly->setChecked(o.loggedOnOnly);
    ShowPreallocJobs->setChecked(o.showPrealloc);
    groupedShowSuburb->setChecked(o.groupedShowSuburb);
    groupedShowGPSSuburb->setChecked(o.groupedShowGPSSuburb);
    groupedShowDestinationSuburb->setChecked(o.groupedShowDestinationSuburb);
    groupedShowDestinationState->setChecked(o.groupedShowDestinationState);
    ShowName->setChecked(o.showName);
    HideVehicleGroup->setChecked(o.hideVehicle);
    OnlyMyVacantCars->setChecked(o.onlyMyVacant);
    vacant.onlyMine = o.onlyMyVacant;
    VacantIgnoreAdvanced->setChecked(o.vacantIgnoreAdvanced);
    ShowGPSSuburb->setChecked(o.showGPSSuburb);
    VacantDriversFirst->setChecked(o.vacantDriversFirst);
    detailFontSize->setValue(o.detailFontSize);
    detailRowHeight->setValue(o.detailRowHeight);
    FontSize->setValue(o.fontSize);
    // Set before the two vacant-car calls at the end, so that those already find the stored sizes.
    vcWidth = o.vcWidth;
    vcHeight = o.vcHeight;
    LMDCheckBox3->setChecked(o.vacantCarsBottom);
    LMDCheckBox2->setChecked(o.vacantCars);
    PageControl1->setCurrentIndex(o.view);
    // Setting the tab emits nothing when that tab is already current, so the view is also set
    // directly.
    setView(driverlist::View(o.view));
    m_applying = false;
    // The two boxes' handlers were held back by m_applying, so position and visibility are applied
    // here, once each and whether or not the boxes changed.
    VacantCarsAtBottom(o.vacantCarsBottom);
    ShowVacantCars(o.vacantCars);
}

// Starts from what the controls show now and lets the stored values be loaded over it. A panel off
// the main screen reads its settings under a key of its own.
void TFrameDriverList::loadSettings()
{
    DriverListOptions o = options();
    o.width = o.height = -1;
    o.vcWidth = vcWidth;
    o.vcHeight = vcHeight;
    o.load(settingsKey(onMainScreen() ? QStringLiteral("frmDriverList") : QStringLiteral("Child.frmDriverList")));
    applyOptions(o);
}

void TFrameDriverList::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmDriverList"));
    options().save(reg);
}

// Opens or closes the options beside the drivers. The width is worked out afresh at each click, as
// the panel may have been resized or the driver selection opened since.
void TFrameDriverList::SpeedButton2Click()
{
    const QPointer<TFrameDriverList> self(this);
    // A panel narrower than its drivers and its options together opens them
    // as wide as it has room for, keeping a strip of the drivers in view;
    // the options then scroll rather than run off the panel's edge.
    constexpr int DriversStrip = 60;
    const int drivers = std::max({DriversStrip, VacantSplitter->minimumSize().width(),
                                  VacantSplitter->minimumSizeHint().width()});
    // With the selection closed and 60 kept for the drivers, a panel 400 wide has room for 340, so
    // the options open to their default 220. At 200 wide they get 140, and at 150 the minimum of
    // 120 applies although only 90 is left.
    const int room = std::max(OptionsMinimumWidth, width() - DriversPanel->width() - drivers);
    const bool closed = slideOptionsPanel(OptionsPanel, std::min(optionsPanelWidth, room));
    // The panel may have been destroyed by the time the slide returns, so the button is not
    // touched before this test.
    if (!self)
        return;
    SpeedButton2->setChecked(!closed);
    // The vacant cars were opened from the options, in the narrower area.
    if (closed)
        placeVacantPanel();
}
