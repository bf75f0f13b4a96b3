/*
 * Fills the widgets around an available jobs grid from job data: the chosen job's details, the
 * grid's rows and the totals under it. A grid row carries just the job's key and the visible flag,
 * so the values drawn come from a lookup by that key and not from the row. Nothing is kept between
 * calls; each one writes its labels or rows afresh.
 */
#include "manifests/Screens/AvailableJobDetails.h"

#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "jobs/Suburbs.h"
#include "link/GeoTools.h"
#include "manifests/BuilderJobList.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/ManifestRecords.h"
#include "manifests/ManifestRules.h"

#include <QLabel>
#include <QSet>
#include <QTabWidget>

void ShowAvailableJobDetails(const AvailableJobDetails &pane, const TListJob *job)
{
    pane.tabs->setCurrentIndex(0);
    if (FZELDespatch) {
        if (job)
            FZELDespatch->ShowJob(job->book, job->bday, false, false);
        else
            FZELDespatch->ShowJob(nullptr, false, false);
    }
    // The board has been told of the empty choice above, so leaving early here still empties both
    // places.
    if (!job) {
        pane.jobNo->clear();
        pane.service->clear();
        for (QLabel *l : pane.lines)
            l->clear();
        return;
    }
    pane.jobNo->setText(QString::number(job->book));
    pane.service->setText(job->rate);
    const bool pickup = IsPickupOnly(*job);
    const QString instr = pickup ? job->finstr : job->tinstr;
    pane.lines[0]->setText(pickup ? QStringLiteral("PICKUP FROM - %1 %2").arg(job->fromsub, GetSuburbPostCode(job->company, job->frs))
                                  : QStringLiteral("%1 %2").arg(job->tosub, GetSuburbPostCode(job->company, job->tos)));
    pane.lines[1]->setText(pickup ? job->fname : job->tname);
    pane.lines[2]->setText(pickup ? job->faddr : job->taddr);
    for (int i = 0; i < 3; ++i)
        pane.lines[size_t(3 + i)]->setText(instr.mid(i * 30, 30));
    // Stop 0 is the pickup and stop 1 the delivery; a job with too few stops gives null, which
    // blanks the last two lines.
    const TListJobStop *stop = pickup ? (job->stops.empty() ? nullptr : &job->stops[0])
                                      : (job->stops.size() > 1 ? &job->stops[1] : nullptr);
    // The two parts are shown added, 10 and 5 as 15 mins, but a stop whose handletime is 0 shows
    // nothing, whatever its handletimemod.
    pane.lines[6]->setText(stop && stop->handletime > 0
                               ? QStringLiteral("Handling Time: %1 mins").arg(stop->handletime + stop->handletimemod)
                               : QString());
    pane.lines[7]->setText(stop ? ShowLatLong(QStringLiteral("Location: "), stop->slat, stop->slong) : QString());
}

void FillAvailableGrid(ManifestBuilderData &data, JobGridModel &model, const QSet<JobKey> *changed)
{
    // The rows are copied in the list's order, so the sort has to come first.
    data.SortVisible();
    std::vector<SJob> rows;
    rows.reserve(data.visibleManifestJobs.size());
    QSet<JobKey> keys;
    for (const TListJob &j : data.visibleManifestJobs) {
        SJob r;
        r.visible = true;
        r.key = JobKey{j.book, j.bday};
        // With no changed set, every row's key is handed over, so each row counts as changed.
        if (!changed)
            keys.insert(r.key);
        rows.push_back(r);
    }
    model.setRows(std::move(rows), changed ? *changed : keys);
}

void ShowAvailableTotals(const std::array<QLabel *, 6> &totals, const BuilderJobList &jobs)
{
    const ManifestRules::AvailableTotals t = ManifestRules::SumAvailable(jobs);
    totals[0]->setText(QString::number(t.pieces));
    totals[1]->setText(QString::number(t.weight));
    totals[2]->setText(QString::number(t.stops));
    // No volume leaves the box blank, where the other totals show 0.
    totals[3]->setText(t.volume > 0 ? QString::asprintf("%.3f", t.volume) : QString());
    totals[4]->setText(QString::number(t.chargeQty));
    totals[5]->setText(QString::number(t.deadWeight / 1000));
}
