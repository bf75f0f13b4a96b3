#pragma once

#include "board/grid/SJob.h"
#include "board/grid/TZELColumn.h"
#include "jobs/JobKey.h"
#include "worklists/LateJobRules.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class JobGridModel;
class LateCodeList;
class LateJobCells;
class DriverJobCells;
class QCheckBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTableView;
class QToolButton;
class TLateJobThread;
namespace platform {
class Registry;
}

// The driver's jobs grid's sort order and direction, kept for the whole run
// across the window's openings.
extern int DJSortOrder;
extern bool DJReverseSort;

// "Late Jobs": the late pickups above the late deliveries, as the late jobs
// monitor finds them, each grid with its count, its chosen columns and its
// sort orders; the driver of the selected job with that driver's jobs; and
// a sliding options panel whose settings drive the monitor. Modeless, on
// top of the other windows, at most one (FLateJobs); closing it saves its
// settings and frees it.
class TFLateJobs : public QWidget {
    Q_OBJECT
public:
    explicit TFLateJobs(QWidget *parent = nullptr);
    ~TFLateJobs() override;

    // ---- form events
    void FormShow();
    void FormClose();

    // ---- the grids
    // Clicks on a row (from 0) of each grid.
    void LatePUListClick(int row);
    void LateDropListClick(int row);
    void DriverJobsClick(int row);
    void LatePUListDblClick(int row);
    void LateDropListDblClick(int row);
    void DriverJobsDblClick(int row);
    // Header clicks on a grid column (from 0).
    void LatePUListHeaderClick(int column);
    void LateDropListHeaderClick(int column);
    void DriverJobsHeaderClick(int column);
    void FixPickupColumns();
    void FixDeliveryColumns();
    // The column menus: built anew at each opening, one checkable item per
    // table entry, after the grid's widths are kept in the table.
    void LMDButton7Click();
    void LMDButton1Click();
    QMenu *AvailableColumnsPopup();
    QMenu *AvailableDropColumnsPopup();
    void PUColumnClick(int entry, bool on);
    void DropColumnClick(int entry, bool on);
    // The monitor's hand-over, and the grids after a new sort.
    void UpdateScreen();
    void PUUpdateScreen();
    void DELUpdateScreen();
    void ShowDriver(int drno);

    // ---- options
    void SpinEdit1Change();
    void SpinEdit2Change();
    void AddBtnClick();
    void DelBtnClick();
    void addCBtnClick();
    void delCBtnClick();
    void ServCodesExit();
    void custCodesExit();
    void DisplayHideOptionsClick();
    // The options as the controls hold them, with the sort settings.
    LateJobOptions currentOptions() const;
    // Hands the options to the monitor.
    void optionsChanged();

    TLateJobThread *thread() const { return m_thread.get(); }
    const std::vector<JobKey> &pickupRows() const { return m_lp; }
    const std::vector<JobKey> &deliveryRows() const { return m_lj; }
    const std::vector<JobKey> &driverJobRows() const { return drJobs; }
    QString pickupCellText(int row, int kind) const;
    QString deliveryCellText(int row, int kind) const;

    std::vector<TZELColumn> PUcolumns, Dropcolumns;
    std::vector<TZELColumn> activePUcolumns, activeDropcolumns;
    std::vector<JobKey> drJobs;
    int LastPUCount = -1, LastDelCount = -1;
    int PUSortOrder = 0, DELSortOrder = 0;
    bool PUReverseSort = false, DELReverseSort = false;
    int OptionsPanelWidth = 201;
    int currentDriver = 0;

    QSpinBox *SpinEdit1 = nullptr; // "Show jobs this percentage late"
    QSpinBox *SpinEdit2 = nullptr; // "Minutes Off Advanced And Permanent Jobs"
    QSpinBox *LateReadyMins = nullptr;
    QCheckBox *OnlyMyJobs = nullptr, *JobsInColour = nullptr, *AllJobsInPickup = nullptr, *ShowArrived = nullptr,
              *AllJobsInDelivery = nullptr, *FilterServiceCodes = nullptr, *FilterCustomerCodes = nullptr,
              *FilterOnlyLatePUPastReady = nullptr;
    LateCodeList *ServCodes = nullptr;
    LateCodeList *custCodes = nullptr;
    QToolButton *LMDButton7 = nullptr; // "Late PU Columns"
    QToolButton *LMDButton1 = nullptr; // "Late DEL Columns"
    QToolButton *DisplayHideOptions = nullptr;
    QWidget *OptionsPanel = nullptr;
    QLabel *PUCaption = nullptr, *PUCount = nullptr;
    QLabel *DELCaption = nullptr, *DELCount = nullptr;
    QLabel *DrNo = nullptr, *DrName = nullptr, *DrStatus = nullptr, *DrLastMsg = nullptr;
    QTableView *LatePUList = nullptr;
    QTableView *LateDropList = nullptr;
    QTableView *DriverJobs = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildOptions();
    QWidget *buildDriverPane();
    void readSettings(const platform::Registry &reg);
    void writeSettings(platform::Registry &reg) const;
    void fixColumns(QTableView *view, JobGridModel *model, std::vector<TZELColumn> &table,
                    std::vector<TZELColumn> &active);
    void keepWidths(const QTableView *view, const JobGridModel *model, std::vector<TZELColumn> &table) const;
    QMenu *columnsPopup(QMenu *menu, std::vector<TZELColumn> &table, bool pickup);
    void showRows(JobGridModel *model, const std::vector<JobKey> &keys);
    void updateCount(QLabel *count, int &last, int jobs);
    void jobRemoved(const JobKey &key);
    void listCleared();
    void showJobOf(const JobKey &key);
    // A click on a row of a late list: its job and its driver shown.
    void lateListClick(const std::vector<JobKey> &rows, int row);
    void openJobDetails(const JobKey &key);
    void clearDriver();

    std::unique_ptr<LateJobCells> m_puCells, m_delCells;
    std::unique_ptr<DriverJobCells> m_drCells;
    JobGridModel *m_puModel = nullptr;
    JobGridModel *m_delModel = nullptr;
    JobGridModel *m_drModel = nullptr;
    std::vector<JobKey> m_lp, m_lj;
    std::unique_ptr<TLateJobThread> m_thread;
    bool m_shown = false;
    bool m_closed = false;
    bool m_loading = false;
};

// The window; null while it is closed.
extern QPointer<TFLateJobs> FLateJobs;

// Creates and shows the window, or brings the open one to the front.
void ShowLateJobsWindow();
// Closes the window without saving and forgets the driver's jobs order.
void ResetLateJobsWindow();
