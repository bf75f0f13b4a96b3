/*
 * Fills the output slots of two shared hook tables, the manifest builder's and the manifest
 * services', with the functions that export, print and label. Callers reach the outputs through
 * these slots, so this has to run before the slots are used. Running it again just assigns the
 * same functions.
 */
#include "manifests/ManifestOutputsInstall.h"

#include "board/ManifestServices.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/Reports/JobLabels.h"
#include "manifests/Screens/ManifestBuilderOutputs.h"
#include "manifests/Screens/TFManifestHistory.h"

void InstallManifestOutputs()
{
    using namespace ManifestBuilderOutputs;
    ManifestBuilderHooks &builder = manifestBuilderHooks();
    builder.ExportManifest = ExportManifest1Click;
    builder.ExportManifestExcel = ExporttoExcel1Click;
    // Both CSV hooks share one handler; the flag is false for the plain export and true for the
    // one behind ExportLatLon.
    builder.ExportCSV = [](TFManifestBuilder &b) { btnExportCSVClick(b, false); };
    builder.ExportLatLon = [](TFManifestBuilder &b) { btnExportCSVClick(b, true); };
    builder.ExportExcel = btnExportExcelClick;
    builder.PrintManifest = btnExcelClick;
    builder.PrintLabels = PrintLabelMenuClick;

    ManifestServices &services = manifestServices();
    services.RunManifestHistory = [] { RunManifestHistory(); };
    services.QRDriverPrintLabels = [](const std::vector<TListJob> &jobs, bool pieceLabel) {
        QRDriverPrintLabels(jobs, pieceLabel);
    };
    services.QRPrintLabel = [](const TZELJob &job) { QRPrintLabel(job); };
}
