#pragma once

#include "board/Frames/AllocatedJobActions.h"
#include "worklists/AllAllocatedRules.h"
#include "worklists/Frames/TFrameWorkList.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class TDragDrop;

// The all allocated work panel: every allocated job of the drivers the
// despatcher works (and of the driver selected in the main window), live
// from the job cache, in one grid sorted and grouped by the despatcher's
// order. Filters on finished and checked work and on the day hide jobs into
// a second list until they are shown again. A row's toolbar and the keys run
// the job actions; an asset dropped on a row goes on that job.
// Its code is kept by concern: lifecycle, rows and filters
// (TFrameAllAllocated.cpp), keys, toolbar, actions and drops
// (TFrameAllAllocatedActions.cpp), options, settings and the whole-list
// commands (TFrameAllAllocatedOptions.cpp).
class TFrameAllAllocated : public TFrameWorkList {
    Q_OBJECT
public:
    explicit TFrameAllAllocated(QWidget *parent = nullptr);
    ~TFrameAllAllocated() override;

    // Installs the panel kind under its layout element "allallocated".
    static void Install();

    bool Destroy() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool SelectDriver(int drno) override;
    bool SelectJob(int book, int bday) override;
    bool DrivAvailableRefresh(int nvisible) override;
    bool AllocateDateChange(const QDateTime &d) override;
    FocusRole focusRole() const override;
    void FocusMe() override;

    // ---- rows and filters
    allalloc::Filters filters() const;
    bool IsVisibleJob(const TListJob &job) const;
    bool BelongsHere(const TListJob &job) const;
    // Rebuilds the rows for the driver (also the same one when forced).
    void rebuild(int drno, bool force);
    // Moves rows between the shown and the hidden list after a filter changed.
    void RefreshAdvancedWork();
    void ShowHeading() override;
    // A date of the date bar: never before today; told to every panel.
    void applyDate(const QDate &date);
    void MoveDate(int days);
    bool floating() const;

    // ---- the row toolbar and the job actions
    void SetButtons(const TListJob &job) override;
    void CompleteJob();
    void DeallocateJob();
    void SplitJob(QPoint p);
    // The drag of the current row; null when none may start.
    std::unique_ptr<TDragDrop> dragObject() const;
    static bool AcceptsDrag(const TDragDrop *d);
    // An asset dropped at a viewport point.
    void DropAsset(const TDragDrop &d, QPoint pos);

    // ---- the whole-list commands
    void ExportToExcel();
    void PrintConnotes(const QString &printer);
    void SendAllToBox(int hub);
    // The jobs of the shown rows, in grid order.
    std::vector<TListJob> shownJobs() const;

    int oldDriverCount = 0;

    QToolButton *btnActiveJobs = nullptr;
    QToolButton *btnFirstCheck = nullptr;
    QToolButton *btnSecondCheck = nullptr;
    QButtonGroup *CheckButtons = nullptr;
    QWidget *DateSelect = nullptr;
    QToolButton *SpeedButton9 = nullptr;  // "Previous Day"
    QToolButton *SpeedButton10 = nullptr; // the next day
    QDateEdit *DateTimePicker = nullptr;
    QCheckBox *ShowJobsByDate = nullptr;
    QCheckBox *HideFinishedJobs = nullptr;
    QCheckBox *ShowOnlyFinishedJobs = nullptr;
    QCheckBox *ShowZoneColours = nullptr;

    QToolButton *SpeedButton1 = nullptr;  // complete
    QToolButton *SpeedButton3 = nullptr;  // deallocate
    QToolButton *SpeedButton4 = nullptr;  // proof of delivery
    QToolButton *SpeedButton5 = nullptr;  // pickup
    QToolButton *SpeedButton6 = nullptr;  // vehicle
    QToolButton *SpeedButton7 = nullptr;  // split
    QToolButton *SpeedButton8 = nullptr;  // direct driver
    QToolButton *SpeedButton18 = nullptr; // futile
    QToolButton *LMDSpeedButton4 = nullptr; // job fees

    QWidget *TotalsPanel = nullptr;
    QToolButton *ExcelButton = nullptr;
    QToolButton *ConnoteButton = nullptr;
    QToolButton *btnDropBox = nullptr;
    QMenu *PrinterList = nullptr;
    QMenu *DropBoxMenu = nullptr;

    // For tests: the keys of the hidden rows.
    std::vector<JobKey> hiddenKeys() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A driver dropped on allocated work is told in words why nothing happens.
    DriverDrop driverDrop() const override { return DriverDrop::Refused; }
    // An asset dropped on a job is added to it.
    bool dropsOnJobRow(const TDragDrop &d) const override;

private:
    void buildWidgets();
    void buildToolbar();
    void buildCommands();
    void fillPrinterMenu();
    void fillDropBoxMenu();
    int defaultSortOrder() const override { return 16; }
    void beforeSettings() override;
    void afterFirstRows() override;
    void loadSettings() override;
    void saveSettings() override;
    void onItem(int action, const JobKey &key, const TListJob *job) override;
    void onFlush() override;
    void clearRows() override;
    // Puts the job's row in the list it belongs to; false when nothing changed.
    bool placeJob(const JobKey &key, const TListJob &job);
    bool removeJob(const JobKey &key);
    void showPickerFormat();
    void startDrag();

    std::unique_ptr<allocated::JobActions> m_actions;
    QHash<JobKey, quint64> m_hidden; // the jobs the filters hide, in the order they were hidden
    bool m_changed = false;          // rows changed since the last flush
};

// Forgets the job last completed with F3 (every panel shares it).
void ResetAllAllocatedRepeatGuard();
