#pragma once

#include "jobs/JobKey.h"
#include "board/grid/SJob.h"
#include "jobs/TListJob.h"
#include "link/UnansweredSend.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <vector>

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
    // The rows again: sorted, with a heading per driver when grouped by
    // driver. A pushed change of the touched jobs is put into the last
    // sort's order when it can be.
    void AddGroups(const QSet<JobKey> *touched = nullptr);
    // The job listener's work on one pushed job.
    void JobChanged(int action, const JobKey &key, const TListJob *job);
    void JobListClick();
    // The current row when the despatcher chose it and it still shows the
    // job chosen; -1 otherwise. Confirm acts on it only.
    int chosenRow() const;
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
    // A pushed job was listed or is now, since the last flush.
    bool m_rowsTouched = false;
    // The job rows of the last full sort with the touched jobs of each
    // pushed change put in place since, and what that sort went by.
    std::vector<SJob> m_sorted;
    bool m_sortedValid = false;
    bool m_sortedByDriver = false;
    QDateTime m_sortedAt;
    // A confirmation left unanswered, asked about before that job's next;
    // the note that follows one, on its own.
    UnansweredSend m_unansweredConfirm{UnansweredSend::Scope::Record};
    UnansweredSend m_unansweredNote{UnansweredSend::Scope::Send};
};

// The window while it is open; null otherwise.
extern QPointer<TFDespatcherCheckList> FDespatcherCheckList;

// Opens the window, or brings the open one forward.
void ShowDespatchCheckList();
// Closes it (when the console or a test is done with it).
void CloseDespatchCheckList();
