#pragma once

#include "jobs/TListJob.h"
#include "link/TAsset.h"

#include "jobs/JobKey.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class JobGridModel;
class QLabel;
class QTableView;

// "Job Asset Search": the current jobs that carry one asset, on one day or on
// every day, in a grid sorted by a click on a heading. Clicking a job shows
// it on the main window and selects its driver. The list is what the jobs
// were when it was filled; a new search fills it again. Exists at most once
// (FJobAssetSearch); closing destroys it.
class TFJobAssetSearch : public QWidget {
    Q_OBJECT
public:
    explicit TFJobAssetSearch(QWidget *parent = nullptr);
    ~TFJobAssetSearch() override;

    // A new asset and day (an invalid day: every day), and the list filled for them.
    void Search(const TAsset &searched, const QDate &day);
    void SelectJobs();
    // Sorts the rows by the column's order.
    void SortMe(int column);
    // A click on the job of a row (from 0).
    void JobListClick(int row);

    const std::vector<TListJob> &jobs() const { return jl; }
    QString cellText(int row, int column) const;
    int rowCount() const;

    TAsset asset;
    QDate selectedDate;
    QLabel *Heading = nullptr;
    QTableView *JobList = nullptr;

private:
    void showRows();
    const TListJob *snapshotJob(int book, int bday) const;

    std::vector<TListJob> jl;
    QHash<JobKey, int> m_index; // row of each job of jl
    JobGridModel *m_model = nullptr;
};

// The window; null while it is closed.
extern QPointer<TFJobAssetSearch> FJobAssetSearch;

// Lists the asset's jobs of the day (every day for an invalid day), creating
// the window on first use and bringing it up.
void RunJobAssetSearch(const TAsset &asset, const QDate &day);

void ResetJobAssetSearch();
