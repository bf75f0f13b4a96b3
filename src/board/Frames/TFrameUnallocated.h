#pragma once

#include "board/Frames/UnallocatedCells.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/grid/JobGridPanel.h"
#include "board/grid/SJob.h"
#include "jobs/DragRoute.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class TDragDrop;
class UnallocatedRowToolbar;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;

// The unallocated work panel: the day's jobs that wait for a driver, live
// from the job cache, grouped and sorted by the despatcher's chosen order;
// where allocation starts (typed driver number and Enter, F2, "O", F5).
// Jobs beyond the advance notice wait in a hidden list until they are due
// or the despatcher asks to see advanced jobs.
class TFrameUnallocated : public JobGridPanel {
    Q_OBJECT
public:
    explicit TFrameUnallocated(QWidget *parent = nullptr);
    ~TFrameUnallocated() override;

    // Installs the panel kind under its layout element "unallocated".
    static void Install();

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
    void SortMe();
    void RefreshAdvancedWork();
    void SetAdvanceOption(int choice);
    int GetAdvanceOption() const;
    void ShowAdvancedChange();
    void OptionFontSizeChange(int size);
    void HeadingClicked(int kind) override;
    QString GetSortDescription() const;

    // ---- the row toolbar, the mouse and drops
    void SetButtons(const TListJob &job) override;
    // The row toolbar (the base's ControlPanel).
    UnallocatedRowToolbar *rowToolbar() const;
    // Every job row preallocated to the current row's driver, confirmed.
    void AllocateDriversJobs();
    void UnallocatedPreallocateJob(const SJob &row);
    // A mouse button released over the grid's viewport at pos.
    void JobListMouseUp(Qt::MouseButton button, QPoint pos);
    void JobListDblClick();
    // Whether a drag may start from the current row.
    bool JobListStartDrag() const;
    static bool JobListDragOver(const TDragDrop *d);
    // Whether a drag the panel takes does something dropped at pos: a job
    // with a driver goes back to unallocated work wherever it lands, a
    // driver or an asset goes to the job of the row under it; anything else
    // would do nothing, and is refused as it passes.
    bool JobListDragOverAt(const TDragDrop *d, QPoint pos) const;
    // A drop at pos in the grid's viewport.
    void JobListDragDrop(const TDragDrop &d, QPoint pos);

    // ---- the options panel and the date controls
    void TrackBar1Change();
    void RadioButton5Click();
    void DateTimePicker1Change();
    void MoveDate(int days);
    void SpeedButton2Click();
    void LMDButton7Click();
    void AvailableColumnsPopup();
    void ColumnClick();
    // A colour box changed: background, text, heading, advanced or permanent.
    void ColourChange(QComboBox *box);
    // The jobs shown and the day's allocated work, as a spreadsheet opened with the desktop.
    void ExportToExcel();

    const int JobExpandedHeight = 95;

    QLabel *UnallocHeading = nullptr;
    QLabel *LMDPanelFill2 = nullptr; // the typed driver number
    QPushButton *Button1 = nullptr; // "Apply"
    QComboBox *CLBackground = nullptr;
    QComboBox *CLText = nullptr;
    QComboBox *CLHeading = nullptr;
    QComboBox *AdvJobBk = nullptr;
    QComboBox *PermJobBk = nullptr;
    QToolButton *LMDButton7 = nullptr; // "Columns"
    QMenu *AvailableColumns = nullptr;
    QLabel *Label5 = nullptr;
    QToolButton *SpeedButton7 = nullptr; // previous day
    QToolButton *SpeedButton8 = nullptr; // next day
    QToolButton *ExcelButton = nullptr;
    QCheckBox *ShowAdvanced = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QSpinBox *OptionFontSize = nullptr;
    QCheckBox *UseOldIcons = nullptr;
    QCheckBox *ShowName = nullptr;
    QTimer *RefreshJob = nullptr;

    const QHash<JobKey, SJob> &shownRows() const { return m_shown; }
    const QHash<JobKey, SJob> &advancedRows() const { return m_advanced; }
    const UnallocatedCells &cells() const { return m_cells; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A driver dropped on a job is offered it, or told in words why not.
    DriverDrop driverDrop() const override { return DriverDrop::Offered; }
    // An asset dropped on a job is added to it.
    bool dropsOnJobRow(const TDragDrop &d) const override;

private:
    void buildWidgets();
    void loadSettings() override;
    void saveSettings() override;
    void beforeSettings() override;
    void afterFirstRows() override;
    void onItem(int action, const JobKey &key, const TListJob *job) override;
    void onFlush() override;
    void clearRows() override;
    void buildToolbar();
    void buildOptions(QWidget *heading);
    void setDateControlsVisible(bool on);
    void setAllocatedDate();
    void showColourOptions();
    // The job row at a viewport point; null on a heading row or outside the rows.
    const SJob *jobRowAt(QPoint pos) const;
    // True when the job had or now has a shown row, or is held back now.
    bool ModifyJob(const JobKey &key, const TListJob &job);
    void updateLook();
    void JobListClick() override;
    void typedKeyEnter(const TListJob &job);
    // Returns the detail row to the default height and opens row (a job
    // row; -1 for none) as the new detail row.
    void expandRow(int row);
    void keepOpenRowWithItsJob() override;
    // Opens the chosen job's row again (with the address lines shown) for
    // its toolbar.
    void reopenChosenRow() override;
    void gridFocusLost(Qt::FocusReason why) override;
    void closeOpenRow() override;
    SJob makeRow(const TListJob &job) const;
    // The shown rows in the order of the last sort, with the touched jobs of
    // a pushed change put in place; false when a full sort is needed.
    // The last full sort's order and rules still hold (and its minute, for
    // an order that moves with the clock).
    bool lastSortHolds(const UnallocRules &now) const;
    // The keys a pushed change touched, or the rows the clock moved; none
    // for any other change.
    std::optional<QSet<JobKey>> touchedKeys() const;
    std::optional<SJob> shownRow(const JobKey &k) const;
    // A change of the touched keys that leaves every row where it is, under its heading.
    bool touchedStayInPlace(const QSet<JobKey> &touched, const JobOfKey &jobOf);
    // The touched rows put into the last sort's rows; false when a full sort is needed.
    bool insertTouched(const QSet<JobKey> &touched, const JobOfKey &jobOf);

    // The job rows of the last sort, and what that sort went by.
    struct SortedUnder {
        bool valid = false;
        int order = -1;
        bool reverse = false;
        UnallocRules rules;
        static SortedUnder of(int order, bool reverse, const UnallocRules &r);
    };
    std::vector<SJob> m_sorted;
    SortedUnder m_sortedUnder;
    UnallocGroupKeys m_groupKeys; // of the last walk that put the group headings in

    UnallocatedCells &m_cells = makeCells<UnallocatedCells>(); // owned by the grid's model
    QHash<JobKey, SJob> m_shown;
    QHash<JobKey, SJob> m_advanced;
    // A pushed job reached the rows (had one or got one) since the last flush.
    bool m_rowsTouched = false;
    // While the minute's visibility check sorts: the rows it moved.
    const QSet<JobKey> *m_movedByClock = nullptr;
    JobKey m_expandedKey;
    dragroute::Arm m_dragArm;
    int m_pressRow = -1; // the current row when the button went down
};
