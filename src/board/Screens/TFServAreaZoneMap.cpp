/*
 * Lets the user give each ordered pair of zones a service area and saves the whole map. Load fills
 * map and lays the pairs out as grid rows, and a row's number doubles as the pair's index into
 * map.area. A selection change puts the pair into the edit; Enter there writes the area back to
 * map and to the grid, then steps to the next row. OkClick writes map out, so Load has to run
 * before the window is shown.
 */
#include "board/Screens/TFServAreaZoneMap.h"

#include "link/FieldRules.h"
#include "platform/DefaultButton.h"
#include "platform/EnterKey.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The site's service areas are numbered 1 to 100.
constexpr int kLargestServiceArea = 100;

QString AreaText(int area)
{
    // Zero stands for no area and shows as blank, in the grid and in the edit alike.
    return area > 0 ? QString::number(area) : QString();
}

}

TFServAreaZoneMap::TFServAreaZoneMap(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zone Map"));
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available Suburbs"), this));
    grid = new QTableWidget(this);
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({QStringLiteral("From Zone"), QStringLiteral("To Zone"), QStringLiteral("Area")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    left->addWidget(grid, 1);
    root->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Service Area Number :"), this));
    areaEdit = new QLineEdit(this);
    areaEdit->setObjectName(QStringLiteral("areaEdit"));
    areaEdit->installEventFilter(this);
    right->addWidget(areaEdit);
    pairLabel = new QLabel(this);
    right->addWidget(pairLabel);
    right->addWidget(new QLabel(QStringLiteral("Available Areas"), this));
    areas = new QListWidget(this);
    right->addWidget(areas, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    platform::NameFinishingButton(ok);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton *b : {ok, cancel}) {
        // In a dialog an auto-default button is pressed by Enter, which here belongs to the area
        // edit.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    root->addLayout(right, 1);
    resize(640, 480);

    connect(ok, &QPushButton::clicked, this, &TFServAreaZoneMap::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &TFServAreaZoneMap::RowSelected);
}

void TFServAreaZoneMap::Load()
{
    bool mapRead = false;
    // Both answers are needed: loaded is what later lets OkClick write, so a map that was not read
    // must leave it false.
    loaded = LoadZoneAreaMap(map, &mapRead) && mapRead;
    QList<TServAreaName> names;
    // Without the names the areas are the site's own numbers, up to 100.
    areasListed = LoadServAreaNames(names) ? int(names.size()) : kLargestServiceArea;
    areas->clear();
    for (int i = 0; i < names.size(); ++i)
        areas->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(names[i].name));

    const int n = int(map.zones.size());
    // Filling the grid and setting the first cell would otherwise raise RowSelected midway; the
    // pair is shown once, by the ShowArea call at the end.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(n * n);
    for (int f = 0; f < n; ++f)
        for (int t = 0; t < n; ++t) {
            // Rows run through all To zones of one From zone before the next. With 3 zones, from 1
            // to 2 is row 1 * 3 + 2 = 5.
            const int row = f * n + t;
            grid->setItem(row, 0, new QTableWidgetItem(map.zones[f]));
            grid->setItem(row, 1, new QTableWidgetItem(map.zones[t]));
            grid->setItem(row, 2, new QTableWidgetItem(AreaText(map.at(f, t))));
        }
    if (n > 0) {
        grid->setCurrentCell(0, 0);
        grid->scrollToTop();
    }
    ShowArea(SelectedPair());
}

int TFServAreaZoneMap::SelectedPair() const
{
    const int row = grid->currentRow();
    // The row is checked against map.area because callers index that list with it directly; -1
    // means no pair.
    return row >= 0 && row < map.area.size() ? row : -1;
}

void TFServAreaZoneMap::ShowArea(int pair)
{
    if (pair < 0) {
        areaEdit->clear();
        pairLabel->clear();
        return;
    }
    // The reverse of the row numbering in Load: with 3 zones, pair 5 gives From 5 / 3 = 1 and To 5
    // % 3 = 2. A row exists only when there is a zone, so n is not 0 here.
    const int n = int(map.zones.size());
    areaEdit->setText(AreaText(map.area[pair]));
    pairLabel->setText(map.zones[pair / n] + QStringLiteral(" -> ") + map.zones[pair % n]);
}

void TFServAreaZoneMap::RowSelected()
{
    ShowArea(SelectedPair());
}

bool TFServAreaZoneMap::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the key press here, so the dialog does not act on Enter as well.
    if (watched == areaEdit && IsEnterPress(event)) {
        AreaEntered();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFServAreaZoneMap::AreaEntered()
{
    // A number that is no area of the list is said, not beeped at.
    const ZoneMapArea read = ReadZoneMapArea(areaEdit->text(), areasListed);
    if (RefuseIn(areaEdit, read.error))
        return;
    // The area is read only after the error was ruled out by the return above.
    const int area = *read.area;
    const int pair = SelectedPair();
    if (pair >= 0) {
        map.area[pair] = area;
        grid->item(pair, 2)->setText(AreaText(area));
        // The move raises RowSelected, which loads the next pair's area into the edit. On the last
        // pair the selection stays where it is.
        if (pair + 1 < map.area.size())
            grid->setCurrentCell(pair + 1, grid->currentColumn());
    }
    // This comes after the move, because the new text set by ShowArea would drop the selection;
    // the next number can then be typed straight over the old one.
    areaEdit->setFocus();
    areaEdit->selectAll();
}

// Writes what is in map, so a number typed but not yet taken with Enter is not part of it. When
// the save does not succeed the window stays open with its edits.
void TFServAreaZoneMap::OkClick()
{
    // A map saved over one that was not read would lose every pair's area.
    if (SaveReadServerFile(loaded, QStringLiteral("areazonemap.xml"),
                           [&](QString *error) { return SaveZoneAreaMap(map, error); }))
        accept();
}

void RunServAreaZoneMap()
{
    TFServAreaZoneMap window;
    window.Load();
    window.exec();
}
