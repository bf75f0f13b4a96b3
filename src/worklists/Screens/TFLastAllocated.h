#pragma once

#include "board/grid/JobGridCells.h"
#include "jobs/JobKey.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class JobGridModel;
class QSpinBox;
class QTableView;
class QTimer;

// The cells of the last allocated jobs' grid.
class LastAllocatedCells : public JobGridCells {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    CellStyle headingStyle() const override;
};

// "Last Allocated Jobs": the jobs allocated to a driver within the last N
// minutes, newest first, from both of the job cache's lists. It holds the
// jobs' keys, so a job the cache lets go leaves an empty row, never a
// dangling one. Searched a second after opening and two seconds after N
// last changed; nothing else refreshes it.
class TFLastAllocated : public QWidget {
    Q_OBJECT
public:
    explicit TFLastAllocated(QWidget *parent = nullptr);
    ~TFLastAllocated() override;

    void ListJobs();
    void JobListClick();
    const std::vector<JobKey> &jobs() const { return m_jobs; }
    JobGridModel *model() const { return m_model; }

    QSpinBox *SpinEdit1 = nullptr; // N minutes
    QTableView *JobList = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    JobGridModel *m_model = nullptr;
    std::vector<JobKey> m_jobs;
};

extern QPointer<TFLastAllocated> FLastAllocated;
// Opens the window (made on first opening), modeless, on top, centred on the main window.
void ShowLastAllocated();
