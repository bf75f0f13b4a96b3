/*
 * Edits the redirection of service areas through a grid of names and targets and one entry field.
 * ReadFiles fills map and the grid, RowSelected copies the current target into the field, and
 * Enter there runs TargetEntered, which changes map and the grid together and steps down a row.
 * Grid rows count from 0 and areas from 1, so row 4 stands for map[5]. The changes stay in memory
 * until the base class saves through WriteFile.
 */
#include "settings/Screens/TFServAreaMapping.h"

#include "jobs/ServAreaFiles.h"
#include "link/ReferenceData.h"
#include "platform/DefaultButton.h"
#include "platform/EnterKey.h"
#include "settings/RedirectRules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString RedirectFile = QStringLiteral("servarearedirect.xml");

}

TFServAreaMapping::TFServAreaMapping(QWidget *parent)
    : TServerFileEditor(parent)
{
    setWindowTitle(QStringLiteral("Area Mapping"));
    auto *v = new QVBoxLayout(this);
    grid = new QTableWidget(0, 2, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Area Name"), QStringLiteral("Map To")});
    grid->setColumnWidth(0, 193);
    grid->setColumnWidth(1, 64);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grid, 1);
    v->addWidget(new QLabel(QStringLiteral("Service Area Number to Map To"), this));
    entry = new QLineEdit(this);
    entry->setObjectName(QStringLiteral("entry"));
    entry->setMaximumWidth(80);
    v->addWidget(entry);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    platform::NameFinishingButton(ok);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    v->addLayout(buttons);
    resize(300, 520);
    connect(ok, &QPushButton::clicked, this, &TServerFileEditor::SaveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::cellClicked, this, &TFServAreaMapping::RowSelected);
    entry->installEventFilter(this);
}

void TFServAreaMapping::ReadFiles(QStringList &unread)
{
    // If the file cannot be read, each area maps to itself. Its name in unread makes Open report
    // the load as incomplete.
    if (!LoadAreaRedirectFile(map)) {
        for (int i = 0; i < int(map.size()); ++i)
            map[size_t(i)] = i;
        unread << RedirectFile;
    }
    QList<TServAreaName> names;
    if (!LoadServAreaNames(names))
        unread << QStringLiteral("areanames.xml");
    // Caps the rows, and with them the index into map, at 100: with 120 names, areas 101 to 120
    // get no row.
    areaCount = std::min(int(names.size()), 100);
    grid->setRowCount(areaCount);
    for (int n = 1; n <= areaCount; ++n) {
        grid->setItem(n - 1, 0, new QTableWidgetItem(redirectrules::AreaRowText(n, names[n - 1].name)));
        grid->setItem(n - 1, 1, new QTableWidgetItem(redirectrules::TargetText(n, map[size_t(n)])));
    }
    if (areaCount > 0) {
        // Setting the cell in code does not emit cellClicked, so RowSelected is called directly to
        // fill the entry field.
        grid->setCurrentCell(0, 0);
        RowSelected();
    }
}

void TFServAreaMapping::RowSelected()
{
    const int row = grid->currentRow();
    if (row < 0 || row >= areaCount)
        return;
    entry->setText(grid->item(row, 1)->text());
    entry->selectAll();
    entry->setFocus();
}

void TFServAreaMapping::TargetEntered()
{
    const int row = grid->currentRow();
    if (row < 0 || row >= areaCount)
        return;
    const std::optional<int> target = redirectrules::ReadTarget(entry->text(), areaCount);
    // Text that gives no target leaves map and the grid as they were, and the row stays current
    // for a correction.
    if (!target) {
        QApplication::beep();
        entry->setFocus();
        entry->selectAll();
        return;
    }
    const int area = row + 1;
    map[size_t(area)] = *target;
    // The target ReadTarget gave for blank text is already in map by now; only the cell is emptied
    // and the step to the next row left out.
    if (entry->text().trimmed().isEmpty()) {
        // Cleared: the row stays current for another try.
        grid->item(row, 1)->setText(QString());
        entry->selectAll();
        entry->setFocus();
        return;
    }
    grid->item(row, 1)->setText(*target == 0 ? QString() : QString::number(*target));
    // The field keeps the target just entered instead of showing the next row's own, so repeated
    // Enter gives a run of areas the same target. Typing 7 on row 2 sets map[3] to 7 and moves to
    // row 3, with 7 still in the field. The last row stays current.
    if (row + 1 < areaCount) {
        grid->setCurrentCell(row + 1, 0);
        entry->setText(*target > 0 ? QString::number(*target) : QString());
    }
    entry->selectAll();
    entry->setFocus();
}

bool TFServAreaMapping::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed here, so it sets a target and does not travel on to the dialog.
    if (watched == entry && IsEnterPress(event)) {
        TargetEntered();
        return true;
    }
    return TServerFileEditor::eventFilter(watched, event);
}

bool TFServAreaMapping::WriteFile(QString *error)
{
    if (SaveAreaRedirectFile(map, areaCount))
        return true;
    *error = QStringLiteral("the server did not confirm the save");
    return false;
}

QString TFServAreaMapping::FileName() const
{
    return RedirectFile;
}

void TFServAreaMapping::AfterSave()
{
    InitAreaRedirection();
}

bool RunServAreaMapping()
{
    TFServAreaMapping window;
    // The answer is not needed here: the window is shown even after an incomplete load, and
    // SaveAndClose takes that state into account.
    window.Open();
    return window.exec() == QDialog::Accepted;
}
