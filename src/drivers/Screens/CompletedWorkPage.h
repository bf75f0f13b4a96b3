#pragma once

#include "jobs/JobKey.h"
#include "jobs/TListJob.h"
#include "link/UnansweredSend.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class DriverDetailsDayPicker;
class JobGridModel;
class QPushButton;
class QTableView;
class TFDriverDetails;

// The driver details window's "Completed Work" page: the jobs the shown
// driver completed on the picked date, today's live from the completed-job
// cache, any other day's read from the server's docket file, and the
// actions on such a job.
class CompletedWorkPage : public QWidget {
    Q_OBJECT
public:
    explicit CompletedWorkPage(TFDriverDetails *host);
    ~CompletedWorkPage() override;

    // The page's button: today's work.
    void Open();
    // "Display Jobs for this date", and every reload after an action.
    void DisplayClick();
    void Reload();
    void LoadCompletedWork();
    void LoadCompletedDate();
    // The server is back after its lists were cut off: a day read from the
    // docket file is read again and, where it differs, shown as the server
    // holds it now (today's work follows the completed list).
    void ReadAgain();
    void RowClicked(int row);
    void RowDoubleClicked(int row);
    void UncompleteClick();
    void ModifyClick();
    void JobTimesClick();
    void DeleteClick();
    void UploadPODClick();
    void AddNoteClick();
    void ExportClick();
    // The completed list's events while the window is shown.
    void CompletedJobEvent(int action, int book, int bday, const TListJob *job);

    // The rows come from the docket file (the picked date is not today's work).
    bool fromDocket() const { return m_fromDocket; }
    const std::vector<JobKey> &rowKeys() const { return m_keys; }
    const TListJob *jobAt(int row) const;
    int selectedRow() const;
    void selectRow(int row);

    DriverDetailsDayPicker *DatePicker = nullptr;
    QPushButton *btnDisplay = nullptr;
    QPushButton *btnUncomplete = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnJobTimes = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnUploadPOD = nullptr;
    QPushButton *btnAddNote = nullptr;
    QPushButton *btnExport = nullptr;
    QTableView *CompletedList = nullptr;
    JobGridModel *model = nullptr;

private:
    // An uncompletion left unanswered, asked about before the next goes.
    UnansweredSend m_unanswered;

    void showPickerText();
    bool todaysWork() const;
    // The rows anew, in completion order when sorted.
    void setRows(std::vector<JobKey> keys);
    // The grid shows m_keys; changed: the jobs whose values changed.
    void showRows(const QSet<JobKey> &changed);
    // The row at `at` came or changed: to its place when sorted.
    void placeRow(std::size_t at);
    bool completedBefore(const JobKey &a, const JobKey &b) const;
    std::optional<TListJob> selectedJob() const;
    bool refuseRemote(const TListJob &job, const QString &message);
    // The selected job, unless refuseRemote turns it away for the action
    // ("modify", "delete"): then none.
    std::optional<TListJob> jobToChange(const char *action);
    // The row's job (null: none), the buttons that change a job enabled as
    // it allows.
    const TListJob *chooseRow(int row);

    TFDriverDetails *m_host;
    QHash<JobKey, TListJob> m_dockets;
    std::vector<JobKey> m_keys;
    bool m_fromDocket = false;
    QDate m_docketDay; // of the dockets listed
    bool m_sorted = false;
};
