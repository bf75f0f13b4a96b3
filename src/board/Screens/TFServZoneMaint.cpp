/*
 * Edits the site's zones in memory and writes them back on Save. All changes go through data, a
 * ZoneSuburbs, and the two grids show its lists through models that hold pointers into it, so each
 * change to data has to be followed by telling the models. The current row of zoneList is the
 * index into data.zones and decides which zone the suburb grid, the notice field and the buttons
 * work on. Load must run before the window is shown.
 */
#include "board/Screens/TFServZoneMaint.h"

#include "board/Screens/SuburbGrids.h"
#include "board/Screens/SuburbListModel.h"
#include "board/Screens/TFServAreaNames.h"
#include "link/FigureFields.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

TFServZoneMaint::TFServZoneMaint(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zone Definitions"));
    auto *root = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Service Area Zones"), this));
    zoneList = new QListWidget(this);
    left->addWidget(zoneList, 1);
    auto *buttons = new QGridLayout;
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    platform::NameFinishingButton(btnSave);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto *add = new QPushButton(QStringLiteral("&Add"), this);
    auto *modify = new QPushButton(QStringLiteral("&Modify"), this);
    auto *remove = new QPushButton(QStringLiteral("&Delete"), this);
    int n = 0;
    for (QPushButton *b : {btnSave, cancel, add, modify, remove}) {
        b->setAutoDefault(false);
        // Two buttons to a row: the fifth, n = 4, lands in row 2, column 0.
        buttons->addWidget(b, n / 2, n % 2);
        ++n;
    }
    left->addLayout(buttons);
    root->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Suburbs In This Zone"), this));
    // This model gets no list here; ShowZone points it at the suburbs of whichever zone is
    // selected.
    zoneModel = new SuburbListModel(this);
    zoneGrid = suburbgrid::Make(zoneModel, this, 200);
    zoneGrid->setObjectName(QStringLiteral("zoneGrid"));
    right->addWidget(zoneGrid, 1);
    auto *adv = new QHBoxLayout;
    adv->addWidget(new QLabel(QStringLiteral("Advance Notice (in Minutes) :"), this));
    advNotice = new QLineEdit(this);
    adv->addWidget(advNotice);
    adv->addStretch();
    right->addLayout(adv);
    right->addWidget(new QLabel(QStringLiteral("Available Suburbs"), this));
    availableModel = new SuburbListModel(this);
    // The pointer stays the same for the life of the window, so changes to data.available need
    // only listChanged, not another setList.
    availableModel->setList(&data.available);
    availableGrid = suburbgrid::Make(availableModel, this, 200);
    availableGrid->setObjectName(QStringLiteral("availableGrid"));
    availableGrid->horizontalHeader()->setSectionsClickable(true);
    right->addWidget(availableGrid, 1);
    root->addLayout(right, 2);
    resize(720, 560);

    connect(btnSave, &QPushButton::clicked, this, &TFServZoneMaint::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFServZoneMaint::AddClick);
    connect(modify, &QPushButton::clicked, this, &TFServZoneMaint::ModifyClick);
    connect(remove, &QPushButton::clicked, this, &TFServZoneMaint::DeleteClick);
    connect(zoneList, &QListWidget::currentRowChanged, this, &TFServZoneMaint::ZoneSelected);
    // The clicked index is not passed on: the slot works from the grid's current row, which lets
    // Enter share it.
    connect(availableGrid, &QTableView::doubleClicked, this, &TFServZoneMaint::AvailableChosen);
    connect(zoneGrid, &QTableView::doubleClicked, this, &TFServZoneMaint::ZoneSuburbChosen);
    connect(availableGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFServZoneMaint::AvailableHeadingClicked);
    connect(advNotice, &QLineEdit::editingFinished, this, &TFServZoneMaint::AdvanceNoticeLeft);
    // Both grids report their key presses to eventFilter, where Enter does the same as a
    // double-click.
    availableGrid->installEventFilter(this);
    zoneGrid->installEventFilter(this);
}

bool TFServZoneMaint::eventFilter(QObject *watched, QEvent *event)
{
    // EnterMoves gets each grid with its own action; a true result means the event was used up and
    // must not reach the dialog.
    if (suburbgrid::EnterMoves(
            watched, event, availableGrid, [this] { AvailableChosen(); }, zoneGrid, [this] { ZoneSuburbChosen(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFServZoneMaint::Load()
{
    QList<TZoneDefinition> definitions;
    loaded = LoadZoneDefinitions(definitions);
    data.Load(suburbNames(0), definitions);
    availableModel->listChanged();
    FillZones();
    zoneList->setCurrentRow(-1);
    // Setting row -1 when no row was current changes nothing and raises no signal, so the empty
    // state is shown by a direct call.
    ShowZone(-1);
    advNotice->clear();
}

int TFServZoneMaint::SelectedZone() const
{
    const int i = zoneList->currentRow();
    // The range is checked against data.zones and not the list widget, as callers use the result
    // to index data.zones.
    return i >= 0 && i < data.zones.size() ? i : -1;
}

void TFServZoneMaint::FillZones()
{
    // Clearing and refilling would otherwise call ZoneSelected with half a list. No row is current
    // afterwards, so callers select one and see to it that the zone is shown.
    const QSignalBlocker quiet(zoneList);
    zoneList->clear();
    for (const TZoneEntry &z : std::as_const(data.zones))
        zoneList->addItem(z.name);
}

void TFServZoneMaint::ShowZone(int zone)
{
    // The model keeps a pointer into data.zones, which holds only while that list neither grows
    // nor shrinks. AddClick and DeleteClick therefore take the list away first.
    zoneModel->setList(zone >= 0 ? &data.zones[zone].suburbs : nullptr);
    if (zone >= 0)
        ShowFigureIn(advNotice, qint64(data.zones[zone].advNotice));
    else
        advNotice->clear();
}

void TFServZoneMaint::ZoneSelected()
{
    ShowZone(SelectedZone());
}

void TFServZoneMaint::RefreshAvailable(int selectRow)
{
    // The model has to know its new rows before one of them can be selected.
    availableModel->listChanged();
    suburbgrid::SelectRow(availableGrid, selectRow);
}

void TFServZoneMaint::AvailableChosen()
{
    const int zone = SelectedZone();
    if (zone < 0 || data.available.isEmpty())
        return;
    const int from = availableGrid->currentIndex().row();
    // The move is made in data first; a suburb row of -1, when nothing is current, is refused
    // there and the grids stay as they are.
    const int row = data.MoveToZone(zone, from);
    if (row < 0)
        return;
    // The available grid keeps its row, now holding the next suburb, so several can be moved in
    // turn. Taking row 4 of 5 leaves 4 suburbs and selects min(4, 3) = 3; an emptied list gives
    // -1.
    suburbgrid::ShowMove(zoneModel, zoneGrid, row, availableModel, availableGrid,
                         std::min(from, int(data.available.size()) - 1));
}

void TFServZoneMaint::ZoneSuburbChosen()
{
    const int zone = SelectedZone();
    if (zone < 0)
        return;
    const int row = data.MoveToAvailable(zone, zoneGrid->currentIndex().row());
    if (row < 0)
        return;
    // Here the available grid gets the row where the suburb landed, which depends on the order in
    // force, while the zone grid gets -1.
    suburbgrid::ShowMove(zoneModel, zoneGrid, -1, availableModel, availableGrid, row);
}

void TFServZoneMaint::AvailableHeadingClicked(int column)
{
    // Any column other than 1 brings back the key order. The rows have changed places, so
    // selection starts again at the top.
    data.SetPostcodeOrder(column == 1);
    RefreshAvailable(0);
}

void TFServZoneMaint::AdvanceNoticeLeft()
{
    // Runs on Enter or when the field loses focus; without a selected zone there is nowhere to
    // keep the figure and the text is ignored.
    const int zone = SelectedZone();
    if (zone < 0)
        return;
    // Minutes that are no whole figure are refused in words, never made a 0.
    FigureRule rule(QStringLiteral("Advance Notice"));
    // The notice is stored as an int, so the rule stops at its largest value, 2147483647, and the
    // cast from qint64 below cannot overflow. A refused text leaves the stored minutes unchanged.
    rule.maximum = Currency::fromUnits(std::numeric_limits<int>::max());
    qint64 minutes = 0;
    if (TakeFieldWhole(advNotice, rule, minutes))
        data.zones[zone].advNotice = int(minutes);
}

void TFServZoneMaint::AddClick()
{
    QString name;
    if (!GetZoneName(name, QStringLiteral("Zone Name to Add")))
        return;
    // The zone list may move its entries as it grows: the grid lets go of the shown one first.
    zoneModel->setList(nullptr);
    const int zone = data.AddZone(name);
    FillZones();
    // FillZones left no row current, so this is a real change: its signal runs ZoneSelected, which
    // gives the zone model a list again.
    zoneList->setCurrentRow(zone);
    // Comes after the selection, since ShowZone has just written the new zone's 0 minutes there;
    // the stored notice stays 0.
    advNotice->clear();
}

void TFServZoneMaint::ModifyClick()
{
    const int zone = SelectedZone();
    if (zone < 0)
        return;
    QString name = data.zones[zone].name;
    if (!GetZoneName(name, QStringLiteral("Modify Zone Name")))
        return;
    data.zones[zone].name = name;
    // Only the one item is rewritten. The zone keeps its place, so the selection and the pointer
    // held by zoneModel stay valid.
    zoneList->item(zone)->setText(name);
}

void TFServZoneMaint::DeleteClick()
{
    const int zone = SelectedZone();
    if (zone < 0)
        return;
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to delete this zone?")))
        return;
    // Removing a zone shifts those behind it, so the model drops its pointer before data changes.
    zoneModel->setList(nullptr);
    data.DeleteZone(zone);
    // The zone's suburbs have just gone back into the available list.
    availableModel->listChanged();
    FillZones();
    // The zone that moves up into the gap is shown next: after deleting 1 of 4, index 1 is the
    // former 2. After deleting the last one nothing is selected.
    const int shown = zone < data.zones.size() ? zone : -1;
    {
        // With the signal held back, ShowZone below runs exactly once, also when shown is -1 and
        // the row does not change.
        const QSignalBlocker quiet(zoneList);
        zoneList->setCurrentRow(shown);
    }
    ShowZone(shown);
}

void TFServZoneMaint::SaveClick()
{
    // An unread file saved from what this window could build would wipe the site's zones.
    if (SaveReadServerFile(loaded, QStringLiteral("zonenames.xml"),
                           [&](QString *error) { return SaveZoneDefinitions(data.Definitions(), error); }))
        accept();
}

bool RunServZoneMaint()
{
    // The edits live in the window's own data, so Cancel drops them together with the window.
    TFServZoneMaint window;
    window.Load();
    return window.exec() == QDialog::Accepted;
}
