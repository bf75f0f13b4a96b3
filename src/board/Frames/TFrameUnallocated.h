#pragma once

#include "board/Frames/UnallocatedCells.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/grid/JobGridPanel.h"
#include "board/grid/SJob.h"

#include <QHash>

class QCheckBox;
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
    void ShowToolbar(bool show, bool focusLoss);

    const int JobExpandedHeight = 95;

    QLabel *UnallocHeading = nullptr;
    QLabel *LMDPanelFill2 = nullptr; // the typed driver number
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

private:
    void buildWidgets();
    void loadSettings() override;
    void saveSettings() override;
    void beforeSettings() override;
    void afterFirstRows() override;
    void onItem(int action, const JobKey &key, const TListJob *job) override;
    void onFlush() override;
    void clearRows() override;
    void ModifyJob(const JobKey &key, const TListJob &job);
    void updateLook();
    void JobListClick() override;
    void typedKeyEnter(const TListJob &job);
    bool askTimes(const TListJob &job);
    // Returns the detail row to the default height and opens row (a job
    // row; -1 for none) as the new detail row.
    void expandRow(int row);
    // Scrolls so that the expanded current row's bottom is on screen.
    void scrollExpandedIntoView(int row);
    SJob makeRow(const TListJob &job) const;

    UnallocatedCells m_cells;
    QHash<JobKey, SJob> m_shown;
    QHash<JobKey, SJob> m_advanced;
    int m_optionsPanelWidth = 0;
    JobKey m_expandedKey;
};
