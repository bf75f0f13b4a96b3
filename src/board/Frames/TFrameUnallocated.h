#pragma once

#include "board/Frames/UnallocatedCells.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/TPanelBase.h"
#include "board/grid/SJob.h"
#include "board/grid/TZELColumn.h"
#include "jobs/TListJob.h"

#include <QHash>

#include <optional>
#include <vector>

class JobGridModel;
class JobListFeed;
class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;

// The unallocated work panel: the day's jobs that wait for a driver, live
// from the job cache, grouped and sorted by the despatcher's chosen order;
// where allocation starts (typed driver number and Enter, F2, "O", F5).
// Jobs beyond the advance notice wait in a hidden list until they are due
// or the despatcher asks to see advanced jobs.
class TFrameUnallocated : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameUnallocated(QWidget *parent = nullptr);
    ~TFrameUnallocated() override;

    // Installs the panel kind under its layout element "unallocated".
    static void Install();

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool Refresh() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool SelectJob(int book, int bday) override;
    void FormMoved() override;
    bool AllocateDateChange(const QDateTime &d) override;
    FocusRole focusRole() const override { return FocusRole::Unallocated; }
    void FocusMe() override;

    // ---- rules and state the keys, the options and tests use
    bool IsVisibleJob(const TListJob &job) const;
    UnallocVisibility visibility() const;
    // The job row at the grid's current row; null for none or a group row.
    const SJob *GetCurrentJob() const;
    int currentRow() const; // -1 when none
    void setCurrentRow(int row);
    void SortMe();
    void RefreshAdvancedWork();
    void FixActiveColumns();
    void SetAdvanceOption(int choice);
    int GetAdvanceOption() const;
    void ShowAdvancedChange();
    void OptionFontSizeChange(int size);
    void HeadingClicked(int kind);
    QString GetSortDescription() const;
    void ShowToolbar(bool show, bool focusLoss);

    // The jobs shown and the day's allocated work, as a spreadsheet opened with the desktop.
    void ExportToExcel();

    // The pending coalesced update, at once (tests, creation).
    void flushNow();

    int sortorder = 1;
    int reverseSort = 0;
    bool dontsort = false;
    bool dontUpdate = false;
    bool processExits = false;
    bool driverEnterMode = false;
    int jobCount = 0;
    int oldUnallocRow = -1;
    const int JobExpandedHeight = 95;
    std::optional<TListJob> lastJob;
    std::vector<TZELColumn> columns;
    std::vector<TZELColumn> activecolumns;

    QLabel *UnallocHeading = nullptr;
    QLabel *LMDPanelFill2 = nullptr; // the typed driver number
    QToolButton *OptionsButton = nullptr;
    QToolButton *ExcelButton = nullptr;
    QTableView *JobList = nullptr;
    QWidget *OptionsPanel = nullptr;
    QWidget *ControlPanel = nullptr;
    QCheckBox *ShowAdvanced = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QSpinBox *OptionFontSize = nullptr;
    QCheckBox *UseOldIcons = nullptr;
    QCheckBox *HideIcons = nullptr;
    QCheckBox *HideMapIcon = nullptr;
    QCheckBox *ShowName = nullptr;
    QTimer *RefreshJob = nullptr;

    JobGridModel *model() const { return m_model; }
    const QHash<JobKey, SJob> &shownRows() const { return m_shown; }
    const QHash<JobKey, SJob> &advancedRows() const { return m_advanced; }
    const UnallocatedCells &cells() const { return m_cells; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void loadSettings();
    void saveSettings();
    void onItem(int action, const JobKey &key, const TListJob *job);
    void ModifyJob(const JobKey &key, const TListJob &job);
    void onFlush();
    void updateLook();
    void JobListClick();
    void clearEntry();
    void typedKeyEnter(const TListJob &job);
    bool askTimes(const TListJob &job);
    QPoint cellScreenPoint(int column) const;
    // Returns the detail row to the default height and opens row (a job
    // row; -1 for none) as the new detail row.
    void expandRow(int row);
    // Scrolls so that the expanded current row's bottom is on screen.
    void scrollExpandedIntoView(int row);
    SJob makeRow(const TListJob &job) const;

    UnallocatedCells m_cells;
    JobGridModel *m_model = nullptr;
    JobListFeed *m_feed = nullptr;
    QHash<JobKey, SJob> m_shown;
    QHash<JobKey, SJob> m_advanced;
    int m_optionsPanelWidth = 0;
    JobKey m_expandedKey;
};
