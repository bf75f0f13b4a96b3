#pragma once

#include "board/grid/JobGridCells.h"
#include "jobs/JobKey.h"
#include "link/UnansweredSend.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class JobGridModel;
class JobListFeed;
class QCheckBox;
class QPushButton;
class QTableView;
class TListJob;

// The cells of the completed job check's list.
class CompletedCheckCells : public JobGridCells {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    Qt::Alignment alignment(int kind) const override;
};

// "Completed Job Check": the completed jobs not yet checked (costed), to be
// opened, corrected, re-timed and marked as checked one by one. Its rows
// are keys of the job cache's completed list, kept current from that list
// while the window is open.
class TFCheckCompleted : public QWidget {
    Q_OBJECT
public:
    explicit TFCheckCompleted(QWidget *parent = nullptr);
    ~TFCheckCompleted() override;

    void LoadCompletedWork();
    // A click on a column heading sorts the whole list.
    void ColumnClick(int column);
    void RowSelected();
    void ModifyClick();
    void JobTimesClick();
    void MarkAsCostedClick();

    int order = 0;
    const std::vector<JobKey> &rows() const { return m_rows; }
    JobGridModel *model() const { return m_model; }

    QTableView *CompletedJobList = nullptr;
    QPushButton *Modify = nullptr;
    QPushButton *JobTimes = nullptr;
    QPushButton *MarkAsCosted = nullptr;
    QCheckBox *ShowAllJobs = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape that no control takes closes the window, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<TListJob> selectedJob() const;
    // Modify and Job Times for the selected row's job.
    void updateButtons();
    void onItem(int action, const JobKey &key, const TListJob *job);
    void showRows();
    // Asks to mark the changed job as checked; on Yes marks it and loads
    // again, the button pressed saying the window waits.
    void offerMarkChecked(const JobKey &key, QAbstractButton *pressed);
    void markChecked(const JobKey &key, QAbstractButton *pressed);

    JobGridModel *m_model = nullptr;
    JobListFeed *m_feed = nullptr;
    std::vector<JobKey> m_rows;
    // A job's mark left unanswered, asked about before that job's next.
    UnansweredSend m_unanswered{UnansweredSend::Scope::Record};
};

// The one open window; null while none is.
extern QPointer<TFCheckCompleted> FCheckCompleted;
// Opens the window (made on first opening), modeless, centred on the main window.
void RunCheckCompletedWork();
