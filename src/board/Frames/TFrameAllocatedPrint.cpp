// The allocated panel's print buttons, its SMS buttons and its spreadsheet export.
#include "board/Frames/TFrameAllocated.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/DriverServices.h"
#include "board/ManifestServices.h"
#include "board/Frames/AllocatedPrint.h"
#include "board/Frames/WorkPanelExport.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "platform/Workbook.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// ---- printing -----------------------------------------------------------------------------------

void TFrameAllocated::buildPrinterMenu(QMenu *menu, bool labels)
{
    // The menu is rebuilt from nothing, so a changed printer list leaves no stale entries behind.
    // PrintConnotes and PrintLabels pop up menus of this kind.
    menu->clear();
    for (int i = 0; i < __global_printers.size(); ++i) {
        const QString name = __global_printers[i];
        QAction *a = menu->addAction(name);
        a->setToolTip(name);
        a->setData(i);
        a->setObjectName(QStringLiteral("item%1").arg(i));
        // The lambda holds its own copy of the name, so an entry keeps printing on the printer it
        // shows even if __global_printers changes before the menu is rebuilt.
        connect(a, &QAction::triggered, this, [this, name, labels] { PrintOnServer(name, labels); });
    }
}

// The two check boxes are read when a printer is picked, not when the menu is built.
void TFrameAllocated::PrintOnServer(const QString &printer, bool labels)
{
    const std::vector<TListJob> jobs = allocated::PrintedJobs(allocatedRowJobs(), PrintPUJobs->isChecked());
    allocated::PrintOnServerPrinter(jobs, printer, labels, printPieceLabel->isChecked());
}

void TFrameAllocated::PrintLabels()
{
    // With this setting on, the button only opens the printer menu and the printing happens later
    // in PrintOnServer. Otherwise the jobs go straight to the label hook, which may be unset.
    if (__global_jhdprintconnotes) {
        PrintLabelsButton->setDown(false);
        LabelPrinterList->popup(PrintLabelsButton->mapToGlobal(QPoint(PrintLabelsButton->width(), 0)));
        return;
    }
    const std::vector<TListJob> jobs = allocated::PrintedJobs(allocatedRowJobs(), PrintPUJobs->isChecked());
    if (!jobs.empty() && manifestServices().QRDriverPrintLabels)
        manifestServices().QRDriverPrintLabels(jobs, printPieceLabel->isChecked());
}

void TFrameAllocated::PrintConnotes()
{
    printConnotesButton->setDown(false);
    PrinterList->popup(printConnotesButton->mapToGlobal(QPoint(printConnotesButton->width(), 0)));
}

void TFrameAllocated::PrintManifest()
{
    // Every driver's jobs under that driver, each a manifest of its own.
    const std::vector<TListJob> jobs = allocated::PrintedJobs(allocatedRowJobs(), false);
    // A driver without details is passed over, so his jobs appear on no manifest.
    for (const auto &[drno, driverJobs] : allocated::JobsByDriver(jobs)) {
        const TdriverDetails *d = GetDriverDetails(drno);
        if (d && manifestServices().DriverPrintManifest)
            manifestServices().DriverPrintManifest(d->drname, QString::number(d->drNumber), driverJobs,
                                                 ShowManifestBarcodes->isChecked());
    }
}

void TFrameAllocated::PrintDGManifest()
{
    // Filtered by the current driver even while all drivers are shown, and taken from the rows
    // directly, so the pickup check box has no say here.
    std::vector<TListJob> jobs;
    for (const TListJob *j : allocatedRowJobs())
        if (j->drno == currentDriver)
            jobs.push_back(*j);
    // A driver number of zero or less means that nobody is chosen; d then stays null and nothing
    // is printed.
    const TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
    if (d && !jobs.empty() && manifestServices().PrintDGManifest)
        manifestServices().PrintDGManifest(d->drname, QString::number(d->drNumber), jobs);
}

// ---- SMS ----------------------------------------------------------------------------------------

void TFrameAllocated::SMSDriver()
{
    const TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
    // The text is blank and both job values are 0 because this message concerns no job;
    // SMSDriverAboutJob fills the same places with the text, book and bday.
    if (d && driverServices().SendAnSMS)
        driverServices().SendAnSMS(d->drNumber, d->drmobile, QString(), QStringLiteral("SMS Driver ") + d->drname, 0, 0);
}

void TFrameAllocated::SMSDriverAboutJob()
{
    const TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
    const std::optional<TListJob> chosen = chosenJob();
    if (!chosen || !d || !driverServices().SendAnSMS)
        return;
    const TListJob job = *chosen;
    driverServices().SendAnSMS(d->drNumber, d->drmobile, job.GetJobSMSText(PrefSMSFormat),
                               QStringLiteral("SMS Job %1").arg(job.book), job.book, job.bday);
}

// ---- export -------------------------------------------------------------------------------------

void TFrameAllocated::ExportToExcel()
{
    // The rows of the allocated list: the preallocated and shared rows that
    // follow it in the grid are not exported.
    const std::vector<SJob> &rows = m_model->rows();
    // Relies on the order SortMe gives the grid: allocated rows first, then shared, then
    // preallocated. The first job row whose key is not in m_alloc ends the export.
    size_t end = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].group && !m_alloc.contains(rows[i].key)) {
            end = i;
            break;
        }
    // Headings just before the cut belong to the preallocated rows. For heading, A, B, heading, P
    // the cut falls at 4 and moves back to 3. The all-drivers grid puts no headings on the rows
    // that follow.
    if (!ShowAllDrivers->isChecked())
        while (end > 0 && rows[end - 1].group)
            --end;
    std::vector<workexport::ExportRow> out;
    for (size_t i = 0; i < end; ++i) {
        // A null job marks a heading line. A row whose job is no longer found is left out.
        if (rows[i].group)
            out.push_back({rows[i].caption, nullptr});
        else if (const TListJob *j = m_model->job(rows[i].key))
            out.push_back({QString(), j});
    }
    platform::Workbook book(QStringLiteral("Allocated Work"));
    workexport::WriteAllocatedSheet(book, DriverName->text(), out);
    workexport::SaveAndOpen(book, QStringLiteral("Allocated Work"));
}
