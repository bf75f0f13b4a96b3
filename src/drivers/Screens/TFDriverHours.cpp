/*
 * Keeps a window of drivers' working hours up to date and lets the despatcher filter and sort it.
 * Showing the window reads the ticked vehicle types from the registry, then runs the recount,
 * which gathers the drivers from dlHandler, has hoursboard::BuildRows turn them into rows and
 * hands these to the model. The timer, the sort box and the vehicle menu all lead back into that
 * recount, while the two hour limits just repaint. The menu, the registry and the recount share
 * selectedVehicle, whose positions follow __global_vehicles. A click on a row passes its driver
 * number on to the despatch window or the driver services.
 */
#include "drivers/Screens/TFDriverHours.h"

#include "board/DriverServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/GridView.h"
#include "board/grid/RowChoice.h"
#include "drivers/Screens/HoursBoardModel.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/ReferenceData.h"
#include "platform/DialogOwner.h"
#include "platform/StateReset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TFDriverHours> FDriverHours;

namespace {

// Deleting a null pointer does nothing, so this may run when no board was ever opened.
void resetDriverHours()
{
    delete FDriverHours.data();
    FDriverHours = nullptr;
}

// The registration happens as this constant is initialised at program start; its value carries no
// further meaning.
const bool driverHoursResetRegistered = platform::addStateReset(platform::StateLayer::Board, resetDriverHours);

platform::Registry hoursKey()
{
    return DespatchUserKey().subKey(QStringLiteral("driverHours"));
}

// The range goes in before the value, because a spin box clamps each value it is given to the
// range it has at that moment.
QSpinBox *hoursBox(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(1, 24);
    box->setValue(value);
    return box;
}

}

TFDriverHours::TFDriverHours(QWidget *parent) : QWidget(parent, Qt::Window)
{
    Q_UNUSED(driverHoursResetRegistered);
    setWindowTitle(QStringLiteral("Driver Hours"));
    // One flag per position in __global_vehicles, all off until the registry is read.
    // ToggleVehicle lengthens the vector when a type lies beyond it.
    selectedVehicle.assign(1001, false);

    MaxHours = hoursBox(10, this);
    WarnHours = hoursBox(7, this);
    SortOrder = new QComboBox(this);
    SortOrder->addItems({QStringLiteral("Driver Number"), QStringLiteral("Driver Name"), QStringLiteral("Hours Worked")});
    VehicleFilter = new QPushButton(QStringLiteral("Vehicle Filter"), this);
    VehicleMenu = new QMenu(this);

    // The cells get functions, not numbers, so they read the limits as they stand at each call.
    // That is why a changed limit needs a repaint and no recount.
    m_cells = std::make_unique<HoursBoardCells>([this] { return MaxHours->value(); },
                                                [this] { return WarnHours->value(); });
    model = new HoursBoardModel(m_cells.get(), this);
    grid = new QTableView(this);
    SetGridModel(grid, model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #A6CAF0; color: white; padding-left: 4px; "
                       "border-top: 1px solid white; border-left: 1px solid white; "
                       "border-right: 1px solid palette(dark); border-bottom: 1px solid palette(dark); }"));
    QPalette cream = grid->palette();
    cream.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xF0));
    grid->setPalette(cream);
    // Widths can be set just for columns that exist, so this has to follow SetGridModel.
    for (int c = 0; c < hoursboard::ColumnCount; ++c)
        grid->setColumnWidth(c, hoursboard::ColumnWidth(c));

    timer = new QTimer(this);
    timer->setInterval(60000);

    // Connected after the box was filled: adding the first items already changes the current index
    // and would start a recount in the middle of the constructor.
    connect(SortOrder, &QComboBox::currentIndexChanged, this, [this] { RecalcDriverHours(); });
    connect(MaxHours, &QSpinBox::valueChanged, model, &HoursBoardModel::repaint);
    connect(WarnHours, &QSpinBox::valueChanged, model, &HoursBoardModel::repaint);
    connect(timer, &QTimer::timeout, this, &TFDriverHours::RecalcDriverHours);
    connect(VehicleFilter, &QPushButton::clicked, this, [this] {
        RebuildVehicleMenu();
        VehicleMenu->popup(VehicleFilter->mapToGlobal(QPoint(10, VehicleFilter->height())));
    });
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex &i) { RowClicked(i.row()); });
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { RowDoubleClicked(i.row()); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Hours :"), this));
    bar->addWidget(MaxHours);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("Warn Hours :"), this));
    bar->addWidget(WarnHours);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("Sort By :"), this));
    bar->addWidget(SortOrder);
    bar->addSpacing(8);
    bar->addWidget(VehicleFilter);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);
    resize(820, 460);
}

TFDriverHours::~TFDriverHours()
{
    // The grid still asks the cells while it closes, and the cells go first.
    grid->setModel(nullptr);
}

// The box's index is used directly as the enum value, so the order of the texts in the constructor
// must match the enum. An index of -1, no choice, becomes 0.
hoursboard::SortOrder TFDriverHours::sortOrder() const
{
    return hoursboard::SortOrder(qBound(0, SortOrder->currentIndex(), 2));
}

const std::vector<TDriverHours> &TFDriverHours::drivers() const
{
    return model->hours();
}

void TFDriverHours::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened again (not given back by the window system): a fresh board.
    if (!event->spontaneous())
        RowChoice::forgetRowsOf(this);
    FormShow();
}

void TFDriverHours::readVehicleFlags()
{
    const platform::Registry key = hoursKey();
    hoursboard::ApplyStoredVehicles(
        __global_vehicles,
        [&key](const QString &code) -> std::optional<bool> {
            // A code with no stored value gives nullopt, not false, so a type that was never
            // ticked or unticked can be told from one stored as off.
            if (!key.valueExists(code))
                return std::nullopt;
            return key.readBool(code);
        },
        selectedVehicle);
}

void TFDriverHours::FormShow()
{
    readVehicleFlags();
    // Until this is set, a recount leaves the timer stopped; from here on each recount starts it
    // again.
    m_timerOn = true;
    RecalcDriverHours();
}

// The timer is stopped first and started again at the end, so the next minute counts from the end
// of this recount, whatever set it off.
void TFDriverHours::RecalcDriverHours()
{
    timer->stop();
    std::vector<const TdriverDetails *> list;
    if (dlHandler)
        for (const auto &d : dlHandler->driverList())
            list.push_back(d.get());
    // The choice is remembered by driver number, since the new rows may come in another order:
    // driver 57 in row 3 may be found in row 5 afterwards. 0 stands for no choice.
    const int selected = grid->currentIndex().isValid() ? model->hours()[size_t(grid->currentIndex().row())].drno : 0;
    // A driver number outside 0 to MaxDriverNumber gets an empty start time instead of an index
    // past driverCounterStart. Without a despatch window each driver counts as visible.
    model->setHours(hoursboard::BuildRows(
        list,
        [](int drno) { return drno >= 0 && drno <= MaxDriverNumber ? driverCounterStart[size_t(drno)] : QDateTime(); },
        __global_vehicles, selectedVehicle,
        [](int drno) { return !FZELDespatch || FZELDespatch->DriverVisible(drno); }, sortOrder()));
    // The despatcher's row stays chosen across the recount.
    for (size_t i = 0; i < model->hours().size(); ++i)
        if (selected && model->hours()[i].drno == selected)
            grid->setCurrentIndex(model->index(int(i), 0));
    if (m_timerOn)
        timer->start();
}

void TFDriverHours::RebuildVehicleMenu()
{
    VehicleMenu->clear();
    // The loop stops one short of the end: with four types, entries 0 to 2 are offered. The index
    // handed to ToggleVehicle is therefore the one in __global_vehicles.
    for (int i = 0; i + 1 < __global_vehicles.size(); ++i) {
        QAction *a = VehicleMenu->addAction(__global_vehicles[i].code);
        a->setCheckable(true);
        a->setChecked(i < int(selectedVehicle.size()) && selectedVehicle[size_t(i)]);
        connect(a, &QAction::triggered, this, [this, i] { ToggleVehicle(i); });
    }
}

// The limits are checked again because the vehicle list may have changed since the menu was built.
// Index 1001 with the first 1001 flags lengthens the vector to 1002 before it is switched. The new
// state is stored under the type's code, where readVehicleFlags looks at the next showing.
void TFDriverHours::ToggleVehicle(int i)
{
    if (i < 0 || i + 1 >= __global_vehicles.size())
        return;
    if (size_t(i) >= selectedVehicle.size())
        selectedVehicle.resize(size_t(i) + 1, false);
    selectedVehicle[size_t(i)] = !selectedVehicle[size_t(i)];
    platform::Registry key = hoursKey();
    key.writeBool(__global_vehicles[i].code, selectedVehicle[size_t(i)]);
    RecalcDriverHours();
}

void TFDriverHours::RowClicked(int row)
{
    if (row >= 0 && row < int(model->hours().size()) && FZELDespatch)
        FZELDespatch->SelectDriver(model->hours()[size_t(row)].drno);
}

void TFDriverHours::RowDoubleClicked(int row)
{
    if (row >= 0 && row < int(model->hours().size()) && driverServices().ShowDriverDetails)
        driverServices().ShowDriverDetails(model->hours()[size_t(row)].drno);
}

void ShowDriverHoursGraph()
{
    // A window of its own, which the dialog owners' watch leaves alone: it
    // is given the window it is opened from here.
    if (!FDriverHours)
        FDriverHours = new TFDriverHours(platform::OpeningWindow());
    // A board that exists already may be hidden or lie behind other windows, so it is shown,
    // raised and activated in each case.
    platform::ShowKeptWindow(FDriverHours);
    FDriverHours->raise();
    FDriverHours->activateWindow();
}
