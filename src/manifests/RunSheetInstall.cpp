/*
 * Fills the hooks of the shared ManifestServices object, so code that knows only that object can
 * open the run sheet builder and print these manifests.
 */
#include "manifests/RunSheetInstall.h"

#include "board/ManifestServices.h"
#include "manifests/Reports/DGManifestReport.h"
#include "manifests/Reports/DriverManifestReport.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "platform/StateReset.h"

void InstallRunSheets()
{
    // Must stay a reference: hooks set on a copy would be lost.
    ManifestServices &services = manifestServices();
    services.DriverPrintManifest = [](const QString &name, const QString &number, const std::vector<TListJob> &jobs,
                                      bool printBarcodes) { DriverPrintManifest(name, number, jobs, printBarcodes); };
    services.PrintDGManifest = [](const QString &name, const QString &number, const std::vector<TListJob> &jobs) {
        PrintDGManifest(name, number, jobs);
    };
    services.PrintDGDropBoxManifest = [](const QString &box, const std::vector<TListJob> &jobs) {
        PrintDGDropBoxManifest(box, jobs);
    };
    services.RunrunSheetBuilder = [] { RunrunSheetBuilder(); };
}

namespace {
// Runs during static initialisation, independently of InstallRunSheets(), and hands
// DestroyRunSheetBuilder to the Board layer's state reset.
const bool runSheetStateRegistered = platform::addStateReset(platform::StateLayer::Board, DestroyRunSheetBuilder);
}
