/*
 * Lets the user tick channels, order service areas and vehicle types and set three flags per area,
 * then hands the result over for storing. RunChannelSelect drives it: FormShow loads the globals,
 * exec runs the window, and Store follows on acceptance. Order and flag edits are made in the
 * areas and vehicles lists, from which the list widgets are refilled, while channel ticks live in
 * the list items alone. Ticking a channel that needs a password opens a second modal dialog;
 * m_filling silences that path while ticks are loaded, cleared or taken back.
 */
#include "settings/Screens/TFChannelSelect.h"

#include "board/TFZELDespatch.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/SettingsFiles.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "settings/PreferenceListRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int WideWidth = 582;
constexpr int NarrowWidth = 464;

QPushButton *SelectButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// Type numbers count from 1 and the table from 0, so type 1 reads entry 0. With 3 vehicles, 0, 4
// or a negative type gives the fallback text instead of reading outside the table.
QString VehicleName(int type)
{
    if (type <= 0 || type > __global_vehicles.size())
        return QStringLiteral("Unknown Vehicle Type");
    return __global_vehicles[type - 1].name;
}

}

TFChannelSelect::TFChannelSelect(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Channel Selection"));
    auto *root = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;

    auto *chan = new QVBoxLayout;
    chan->addWidget(new QLabel(QStringLiteral("Available Channels"), this));
    channelList = new QListWidget(this);
    chan->addWidget(channelList, 1);
    auto *all = SelectButton(QStringLiteral("Select All"), this);
    auto *none = SelectButton(QStringLiteral("Unselect All"), this);
    auto *selRow = new QHBoxLayout;
    selRow->addWidget(all);
    selRow->addWidget(none);
    chan->addLayout(selRow);
    columns->addLayout(chan, 1);

    auto *area = new QVBoxLayout;
    area->addWidget(new QLabel(QStringLiteral("Service Area Order"), this));
    areaList = new QListWidget(this);
    area->addWidget(areaList, 1);
    auto *areaMoves = new QHBoxLayout;
    auto *areaUp = SelectButton(QStringLiteral("Move Up"), this);
    auto *areaDown = SelectButton(QStringLiteral("Move Down"), this);
    areaMoves->addWidget(areaUp);
    areaMoves->addWidget(areaDown);
    area->addLayout(areaMoves);
    columns->addLayout(area, 1);

    auto *veh = new QVBoxLayout;
    veh->addWidget(new QLabel(QStringLiteral("Vehicle Order"), this));
    vehicleList = new QListWidget(this);
    veh->addWidget(vehicleList, 1);
    auto *vehMoves = new QHBoxLayout;
    auto *vehUp = SelectButton(QStringLiteral("Move Up"), this);
    auto *vehDown = SelectButton(QStringLiteral("Move Down"), this);
    vehMoves->addWidget(vehUp);
    vehMoves->addWidget(vehDown);
    veh->addLayout(vehMoves);
    columns->addLayout(veh, 1);

    selectedAreaColumn = new QWidget(this);
    auto *flags = new QVBoxLayout(selectedAreaColumn);
    flags->setContentsMargins(0, 0, 0, 0);
    flags->addWidget(new QLabel(QStringLiteral("Selected Area"), selectedAreaColumn));
    colourSuburbs = new QCheckBox(QStringLiteral("Colour Suburbs"), selectedAreaColumn);
    sortByZone = new QCheckBox(QStringLiteral("Sort By Zone"), selectedAreaColumn);
    showAddress = new QCheckBox(QStringLiteral("Show Address"), selectedAreaColumn);
    for (QCheckBox *c : {colourSuburbs, sortByZone, showAddress})
        flags->addWidget(c);
    flags->addStretch();
    columns->addWidget(selectedAreaColumn);
    root->addLayout(columns, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *ok = SelectButton(QStringLiteral("&Ok"), this);
    platform::NameFinishingButton(ok);
    auto *cancel = SelectButton(QStringLiteral("&Cancel"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    root->addLayout(bottom);

    connect(all, &QPushButton::clicked, this, &TFChannelSelect::SelectAll);
    connect(none, &QPushButton::clicked, this, &TFChannelSelect::UnselectAll);
    connect(areaUp, &QPushButton::clicked, this, [this] { MoveArea(-1); });
    connect(areaDown, &QPushButton::clicked, this, [this] { MoveArea(1); });
    connect(vehUp, &QPushButton::clicked, this, [this] { MoveVehicle(-1); });
    connect(vehDown, &QPushButton::clicked, this, [this] { MoveVehicle(1); });
    connect(areaList, &QListWidget::currentRowChanged, this, &TFChannelSelect::AreaSelected);
    // These boxes report clicked, which setChecked does not fire, so AreaSelected can load them
    // without AreaFlagClicked writing half-loaded flags back.
    for (QCheckBox *c : {colourSuburbs, sortByZone, showAddress})
        connect(c, &QCheckBox::clicked, this, &TFChannelSelect::AreaFlagClicked);
    // A click on a check box reaches both slots: the item changes first, which fires itemChanged,
    // and itemClicked follows. m_justTicked carries the item from the first to the second, so the
    // password is not asked twice.
    connect(channelList, &QListWidget::itemChanged, this, &TFChannelSelect::ChannelChanged);
    connect(channelList, &QListWidget::itemClicked, this, &TFChannelSelect::ChannelClicked);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFChannelSelect::FormShow()
{
    // With zone colouring and sorting off the flag boxes are hidden, but the flags are still
    // loaded below and pass through Store unchanged.
    const bool wide = PrefZoneColouringAndSorting;
    selectedAreaColumn->setVisible(wide);
    resize(wide ? WideWidth : NarrowWidth, 420);

    // One entry more than there are vehicle types: 3 vehicles give 0, 1, 2 and 3, where 0 is shown
    // as unknown.
    vehicles.clear();
    for (int k = 0; k <= __global_vehicles.size(); ++k)
        vehicles.append(k);
    areas.clear();
    // Index 0 is skipped, and reading stops at the first empty name, so an area stored after a gap
    // is not listed.
    for (int n = 1; n < int(__global_servareas.size()) && n <= 100; ++n) {
        if (__global_servareas[size_t(n)].isEmpty())
            break;
        Area a;
        a.name = __global_servareas[size_t(n)];
        // num counts from 0 although the tables are read from 1: the area at index 5 gets num 4.
        // The stored order is matched against this number.
        a.order.num = n - 1;
        // The console keeps the three flags by service-area number.
        a.order.colourSuburb = __global_colourareas[size_t(n)];
        a.order.sortByZone = __global_sortareas[size_t(n)];
        a.order.showAddr = __global_showaddr[size_t(n)];
        areas.append(a);
    }
    // The stored orders: the entry shown at each position moves there. An
    // entry already placed stays, so an order naming one twice keeps the rest.
    for (int k = 0; k < areas.size() && k < int(__global_servarea_order.size()); ++k)
        for (int l = k; l < areas.size(); ++l)
            if (areas[l].order.num == __global_servarea_order[size_t(k)]) {
                // With areas 0, 1, 2 and a stored order 2, 0, 1, the first pass moves 2 to the
                // front and the later passes find their entry in place. A number found nowhere
                // from k onwards leaves position k as it is.
                areas.move(l, k);
                break;
            }
    for (int k = 0; k < vehicles.size() && k < int(__global_vehicle_order.size()); ++k)
        for (int l = k; l < vehicles.size(); ++l)
            if (vehicles[l] == __global_vehicle_order[size_t(k)]) {
                vehicles.move(l, k);
                break;
            }
    FillAreas(-1);
    FillVehicles(-1);

    // Changing an item already in the list fires itemChanged; without this guard, protected
    // channels that are on would ask for their password while the list is being filled.
    m_filling = true;
    channelList->clear();
    for (int p = 0; p < PrefChannels.size(); ++p) {
        auto *item = new QListWidgetItem(PrefChannels[p].name, channelList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool on = p < int(__global_channels.size()) && __global_channels[size_t(p)];
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    // FillAreas blocks the list's signals, so the boxes have to be matched to the empty selection
    // by hand.
    AreaSelected();
}

void TFChannelSelect::FillAreas(int select)
{
    const QSignalBlocker quiet(areaList);
    areaList->clear();
    for (const Area &a : std::as_const(areas))
        areaList->addItem(a.name);
    areaList->setCurrentRow(select);
}

void TFChannelSelect::FillVehicles(int select)
{
    vehicleList->clear();
    for (int type : std::as_const(vehicles))
        vehicleList->addItem(VehicleName(type));
    vehicleList->setCurrentRow(select);
}

// With no row selected the boxes take the values of a default TAreaOrder and are disabled, so no
// flag can be clicked without an area to hold it.
void TFChannelSelect::AreaSelected()
{
    const int i = areaList->currentRow();
    const bool any = i >= 0 && i < areas.size();
    const TAreaOrder none;
    const TAreaOrder &o = any ? areas[i].order : none;
    colourSuburbs->setChecked(o.colourSuburb);
    sortByZone->setChecked(o.sortByZone);
    showAddress->setChecked(o.showAddr);
    for (QCheckBox *c : {colourSuburbs, sortByZone, showAddress})
        c->setEnabled(any);
}

void TFChannelSelect::AreaFlagClicked()
{
    const int i = areaList->currentRow();
    if (i < 0 || i >= areas.size())
        return;
    areas[i].order.colourSuburb = colourSuburbs->isChecked();
    areas[i].order.sortByZone = sortByZone->isChecked();
    areas[i].order.showAddr = showAddress->isChecked();
}

// delta is -1 for up and 1 for down. i is tested as well as to: with nothing selected i is -1, and
// a move down would give to 0, which looks like a valid row.
void TFChannelSelect::MoveArea(int delta)
{
    const int i = areaList->currentRow();
    const int to = i + delta;
    if (i < 0 || to < 0 || to >= areas.size())
        return;
    areas.move(i, to);
    // The moved area stays selected, so the flag boxes already show the right values although no
    // selection signal is sent.
    FillAreas(to);
    areaList->setFocus();
}

void TFChannelSelect::MoveVehicle(int delta)
{
    const int i = vehicleList->currentRow();
    const int to = i + delta;
    if (i < 0 || to < 0 || to >= vehicles.size())
        return;
    vehicles.move(i, to);
    FillVehicles(to);
}

void TFChannelSelect::ChannelChanged(QListWidgetItem *item)
{
    if (m_filling || item->checkState() != Qt::Checked)
        return;
    m_justTicked = item;
    const int p = channelList->row(item);
    if (p < 0 || p >= PrefChannels.size())
        return;
    if (!ValidChannelSelectPasswd(item->text(), PrefChannels[p])) {
        // Taking the tick back fires itemChanged again from inside this call; m_filling ends that
        // nested call at once.
        m_filling = true;
        item->setCheckState(Qt::Unchecked);
        m_filling = false;
    }
}

void TFChannelSelect::ChannelClicked(QListWidgetItem *item)
{
    // A click that ticked the entry has asked already; a click on an entry
    // that stays ticked asks again.
    if (item == m_justTicked) {
        m_justTicked = nullptr;
        return;
    }
    // Reached when the click did not set the tick, for instance on the text of a ticked channel.
    // Going through ChannelChanged means that a cancelled password unticks it.
    if (item->checkState() == Qt::Checked) {
        m_justTicked = nullptr;
        ChannelChanged(item);
        // ChannelChanged has set m_justTicked again, but this click is already dealt with; a
        // leftover would swallow the next one on the same item.
        m_justTicked = nullptr;
    }
}

void TFChannelSelect::SelectAll()
{
    // A protected channel still needs its password: "Select All" is no way round it.
    for (int p = 0; p < channelList->count(); ++p) {
        QListWidgetItem *item = channelList->item(p);
        if (item->checkState() == Qt::Checked)
            continue;
        // ChannelChanged runs before this call returns, so protected channels ask one after
        // another. A refused one ends up unticked and the loop goes on.
        item->setCheckState(Qt::Checked);
    }
    // No itemClicked follows a tick set from code, so the mark must not wait for one.
    m_justTicked = nullptr;
}

void TFChannelSelect::UnselectAll()
{
    m_filling = true;
    for (int p = 0; p < channelList->count(); ++p)
        channelList->item(p)->setCheckState(Qt::Unchecked);
    m_filling = false;
}

void TFChannelSelect::Store()
{
    TChannelSelection sel;
    // Row p is channel p of PrefChannels, because FormShow adds one row per channel in that order.
    for (int p = 0; p < channelList->count(); ++p)
        sel.ticked.append(channelList->item(p)->checkState() == Qt::Checked);
    for (const Area &a : std::as_const(areas))
        sel.areas.append(a.order);
    sel.vehicles = vehicles;
    StoreChannelSelection(sel);
    if (FZELDespatch) {
        FZELDespatch->RefreshFrames();
        FZELDespatch->RefreshAvailableDrivers(FZELDespatch->lastDriverCount);
    }
}

TFChannelSelectPasswd::TFChannelSelectPasswd(const QString &name, const QString &password, QWidget *parent)
    : QDialog(parent), m_password(password)
{
    setWindowTitle(QStringLiteral("Password Required"));
    auto *v = new QVBoxLayout(this);
    channelName = new QLabel(name, this);
    QFont f = channelName->font();
    f.setBold(true);
    channelName->setFont(f);
    v->addWidget(channelName);
    entry = new QLineEdit(this);
    entry->setEchoMode(QLineEdit::Password);
    v->addWidget(entry);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    platform::NameFinishingButton(ok);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFChannelSelectPasswd::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    entry->clear();
    entry->setFocus();
}

// accept is reached on a match alone. There is no limit on tries; Cancel is the way out without
// the password.
void TFChannelSelectPasswd::OkClick()
{
    if (listrules::ChannelPasswordMatches(entry->text(), m_password)) {
        accept();
        return;
    }
    platform::Dialogs::error(QStringLiteral("Invalid password for this channel"));
    entry->clear();
    entry->setFocus();
}

// Blocks until the password dialog closes; cancelling or closing it counts as a refusal.
bool ValidChannelSelectPasswd(const QString &channelName, const TRadioChannel &channel)
{
    if (!listrules::ChannelNeedsPassword(channel))
        return true;
    TFChannelSelectPasswd window(channelName, channel.passwd);
    return window.exec() == QDialog::Accepted;
}

// FormShow has to come before exec, and Store after it, since Store reads the lists FormShow
// fills. Cancelling drops the edits, which until then exist in the window alone.
bool RunChannelSelect()
{
    QWidget *parent = FZELDespatch ? static_cast<QWidget *>(FZELDespatch) : QApplication::activeWindow();
    TFChannelSelect window(parent);
    window.FormShow();
    if (window.exec() != QDialog::Accepted)
        return false;
    window.Store();
    return true;
}
