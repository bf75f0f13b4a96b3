#pragma once

#include "manifests/JobLabelRules.h"

#include <QString>

#include <memory>
#include <vector>

class TListJob;
class TZELJob;
class tmanjob;

namespace platform {
class Report;
}

// The printed job labels: the firm's label (150 x 100 mm unless the site
// sets its size and columns), the A4 sheet of four labels and the 100 x 100
// mm label of one booked job. Each entry point previews its labels; the
// caller keeps its jobs.

// The pages of each layout, for the previews and the tests. The firm
// label's page follows the site's label options.
void BuildFirmLabels(platform::Report &report, const std::vector<JobLabelRules::FirmLabel> &labels);
void BuildSheetLabels(platform::Report &report, const std::vector<JobLabelRules::SheetLabel> &labels);
void BuildSingleLabels(platform::Report &report, const std::vector<JobLabelRules::SingleLabel> &labels);

// The labels of each entry point, in print order.
std::vector<JobLabelRules::FirmLabel> FirmLabelsOf(const std::vector<JobLabelRules::FirmLabelJob> &jobs,
                                                   const JobLabelRules::FirmLabelHeader &header);
std::vector<JobLabelRules::SheetLabel> SheetLabelsOf(const std::vector<TListJob> &jobs, bool pieceLabel);
std::vector<JobLabelRules::SingleLabel> SingleLabelsOf(const TZELJob &job);

// Firm labels of a manifest's live jobs, with its number, description and driver text.
void QRJHDPrintLabel(const std::vector<TListJob> &jobs, int manno, const QString &manDescription, const QString &driver);
// The same for a closed manifest's jobs.
void QRJHDPrintLabelHistory(const std::vector<std::unique_ptr<tmanjob>> &jobs, int manno, const QString &manDescription,
                            const QString &driver);
// Firm labels of jobs on no manifest.
void QRJHDPrintJobListLabel(const std::vector<TListJob> &jobs);
// Firm labels of one booked job, its driver's number as the driver text.
void QRJHDPrintSingleLabel(const TZELJob &job);
// The allocated panel's labels: the firm's when the site's label format is
// "JHD", else the A4 sheet (one label per piece with pieceLabel).
void QRDriverPrintLabels(const std::vector<TListJob> &jobs, bool pieceLabel);
// The job details' label: the firm's when the format is "JHD", else the
// single-job label.
void QRPrintLabel(const TZELJob &job);
