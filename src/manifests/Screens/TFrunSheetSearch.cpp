/*
 * Lists the run sheets fetched from the server in a modal dialog and hands the chosen one back to
 * the caller. The constructor builds the grid and fetches the list at once, the Load button copies
 * the current row's run sheet into selectedRunSheet, and CreaterunSheetSearch returns that copy.
 * An empty result means the dialog was closed another way or no row was current.
 */
#include "manifests/Screens/TFrunSheetSearch.h"

#include "board/FormEscape.h"
#include "board/grid/GridView.h"
#include "manifests/RunSheetRequests.h"
#include "manifests/Screens/RunSheetGrids.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrunSheetSearch *FrunSheetSearch = nullptr;

TFrunSheetSearch::TFrunSheetSearch(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Run Sheet Search"));
    formescape::EscapeAlwaysCloses(this);
    auto *layout = new QVBoxLayout(this);
    auto *search = new QGroupBox(QStringLiteral("Search"), this);
    auto *searchLayout = new QGridLayout(search);
    searchName = new QLineEdit(search);
    searchDriver = new QLineEdit(search);
    unassigned = new QCheckBox(QStringLiteral("Unassigned"), search);
    auto *btnSearch = new QPushButton(QStringLiteral("Search"), search);
    searchLayout->addWidget(new QLabel(QStringLiteral("Run sheet name :"), search), 0, 0);
    searchLayout->addWidget(searchName, 0, 1);
    searchLayout->addWidget(new QLabel(QStringLiteral("Driver :"), search), 1, 0);
    searchLayout->addWidget(searchDriver, 1, 1);
    searchLayout->addWidget(unassigned, 2, 1);
    searchLayout->addWidget(btnSearch, 2, 2);
    auto *create = new QGroupBox(QStringLiteral("New Runsheet"), this);
    auto *createLayout = new QGridLayout(create);
    newName = new QLineEdit(create);
    newCustomer = new QLineEdit(create);
    createLayout->addWidget(new QLabel(QStringLiteral("Run sheet name :"), create), 0, 0);
    createLayout->addWidget(newName, 0, 1);
    createLayout->addWidget(new QLabel(QStringLiteral("Customer :"), create), 1, 0);
    createLayout->addWidget(newCustomer, 1, 1);
    createLayout->addWidget(new QLabel(QStringLiteral("Date :"), create), 2, 0);
    createLayout->addWidget(new QPushButton(QStringLiteral("Create"), create), 2, 2);
    auto *top = new QHBoxLayout;
    top->addWidget(search);
    top->addWidget(create);
    layout->addLayout(top);

    m_cells = new RunSheetListCells;
    // A row's key is its index in RSList. The range test gives null for an index the present list
    // does not reach.
    m_model = new RunSheetListModel(m_cells, [this](const int &i) {
        return i >= 0 && i < int(RSList.size()) ? &RSList[size_t(i)] : nullptr;
    }, this);
    m_model->setColumns(RunSheetListColumns());
    rsSGrid = MakeGridView(this, m_model, QColor());
    rsSGrid->verticalHeader()->setDefaultSectionSize(24);
    for (int c = 0; c < int(RunSheetListColumns().size()); ++c)
        rsSGrid->setColumnWidth(c, 104);
    rsSGrid->setMinimumSize(540, 220);
    layout->addWidget(rsSGrid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnLoad = new QPushButton(QStringLiteral("Load"), this);
    platform::NameFinishingButton(btnLoad);
    buttons->addWidget(btnLoad);
    layout->addLayout(buttons);
    // The run sheet is copied because RSList goes with the dialog. With no current row the dialog
    // still closes, and the result stays empty.
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const QModelIndex current = rsSGrid->currentIndex();
        const TRunSheet *rs = current.isValid() ? m_model->itemAt(current.row()) : nullptr;
        if (rs)
            selectedRunSheet = *rs;
        accept();
    });
    // Comes last because it fills the model and selects a row in the grid, so both have to exist.
    load();
}

TFrunSheetSearch::~TFrunSheetSearch()
{
    // The model uses the cells and is a child of the dialog. Left to the dialog's own clean-up it
    // would outlive them, so it is deleted first.
    delete m_model;
    m_model = nullptr;
    delete m_cells;
}

// A failed request leaves RSList empty, so after the message the grid has no rows. As the
// constructor calls this, that message appears before the dialog itself.
void TFrunSheetSearch::load()
{
    RSList.clear();
    if (auto list = RunSheetRequests::ListRunSheets())
        RSList = std::move(*list);
    else
        platform::Dialogs::error(QStringLiteral("Failed to load runsheets"));
    std::vector<RunSheetListRow> rows;
    for (int i = 0; i < int(RSList.size()); ++i) {
        RunSheetListRow r;
        r.key = i;
        rows.push_back(r);
    }
    m_model->setRows(std::move(rows), {});
    // Selecting the first row also makes it current, so Load pressed straight away returns the
    // first run sheet.
    if (!RSList.empty())
        rsSGrid->selectRow(0);
}

void TFrunSheetSearch::showEvent(QShowEvent *event)
{
    for (QLineEdit *e : {searchName, searchDriver, newName, newCustomer})
        e->clear();
    unassigned->setChecked(false);
    QDialog::showEvent(event);
}

// FrunSheetSearch is set only while exec runs, because the dialog is local. The result is copied
// out before the dialog is destroyed.
std::optional<TRunSheet> CreaterunSheetSearch(QWidget *parent)
{
    TFrunSheetSearch dialog(parent);
    FrunSheetSearch = &dialog;
    dialog.exec();
    FrunSheetSearch = nullptr;
    return dialog.selectedRunSheet;
}
