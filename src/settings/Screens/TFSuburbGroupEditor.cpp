/*
 * Edits named groups of suburbs: the groups on the left, the suburbs of the selected group in the
 * middle and the ungrouped ones on the right. Edits go to data in memory, and the two grid models
 * are given pointers into it. Handlers that add, delete or move a group therefore detach
 * groupModel, change data, refill the list and show a group again, in that order. The base class
 * does the saving through WriteFile, followed by the subclass's AfterSave. Zones and ranks share
 * all of this and differ in their Texts and in what AfterSave reloads.
 */
#include "settings/Screens/TFSuburbGroupEditor.h"

#include "board/Screens/SuburbGrids.h"
#include "board/Screens/SuburbListModel.h"
#include "board/Screens/TFServAreaNames.h"
#include "link/ReferenceData.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "settings/Screens/ColourBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel *GroupHeading(const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

const TFSuburbGroupEditor::Texts ZoneTexts{"Zone Definitions",
                                           "Coloured Zones",
                                           "Suburbs In This Zone",
                                           "Zone Name to Add",
                                           "Modify Zone Name",
                                           "Are you sure you want to delete this zone?",
                                           "zonecolours.xml",
                                           true};
const TFSuburbGroupEditor::Texts RankTexts{"Rank Maintenance",
                                           "Rank",
                                           "Suburbs In This Rank",
                                           "Rank Name to Add",
                                           "Modify Rank Name",
                                           "Are you sure you want to delete this rank?",
                                           "ranks.xml",
                                           false};

}

// Reads no file: that waits for Open, which calls the virtual ReadFiles on the finished object.
TFSuburbGroupEditor::TFSuburbGroupEditor(const Texts &texts, QWidget *parent)
    : TServerFileEditor(parent), m_texts(texts)
{
    setWindowTitle(QString::fromLatin1(texts.caption));
    auto *root = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(GroupHeading(texts.groupHeading, this));
    auto *listRow = new QHBoxLayout;
    groupList = new QListWidget(this);
    listRow->addWidget(groupList, 1);
    auto *side = new QVBoxLayout;
    auto button = [this](const char *text) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        // Auto-default buttons in a dialog react to Enter; switching that off leaves the key to
        // the grids.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button("&Add");
    QPushButton *modify = button("&Modify");
    QPushButton *remove = button("&Delete");
    for (QPushButton *b : {add, modify, remove})
        side->addWidget(b);
    side->addStretch();
    listRow->addLayout(side);
    left->addLayout(listRow, 1);
    auto *moves = new QHBoxLayout;
    QPushButton *up = button("Move Up");
    QPushButton *down = button("Move Down");
    moves->addWidget(up);
    moves->addWidget(down);
    left->addLayout(moves);
    auto *bottom = new QHBoxLayout;
    btnSave = button("&Save");
    platform::NameFinishingButton(btnSave);
    QPushButton *cancel = button("&Cancel");
    bottom->addWidget(btnSave);
    bottom->addWidget(cancel);
    left->addLayout(bottom);
    root->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    middle->addWidget(GroupHeading(texts.suburbHeading, this));
    groupModel = new SuburbListModel(this);
    groupGrid = suburbgrid::Make(groupModel, this, 163, 18);
    // Named, as the table of forms gives its Enter (moving the suburb across).
    groupGrid->setObjectName(QStringLiteral("groupGrid"));
    middle->addWidget(groupGrid, 1);
    // For ranks both colour boxes stay null, which ShowGroup tests before using them.
    if (texts.colours) {
        auto *colours = new QGridLayout;
        fontColour = new ColourBox(this);
        backColour = new ColourBox(this);
        colours->addWidget(new QLabel(QStringLiteral("Suburb Font Colour :"), this), 0, 0);
        colours->addWidget(fontColour, 0, 1);
        colours->addWidget(new QLabel(QStringLiteral("Background Colour :"), this), 1, 0);
        colours->addWidget(backColour, 1, 1);
        middle->addLayout(colours);
        connect(fontColour, &ColourBox::colourChosen, this, &TFSuburbGroupEditor::FontColourChosen);
        connect(backColour, &ColourBox::colourChosen, this, &TFSuburbGroupEditor::BackColourChosen);
    }
    root->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(GroupHeading("Available Suburbs", this));
    availableModel = new SuburbListModel(this);
    // The address of data.available stays the same for the window's life, so it is set once and
    // listChanged announces new contents. groupModel is pointed at a different list for each group
    // shown.
    availableModel->setList(&data.available);
    availableGrid = suburbgrid::Make(availableModel, this, 163, 18);
    availableGrid->setObjectName(QStringLiteral("availableGrid"));
    // The header emits sectionClicked only when its sections are clickable, and the choice of
    // order depends on that signal.
    availableGrid->horizontalHeader()->setSectionsClickable(true);
    right->addWidget(availableGrid, 1);
    root->addLayout(right, 1);
    resize(855, 512);

    connect(btnSave, &QPushButton::clicked, this, &TServerFileEditor::SaveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFSuburbGroupEditor::AddClick);
    connect(modify, &QPushButton::clicked, this, &TFSuburbGroupEditor::ModifyClick);
    connect(remove, &QPushButton::clicked, this, &TFSuburbGroupEditor::DeleteClick);
    connect(up, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveClick(1); });
    connect(groupList, &QListWidget::currentRowChanged, this, &TFSuburbGroupEditor::GroupSelected);
    connect(availableGrid, &QTableView::doubleClicked, this, &TFSuburbGroupEditor::AvailableChosen);
    connect(groupGrid, &QTableView::doubleClicked, this, &TFSuburbGroupEditor::GroupSuburbChosen);
    connect(availableGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFSuburbGroupEditor::AvailableHeadingClicked);
    availableGrid->installEventFilter(this);
    groupGrid->installEventFilter(this);
}

bool TFSuburbGroupEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a grid does the same as a double-click there. A true answer ends the event before
    // the grid handles it.
    if (suburbgrid::EnterMoves(
            watched, event, availableGrid, [this] { AvailableChosen(); }, groupGrid, [this] { GroupSuburbChosen(); }))
        return true;
    return TServerFileEditor::eventFilter(watched, event);
}

QString TFSuburbGroupEditor::FileName() const
{
    return QString::fromLatin1(m_texts.file);
}

void TFSuburbGroupEditor::ReadFiles(QStringList &unread)
{
    QList<TSuburbGroup> groups;
    if (!LoadSuburbGroupFile(FileName(), groups)) {
        // Cleared so that nothing from a failed read reaches data; the editor then starts without
        // groups.
        groups.clear();
        unread << FileName();
    }
    // The model may point into a group that Load is about to replace, so it lets go first.
    groupModel->setList(nullptr);
    data.Load(suburbNames(0), groups);
    availableModel->listChanged();
    // No group is selected at first, so the middle grid is empty and suburbs cannot be moved until
    // the user picks one.
    FillGroups(-1);
    ShowGroup(-1);
}

bool TFSuburbGroupEditor::WriteFile(QString *error)
{
    if (SaveSuburbGroupFile(FileName(), data.FileGroups()))
        return true;
    *error = QStringLiteral("the server did not confirm the save");
    return false;
}

// Returns -1 unless the current row is a valid index into data.groups, so callers need only test
// for a negative number before using it.
int TFSuburbGroupEditor::SelectedGroup() const
{
    const int i = groupList->currentRow();
    return i >= 0 && i < data.groups.size() ? i : -1;
}

// Rebuilds the list with its signals blocked, because clearing and refilling would otherwise run
// GroupSelected on passing rows. The selection is then not announced either, so the caller has to
// call ShowGroup afterwards.
void TFSuburbGroupEditor::FillGroups(int select)
{
    const QSignalBlocker quiet(groupList);
    groupList->clear();
    for (const SuburbGroup &g : std::as_const(data.groups))
        groupList->addItem(g.name);
    groupList->setCurrentRow(select);
}

// A negative group empties the middle grid and sets the colour boxes to ColourNone. Otherwise the
// model gets the address of the group's own list, which holds only while data.groups keeps its
// size and order.
void TFSuburbGroupEditor::ShowGroup(int group)
{
    groupModel->setList(group >= 0 ? &data.groups[group].suburbs : nullptr);
    if (!fontColour)
        return;
    fontColour->setColour(group >= 0 ? data.groups[group].colour : ColourNone);
    backColour->setColour(group >= 0 ? data.groups[group].bcolour : ColourNone);
}

void TFSuburbGroupEditor::GroupSelected()
{
    ShowGroup(SelectedGroup());
}

void TFSuburbGroupEditor::AvailableChosen()
{
    const int group = SelectedGroup();
    if (group < 0 || data.available.isEmpty())
        return;
    // Read before the move, as the suburb's old row is needed afterwards to place the selection.
    const int from = availableGrid->currentIndex().row();
    const int row = data.MoveToGroup(group, from);
    if (row < 0)
        return;
    // Selects the suburb in the group and, on the available side, the row that took its place. If
    // row 4 was the last of 5, four suburbs are left and min(4, 3) gives row 3; after the only
    // suburb, min(0, -1) gives -1, no row.
    suburbgrid::ShowMove(groupModel, groupGrid, row, availableModel, availableGrid,
                         std::min(from, int(data.available.size()) - 1));
}

void TFSuburbGroupEditor::GroupSuburbChosen()
{
    const int group = SelectedGroup();
    if (group < 0)
        return;
    const int row = data.MoveToAvailable(group, groupGrid->currentIndex().row());
    if (row < 0)
        return;
    // Here the selection follows the suburb to its new row in the available grid, while the group
    // grid gets -1.
    suburbgrid::ShowMove(groupModel, groupGrid, -1, availableModel, availableGrid, row);
}

void TFSuburbGroupEditor::AvailableHeadingClicked(int column)
{
    data.SetPostcodeOrder(column == 1);
    availableModel->listChanged();
    // After reordering, the old row number would stand for another suburb, so the selection
    // returns to the top.
    suburbgrid::SelectRow(availableGrid, 0);
}

void TFSuburbGroupEditor::AddClick()
{
    QString name;
    // The prompt comes before anything is detached, so giving up leaves the shown group as it is.
    if (!GetZoneName(name, QString::fromLatin1(m_texts.addPrompt)))
        return;
    // The group list may move its entries as it grows: the grid lets go of the shown one first.
    groupModel->setList(nullptr);
    const int group = data.AddGroup(name);
    FillGroups(group);
    ShowGroup(group);
}

void TFSuburbGroupEditor::ModifyClick()
{
    const int group = SelectedGroup();
    if (group < 0)
        return;
    QString name = data.groups[group].name;
    if (!GetZoneName(name, QString::fromLatin1(m_texts.modifyPrompt)))
        return;
    // Renaming changes neither the size nor the order of data.groups, so groupModel can keep its
    // pointer and one list entry is updated in place.
    data.groups[group].name = name;
    groupList->item(group)->setText(name);
}

void TFSuburbGroupEditor::DeleteClick()
{
    const int group = SelectedGroup();
    if (group < 0)
        return;
    if (!platform::Dialogs::destructiveQuestion(QString::fromLatin1(m_texts.deleteQuestion)))
        return;
    // The model is showing the very list that is about to be deleted.
    groupModel->setList(nullptr);
    data.DeleteGroup(group);
    // Suburbs of the deleted group belong to no group any more, so the available grid has to be
    // refreshed too.
    availableModel->listChanged();
    // Shows the group that slid into the gap: of three groups, deleting index 1 shows the new
    // index 1, while deleting index 2 leaves two, so 2 is out of range and nothing is selected.
    const int shown = group < data.groups.size() ? group : -1;
    FillGroups(shown);
    ShowGroup(shown);
}

void TFSuburbGroupEditor::MoveClick(int delta)
{
    const int group = SelectedGroup();
    if (group < 0)
        return;
    groupModel->setList(nullptr);
    // Keeps the moved group selected: index 2 with delta -1 becomes 1. If MoveGroup declines, the
    // index stays, but ShowGroup must still run because the model was detached above.
    const int now = data.MoveGroup(group, delta) ? group + delta : group;
    FillGroups(now);
    ShowGroup(now);
}

void TFSuburbGroupEditor::FontColourChosen(int colour)
{
    // With no group selected, the chosen colour is dropped. Otherwise it changes only data and
    // reaches the server with the next save.
    const int group = SelectedGroup();
    if (group >= 0)
        data.groups[group].colour = colour;
}

void TFSuburbGroupEditor::BackColourChosen(int colour)
{
    const int group = SelectedGroup();
    if (group >= 0)
        data.groups[group].bcolour = colour;
}

TFZoneColourDef::TFZoneColourDef(QWidget *parent)
    : TFSuburbGroupEditor(ZoneTexts, parent)
{
}

void TFZoneColourDef::AfterSave()
{
    // Runs before the window closes, so the zone colours are renewed by the time
    // RunServZoneColourMaint returns true.
    InitZoneColours();
}

TFRankMaint::TFRankMaint(QWidget *parent)
    : TFSuburbGroupEditor(RankTexts, parent)
{
}

void TFRankMaint::AfterSave()
{
    LoadRanks();
}

bool RunServZoneColourMaint()
{
    TFZoneColourDef window;
    // A failed read does not keep the window from being shown; the base class remembers it for the
    // save.
    window.Open();
    return window.exec() == QDialog::Accepted;
}

bool RunRankMaint()
{
    TFRankMaint window;
    window.Open();
    return window.exec() == QDialog::Accepted;
}
