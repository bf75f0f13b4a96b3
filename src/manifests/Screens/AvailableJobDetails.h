#pragma once

#include "jobs/JobKey.h"

#include <QSet>

#include <array>
#include <vector>

class BuilderJobList;
class JobGridModel;
class ManifestBuilderData;
class QLabel;
class QTabWidget;
class TListJob;

// The "Job" tab beside a planning window's available jobs: number, service
// and the lines of the stop the job is headed for (its pickup when it is a
// pickup only).
struct AvailableJobDetails {
    QTabWidget *tabs = nullptr;
    QLabel *jobNo = nullptr;
    QLabel *service = nullptr;
    // suburb, name, address, three instruction lines, handling, location
    std::array<QLabel *, 8> lines{};
};

// Shows job (null empties the tab) and hands it to the board's job details.
void ShowAvailableJobDetails(const AvailableJobDetails &pane, const TListJob *job);

// The planning window's available grid: the data's visible jobs, sorted;
// changed names the jobs whose values changed (null: any of them).
void FillAvailableGrid(ManifestBuilderData &data, JobGridModel &model, const QSet<JobKey> *changed = nullptr);
// The totals under the available jobs: pieces, weight, stops, volume, charge
// quantity and dead weight in kilograms.
void ShowAvailableTotals(const std::array<QLabel *, 6> &totals, const BuilderJobList &jobs);
