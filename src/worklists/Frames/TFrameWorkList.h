#pragma once

#include "board/grid/JobGridPanel.h"
#include "jobs/DragRoute.h"
#include "worklists/AllAllocatedCells.h"
#include "worklists/WorkListOrder.h"

#include <QHash>

#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

// What the all allocated and completed work panels share: a job grid with
// their column machinery and sort orders, the heading bar, the options of
// detail size, colours and columns, the detail row that a click opens, the
// grid's own keys and the look-up of the rows a panel keeps. A panel keeps
// its rows as keys in the order they joined it; the grid shows them sorted
// and grouped.
class TFrameWorkList : public JobGridPanel {
    Q_OBJECT
public:
    ~TFrameWorkList() override;

    static constexpr int ExpandedHeight = AllAllocatedCells::JobExpandedHeight;

    bool Refresh() override;
    void FormMoved() override {}

    void SortMe();
    void HeadingClicked(int kind) override;
    QString GetSortDescription() const;
    virtual void ShowHeading() = 0;
    // The detail size: the grid's font and its row height.
    void OptionFontSizeChange(int size);
    int defaultRowHeight() const;
    // The detail row's grid row; -1 when no row is open.
    int expandedRow() const;

    // The row at a viewport point was clicked, double clicked.
    void JobListDblClick();

    const AllAllocatedCells &cells() const { return m_cells; }
    worklist::Family family() const { return m_family; }
    // The keys of the shown rows in the order they joined.
    std::vector<JobKey> shownKeys() const;

    int currentDriver = 0;

    QLabel *AllocHeading = nullptr;
    QSpinBox *OptionFontSize = nullptr;
    QComboBox *CLBackground = nullptr;
    QComboBox *CLText = nullptr;
    QComboBox *CLHeading = nullptr;
    QToolButton *LMDButton7 = nullptr; // "Columns"
    QMenu *AvailableCols = nullptr;

protected:
    TFrameWorkList(worklist::Family family, QWidget *parent);

    // The heading bar, the grid over the list and the options panel with its
    // common rows; a panel adds its own options to optionsLayout().
    void buildWorkList(const QString &heading, const TZELColumnDef *defs, int count, JobListKind list);
    QVBoxLayout *optionsLayout() const { return m_options; }
    QHBoxLayout *headingLayout() const { return m_heading; }

    // The rows the grid shows: key and the order they joined (a panel moves a
    // row to the end by giving it a new number).
    QHash<JobKey, quint64> m_shown;
    quint64 m_joined = 0;
    void showRow(const JobKey &key) { m_shown.insert(key, ++m_joined); }

    // The common settings of the panel's key.
    void readCommonSettings(const platform::Registry &reg);
    void writeCommonSettings(platform::Registry &reg) const;
    void applyColours();

    // A click on the grid's current row (also when the selection moved).
    void JobListClick() override;
    // Puts the detail row on the grid row (-1: none open).
    void setExpandedRow(int row);
    void keepOpenRowWithItsJob() override;
    // The row toolbar of a panel that has one shows; the completed panel has none.
    bool toolbarShowing() const;
    // Opens the chosen allocated job's row again (with the address lines
    // shown) for the toolbar of a panel that has one.
    void reopenChosenRow() override;
    void gridFocusLost(Qt::FocusReason why) override;
    void closeOpenRow() override;
    // The job of the row is shown by the main window and recommended.
    void showAndRecommend(const JobKey &key);
    // The grid's own keys (those the main window passes on): true when taken.
    virtual bool gridKey(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;

    AllAllocatedCells &m_cells = makeCells<AllAllocatedCells>(); // owned by the grid's model
    worklist::Family m_family;
    JobKey m_expandedKey;   // the job of the detail row
    bool m_expanded = false; // the detail row is open
    int m_heightRow = -1;   // the grid row last given the detail height
    dragroute::Arm m_dragArm;

private:
    // The shown rows in the order of the last full sort with the touched jobs
    // of a pushed change put in place; false when a full sort is needed.
    bool insertTouched(const worklist::JobOfKey &jobOf, const QDateTime &now);
    // The last full sort's order still holds for a push (and its minute, for
    // an order that moves with the clock).
    bool lastSortHolds(const QDateTime &now) const;
    std::optional<SJob> shownRow(const JobKey &k) const;

    // The job rows of the last sort and what that sort went by.
    struct SortedUnder {
        bool valid = false;
        int order = -1;
        bool reverse = false;
        QDateTime now;
    };
    std::vector<SJob> m_sorted;
    SortedUnder m_sortedUnder;

    QVBoxLayout *m_options = nullptr;
    QHBoxLayout *m_heading = nullptr;
};
