#pragma once

#include "jobs/JobKey.h"
#include "manifests/JobFilterRules.h"
#include "manifests/Screens/AvailableJobsPane.h"
#include "manifests/RunSheetRules.h"

#include <QSet>
#include <QWidget>

#include <array>

class AvailableCells;
class BuilderJobView;
class JobGridModel;
class JobListFeed;
class ManifestBuilderData;
class PreallocLegCells;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class RunSheetLineCells;
class TDragDrop;
struct PreallocLegRow;
struct RunSheetLineRow;
template <class Row, class Item>
class ItemGridModel;

// "Run Sheet Builder": a driver's run sheet from the server laid out as
// stops with their actions, grown by dropping the day's available jobs on
// it, with a list of parked (pre-allocated) jobs. What is changed here stays
// in the window; loading a run sheet again starts afresh.
class TFrunSheetBuilder : public QWidget, public AvailableJobsPane {
    Q_OBJECT
public:
    explicit TFrunSheetBuilder(QWidget *parent = nullptr);
    ~TFrunSheetBuilder() override;

    void ShowBuilder();
    // Asks for a run sheet and loads its stops.
    void LoadRunSheet();
    void ConfigureDisplay();
    // The status line of the sheet as it stands.
    void ShowRunStatus();
    void ConfigurepreAllocDisplay();
    // A click at x (pixels from the row's left) on a row of the run sheet.
    void rsGridClick(int row, int x, bool leftButton);

    RunSheetLayout sheet;
    std::vector<TrsPreallocJob> preAllocatedList;
    ManifestBuilderData *data = nullptr;
    int dragdroprow = 0;

    // ---- the run sheet
    QToolButton *btnSearch = nullptr;
    QLabel *rsNameLbl = nullptr;
    QLabel *rsDateLbl = nullptr;
    QLabel *rsDriverLbl = nullptr;
    QLabel *rslastChangedlbl = nullptr;
    // The status line: stops done, stops, actions, estimated time and the
    // status caption; empty while no run sheet is loaded.
    std::array<QLabel *, 5> runStatus{};
    QLineEdit *rsNameEdit = nullptr;
    QDateEdit *RsDateTime = nullptr;
    QLineEdit *rsDriverEdit = nullptr;
    BuilderJobView *rsGrid = nullptr;
    BuilderJobView *preAllocGrid = nullptr;
    QPushButton *Button3 = nullptr; // "Save"
    QPushButton *Button4 = nullptr; // "Save and unlock"
    ItemGridModel<RunSheetLineRow, TrsDisplayLine> *rsModel = nullptr;
    ItemGridModel<PreallocLegRow, TrsJob> *preAllocModel = nullptr;

    // ---- the available jobs (the rest are the pane's)
    QPushButton *btnValidateAll = nullptr; // "Validate Addresses" of the listed jobs

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildRunSheetPane();
    QWidget *buildAvailablePane();
    // changed: the jobs whose values changed (null: any of them).
    void refreshAvailable(const QSet<JobKey> *changed = nullptr);
    void showAvailableJob(const TListJob *job);
    void fillFilters();
    TDragDrop *dragFromRunSheet();
    bool overRunSheet(const TDragDrop &drag, int row);
    void dropOnRunSheet(const TDragDrop &drag, int row);
    void clearDrop();

    RunSheetLineCells *m_lineCells = nullptr;
    PreallocLegCells *m_legCells = nullptr;
    AvailableCells *m_availableCells = nullptr;
    JobListFeed *m_feed = nullptr;
    bool m_processExits = false;
};

extern TFrunSheetBuilder *FrunSheetBuilder;
void RunrunSheetBuilder();
// The window is closed and freed (tests, the end of the run).
void DestroyRunSheetBuilder();
