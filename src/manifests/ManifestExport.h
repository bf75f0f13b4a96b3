#pragma once

#include "manifests/ManifestExportRules.h"

#include <QString>

#include <functional>
#include <vector>

class TListJob;
class tman;

// The manifest exports' files: the routing XML chosen in a save dialog, the
// manifest workbook handed to the desktop's spreadsheet program, and the CSV
// of the available jobs.
namespace ManifestExport {

// The save dialog offers "Manifest%d.xml"; the document replaces the chosen
// file. False when cancelled or not written (the error shown).
bool ExportRoutingXml(const tman &header, const std::vector<TListJob> &jobs);

// The manifest's workbook, opened unsaved-looking in a temporary file.
bool ExportManifestWorkbook(int manno, const QString &description,
                            const std::vector<ManifestReportRules::ReportEntry> &jobs);

// The CSV file of the jobs (a copy the caller keeps: progress may let the
// job list change meanwhile). progress is told each new whole percentage of
// the jobs walked; estimatedPay is asked once per exported job. The file is
// the despatcher's alone, and replaced only when written whole; false with
// the reason otherwise.
bool WriteAvailableCsv(const QString &path, const std::vector<TListJob> &jobs, bool withPosition, bool withCaller,
                       const std::function<QString(const TListJob &)> &estimatedPay,
                       const std::function<void(int percent)> &progress, QString *error = nullptr);

// A file name from a save dialog with the extension added when it has none.
QString WithExtension(const QString &path, const QString &extension);

}
