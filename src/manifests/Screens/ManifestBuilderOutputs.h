#pragma once

class TFManifestBuilder;

// The manifest builder's outputs: the chosen manifest exported for the
// routing tool or to a workbook, printed or labelled, and the available jobs
// exported to a CSV file (with their positions for "Export Lat/lon") or to a
// workbook. ManifestOutputsInstall puts them behind the builder's buttons.
namespace ManifestBuilderOutputs {

void ExportManifest1Click(TFManifestBuilder &builder);
void ExporttoExcel1Click(TFManifestBuilder &builder);
void btnExportCSVClick(TFManifestBuilder &builder, bool withPosition);
void btnExportExcelClick(TFManifestBuilder &builder);
// "Print Manifest" of the Options menu.
void btnExcelClick(TFManifestBuilder &builder);
void PrintLabelMenuClick(TFManifestBuilder &builder);

}
