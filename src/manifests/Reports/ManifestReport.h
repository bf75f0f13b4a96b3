#pragma once

#include "manifests/ManifestReportRules.h"

#include <QDateTime>

#include <memory>
#include <vector>

class TListJob;
class tmanjob;

namespace platform {
class Report;
}

// The printed manifest: A4 landscape, a heading on every page with the
// manifest, its suburbs, driver and note, one block per job (and per
// non-job stop of a live manifest), every other block shaded, and the
// totals with lines for a name and a signature at the end.
void BuildManifestReport(platform::Report &report, const ManifestReportRules::ReportPlan &plan,
                         const ManifestReportRules::HeadingTexts &heading, const QDateTime &printed);

// The manifest of the builder: its jobs with its stops among them, in print
// order. manid is not used.
void RunManifestBuilderPrintManifest(const std::vector<TListJob> &jobs, int manid, int manno, int manDate,
                                     const QString &manDescription, const QString &manStartSub,
                                     const QString &manFinishSub, int manDriver, int manStartSubNo,
                                     int manFinishSubNo, const QString &mannote);
// A closed manifest with the jobs the server listed.
void RunManifestBuilderPrintManifestHistory(const std::vector<std::unique_ptr<tmanjob>> &jobs, int manid, int manno,
                                            int manDate, const QString &manDescription, const QString &manStartSub,
                                            const QString &manFinishSub, int manDriver, int manStartSubNo,
                                            int manFinishSubNo, const QString &mannote);
