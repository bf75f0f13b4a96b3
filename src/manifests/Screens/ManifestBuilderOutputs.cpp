#include "manifests/Screens/ManifestBuilderOutputs.h"

#include "board/Frames/WorkPanelExport.h"
#include "link/Preferences.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestExport.h"
#include "manifests/ManifestReportRules.h"
#include "manifests/Reports/JobLabels.h"
#include "manifests/Reports/ManifestReport.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace ManifestBuilderOutputs {

namespace {

// The buttons an export of the available jobs holds down while it runs.
struct ExportButtons {
    QPointer<QPushButton> csv, excel;

    explicit ExportButtons(TFManifestBuilder &b)
        : csv(b.findChild<QPushButton *>(QStringLiteral("exportcsv"))),
          excel(b.findChild<QPushButton *>(QStringLiteral("exportexcel")))
    {
    }
    void enable(bool on) const
    {
        for (QPushButton *button : {csv.data(), excel.data()})
            if (button)
                button->setEnabled(on);
    }
};

QString EstimatedPay(const TListJob &job)
{
    const auto &estimate = manifestBuilderHooks().EstimatePay;
    return estimate ? estimate(job) : QString();
}

}

void ExportManifest1Click(TFManifestBuilder &builder)
{
    const BuilderManifest *m = builder.currentManifest();
    if (!m)
        return;
    const tman header = ManifestHeader(m->man);
    const std::vector<TListJob> jobs = m->jobs;
    ManifestExport::ExportRoutingXml(header, jobs);
}

void ExporttoExcel1Click(TFManifestBuilder &builder)
{
    const BuilderManifest *m = builder.currentManifest();
    if (!m)
        return;
    std::vector<ManifestReportRules::ReportEntry> jobs;
    for (const TListJob &j : m->jobs)
        jobs.push_back(ManifestReportRules::EntryOf(j));
    ManifestExport::ExportManifestWorkbook(m->man.manno, m->man.manDescription, jobs);
}

void btnExportCSVClick(TFManifestBuilder &builder, bool withPosition)
{
    const QString path = ManifestExport::WithExtension(
        platform::Dialogs::saveFileName(QStringLiteral("Export Manifest"), QString(), QStringLiteral("Excel CSV (*.csv)")),
        QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    const ExportButtons buttons(builder);
    buttons.enable(false);
    // The job list runs on while the caption changes and the pay is asked:
    // the export walks its own copy of the jobs shown now.
    const std::vector<TListJob> jobs = builder.data->visibleManifestJobs.copies();
    QPointer<QPushButton> caption = buttons.csv;
    QString error;
    const bool written = ManifestExport::WriteAvailableCsv(
        path, jobs, withPosition, PrefManIncludeCallerInLatLonEx, EstimatedPay,
        [caption](int percent) {
            if (!caption)
                return;
            caption->setText(QStringLiteral("%1% done").arg(percent));
            caption->repaint();
            QCoreApplication::processEvents();
        },
        &error);
    if (caption)
        caption->setText(QStringLiteral("Export CSV"));
    if (written)
        platform::Dialogs::information(QStringLiteral("CSV File has exported to\r") + path);
    else
        platform::Dialogs::error(QStringLiteral("Could not write ") + path + QLatin1Char('\r') + error);
    buttons.enable(true);
}

void btnExportExcelClick(TFManifestBuilder &builder)
{
    const ExportButtons buttons(builder);
    buttons.enable(false);
    const std::vector<TListJob> jobs = builder.data->visibleManifestJobs.copies();
    QCoreApplication::processEvents();
    platform::Workbook book(QStringLiteral("Available Jobs"));
    ManifestExportRules::WriteAvailableSheet(book, jobs, EstimatedPay);
    workexport::SaveAndOpen(book, QStringLiteral("Available Jobs"));
    buttons.enable(true);
}

void btnExcelClick(TFManifestBuilder &builder)
{
    const BuilderManifest *m = builder.currentManifest();
    if (!m)
        return;
    const tman header = ManifestHeader(m->man);
    const std::vector<TListJob> list = ManifestReportRules::PrintList(m->jobs, builder.stops);
    RunManifestBuilderPrintManifest(list, header.manid, header.manno, header.manDate, header.manDescription,
                                    ManifestReportRules::HeadingSuburbName(header.manCompany, header.manStartSuburb),
                                    ManifestReportRules::HeadingSuburbName(header.manCompany, header.manFinishSuburb), header.manDriverNumber,
                                    header.manStartSuburb, header.manFinishSuburb, header.note);
}

void PrintLabelMenuClick(TFManifestBuilder &builder)
{
    const BuilderManifest *m = builder.currentManifest();
    if (!m)
        return;
    const std::vector<TListJob> jobs = m->jobs;
    const tman header = ManifestHeader(m->man);
    const int driver = header.manDriverNumber;
    QRJHDPrintLabel(jobs, header.manno, header.manDescription, driver >= 1 ? QString::number(driver) : QString());
}

}
