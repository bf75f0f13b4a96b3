// The all allocated work panel's settings and its whole-list commands: the
// spreadsheet export, the connotes on a server printer and all of a driver's
// work into a hub's box.
#include "worklists/Frames/TFrameAllAllocated.h"

#include "board/BoardRequests.h"
#include "board/Frames/AllocatedPrint.h"
#include "board/Frames/WorkPanelExport.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowToolbarPlace.h"
#include "board/WindowPlacement.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/Workbook.h"
#include "worklists/AllAllocatedExport.h"
#include "worklists/AllocatedListsRequests.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// ---- settings ---------------------------------------------------------------------------------------

namespace {
// A floating panel's window keeps its place beside the panel's settings.
const WindowPlaceNames kFloatingPlace{"windowLeft", "windowTop", "windowWidth", "windowHeight"};
}

// Floating and docked panels keep their settings under separate keys, so neither overwrites the
// other's. saveSettings must use the same keys and value names, or a setting would fall back to
// its default of false.
void TFrameAllAllocated::loadSettings()
{
    const bool child = floating();
    const platform::Registry reg =
        settingsKey(child ? QStringLiteral("Child.frmAllAllocated") : QStringLiteral("frmAllAllocated"));
    readCommonSettings(reg);
    // processExits stays false while the boxes are set from storage. The earlier value is put back
    // rather than true, so a caller that had already lowered it finds it still lowered.
    const bool was = processExits;
    processExits = false;
    ShowJobsByDate->setChecked(storedBool(reg, "showjobsbydate", nullptr, false));
    HideIcons->setChecked(storedBool(reg, "hideicons", nullptr, false));
    // A floating panel neither reads nor writes the two finished-work filters; saveSettings makes
    // the same exception.
    if (!child) {
        HideFinishedJobs->setChecked(storedBool(reg, "hidefinishedjobs", nullptr, false));
        ShowOnlyFinishedJobs->setChecked(storedBool(reg, "showonlyfinishedjobs", nullptr, false));
    }
    ShowZoneColours->setChecked(storedBool(reg, "showzonecolours", "allocated.showzonecolours", false));
    // The cell look is copied from the boxes directly, so it matches the loaded settings without
    // depending on the boxes' own change handling.
    m_cells.look.showZoneColours = ShowZoneColours->isChecked();
    m_cells.look.hideIcons = HideIcons->isChecked();
    processExits = was;
    if (QWidget *w = child ? parentForm() : nullptr)
        RestoreWindowPlace(reg, *w, kFloatingPlace);
}

void TFrameAllAllocated::saveSettings()
{
    const bool child = floating();
    platform::Registry reg =
        settingsKey(child ? QStringLiteral("Child.frmAllAllocated") : QStringLiteral("frmAllAllocated"));
    writeCommonSettings(reg);
    reg.writeBool(QStringLiteral("showjobsbydate"), ShowJobsByDate->isChecked());
    reg.writeBool(QStringLiteral("hideicons"), HideIcons->isChecked());
    reg.writeBool(QStringLiteral("showzonecolours"), ShowZoneColours->isChecked());
    // The window's place is stored only for a floating panel that has a parent form; a docked one
    // stores the finished-work filters instead.
    if (!child) {
        reg.writeBool(QStringLiteral("hidefinishedjobs"), HideFinishedJobs->isChecked());
        reg.writeBool(QStringLiteral("showonlyfinishedjobs"), ShowOnlyFinishedJobs->isChecked());
    } else if (QWidget *w = parentForm()) {
        SaveWindowPlace(reg, *w, kFloatingPlace);
    }
}

// ---- the whole-list commands ----------------------------------------------------------------------

void TFrameAllAllocated::buildCommands()
{
    // Builds the foot of the panel. Both menus start empty and are filled each time they are about
    // to show, so they follow the current lists of printers and hubs.
    TotalsPanel = new QWidget(this);
    auto *commands = new QWidget(TotalsPanel);
    auto *bar = new QHBoxLayout(commands);
    bar->setContentsMargins(2, 1, 2, 1);
    ExcelButton = new QToolButton(commands);
    ExcelButton->setText(QStringLiteral("Export to Excel"));
    ExcelButton->setToolTip(QStringLiteral("Export to Excel"));
    ConnoteButton = new QToolButton(commands);
    ConnoteButton->setText(QStringLiteral("Print Connotes"));
    ConnoteButton->setPopupMode(QToolButton::InstantPopup);
    PrinterList = new QMenu(ConnoteButton);
    ConnoteButton->setMenu(PrinterList);
    btnDropBox = new QToolButton(commands);
    btnDropBox->setText(QStringLiteral("Send all work to the Box"));
    btnDropBox->setToolTip(QStringLiteral("Send all work to the Box"));
    btnDropBox->setPopupMode(QToolButton::InstantPopup);
    DropBoxMenu = new QMenu(btnDropBox);
    btnDropBox->setMenu(DropBoxMenu);
    bar->addWidget(ExcelButton);
    bar->addWidget(ConnoteButton);
    bar->addWidget(btnDropBox);
    FitCommandsToFoot(*TotalsPanel, *commands);
    // The cast is unchecked: the panel must already have its layout, and it must be a QVBoxLayout,
    // before this method runs.
    static_cast<QVBoxLayout *>(layout())->addWidget(TotalsPanel);
    connect(ExcelButton, &QToolButton::clicked, this, [this] { ExportToExcel(); });
    connect(PrinterList, &QMenu::aboutToShow, this, [this] { fillPrinterMenu(); });
    connect(DropBoxMenu, &QMenu::aboutToShow, this, [this] { fillDropBoxMenu(); });
}

void TFrameAllAllocated::fillPrinterMenu()
{
    // Clearing also deletes the old actions, which the menu owns; without it each opening would
    // add the printers again.
    PrinterList->clear();
    for (const QString &name : std::as_const(__global_printers)) {
        QAction *a = PrinterList->addAction(name, this, [this, name] { PrintConnotes(name); });
        a->setToolTip(name);
    }
}

void TFrameAllAllocated::fillDropBoxMenu()
{
    DropBoxMenu->clear();
    for (int i = 0; i < __global_hubs.size(); ++i) {
        // The action keeps the hub's position, not its name: the third hub calls SendAllToBox(2).
        // The position holds only while __global_hubs keeps its order between filling and
        // choosing.
        QAction *a = DropBoxMenu->addAction(__global_hubs[i], this, [this, i] { SendAllToBox(i); });
        // All work of no driver is nobody's work.
        a->setEnabled(currentDriver > 0);
    }
    btnDropBox->setVisible(!__global_hubs.isEmpty());
    ConnoteButton->setVisible(!__global_printers.isEmpty());
}

std::vector<TListJob> TFrameAllAllocated::shownJobs() const
{
    // Returns copies, so callers may change the list freely. Headings and rows whose job the model
    // cannot find are left out: heading, job 101, job 102, heading, job 103 gives three entries.
    std::vector<TListJob> out;
    for (const SJob &r : m_model->rows())
        if (!r.group)
            if (const TListJob *j = m_model->job(r.key))
                out.push_back(*j);
    return out;
}

void TFrameAllAllocated::ExportToExcel()
{
    // Unlike shownJobs this keeps the headings: a row carries either a caption with a null job or
    // an empty caption with a job. The job pointers come from the model, so the sheet has to be
    // written before the rows change.
    std::vector<workexport::ExportRow> rows;
    for (const SJob &r : m_model->rows()) {
        if (r.group)
            rows.push_back({r.caption, nullptr});
        else if (const TListJob *j = m_model->job(r.key))
            rows.push_back({QString(), j});
    }
    platform::Workbook book(QStringLiteral("Allocated Work"));
    allalloc::WriteAllAllocatedSheet(book, rows);
    workexport::SaveAndOpen(book, QStringLiteral("Allocated Work"));
}

void TFrameAllAllocated::PrintConnotes(const QString &printer)
{
    // The connotes of the listed jobs that have a driver, in their order.
    std::vector<TListJob> jobs = shownJobs();
    // Only the local copy is thinned out; the grid keeps its rows without a driver.
    std::erase_if(jobs, [](const TListJob &j) { return j.drno == 0; });
    allocated::PrintOnServerPrinter(jobs, printer.trimmed(), false, false);
}

void TFrameAllAllocated::SendAllToBox(int hub)
{
    // Checked here as well as in the menu, because this public method can be called without going
    // through the disabled action.
    if (currentDriver <= 0)
        return;
    std::vector<int> jobs;
    // Only shown rows are listed, so a job hidden by a filter is not in the request. Each job goes
    // as its book number alone, without its day.
    for (const TListJob &j : shownJobs())
        jobs.push_back(j.book);
    const CommandAnswer sent = SendAllWorkToBox(currentDriver, hub, jobs);
    // The user gets this message only when the request was refused and no reason has been shown
    // already.
    if (!sent.accepted && !sent.saidAlready)
        platform::Dialogs::message(QStringLiteral("Failed"));
}
