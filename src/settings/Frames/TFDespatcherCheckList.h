#pragma once

#include "jobs/JobKey.h"
#include "jobs/TListJob.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class JobGridModel;
class JobListFeed;
class QPushButton;
class QRadioButton;
class QTableView;

// "Despatcher Check List": the allocated jobs still flagged "D", grouped by
// driver or ordered by time, kept live from the job cache; "Confirm" asks
// the server to clear a job's flag and notes who checked it off. The
// window keeps its own copy of each listed job, so its rows never depend on
// a cached job's lifetime.
class TFDespatcherCheckList : public QDialog {
    Q_OBJECT
public:
    explicit TFDespatcherCheckList(QWidget *parent = nullptr);
    ~TFDespatcherCheckList() override;

    // The qualifying jobs of the cache, the rows and the listener.
    void FormCreate();
    // The rows again: sorted, with a heading per driver when grouped by driver.
    void AddGroups();
    // The job listener's work on one pushed job.
    void JobChanged(int action, const JobKey &key, const TListJob *job);
    void JobListClick();
    void ShowConfirmButton();
    void btnConfirmClick();
    bool byDriver() const;

    // The job of a list row; null for a heading row or none.
    const TListJob *JobOfRow(int row) const;
    int jobCount() const { return int(m_jobs.size()); }

    QTableView *JobList = nullptr;
    JobGridModel *model = nullptr;
    QPushButton *btnConfirm = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "Sort By Driver"
    QRadioButton *RadioButton2 = nullptr; // "Sort by Time"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    JobListFeed *m_feed = nullptr;
    QHash<JobKey, TListJob> m_jobs;
};

// The window while it is open; null otherwise.
extern QPointer<TFDespatcherCheckList> FDespatcherCheckList;

// Opens the window, or brings the open one forward.
void ShowDespatchCheckList();
// Closes it (when the console or a test is done with it).
void CloseDespatchCheckList();
