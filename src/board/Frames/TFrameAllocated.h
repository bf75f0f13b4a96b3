#pragma once

#include "board/ElidedLabel.h"
#include "board/Frames/AllocatedCells.h"
#include "board/Frames/AllocatedDriverRows.h"
#include "board/Frames/AllocatedJobActions.h"
#include "board/Frames/AllocatedOrder.h"
#include "board/grid/JobGridPanel.h"
#include "board/grid/SJob.h"
#include "jobs/DragRoute.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QLabel;
class QMenu;
class QToolButton;
class DriverListFeed;
class TDragDrop;
class TdriverDetails;
namespace platform {
class Registry;
}

// The allocated work panel: one driver's confirmed, preallocated and shared
// work (or every visible driver's work, grouped by driver), live from the job
// cache. Jobs dropped on it are allocated to its driver; jobs dragged out of
// it are deallocated; its keys, toolbar and menu run the job actions.
// Its code is kept by concern: lifecycle and callbacks (TFrameAllocated.cpp),
// rows, grouping and sorting (…Rows.cpp), keys (…Keys.cpp), selection, row
// toolbar, actions and drag and drop (…Actions.cpp), options, heading and
// totals (…Options.cpp), printing, SMS and export (…Print.cpp); its columns
// and cells are AllocatedColumns.h and AllocatedCells.
class TFrameAllocated : public JobGridPanel {
    Q_OBJECT
public:
    explicit TFrameAllocated(QWidget *parent = nullptr);
    ~TFrameAllocated() override;

    static constexpr int RowHeight = 18;
    static constexpr int ExpandedHeight = AllocatedCells::JobExpandedHeight;

    // Installs the panel kind under its layout element "allocated".
    static void Install();

    bool Destroy() override;
    bool Refresh() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool SelectDriver(int drno) override;
    bool SelectJob(int book, int bday) override;
    void FormMoved() override {}
    bool DrivAvailableRefresh(int nvisible) override;
    bool AllocateDateChange(const QDateTime &d) override;
    FocusRole focusRole() const override { return FocusRole::Allocated; }
    void FocusMe() override;

    // ---- rules and state the keys, the actions and tests use
    bool IsVisibleJob(const TListJob &job) const;
    void SortMe();
    void ShowHeading();
    void HeadingClicked(int kind) override;
    QString GetSortDescription() const;
    void SetButtons(const TListJob &job) override;
    void RefreshAdvancedWork();

    // ---- the actions (toolbar, menu, keys and drops)
    // A job dropped on the panel from the unallocated panel or a drop box.
    void DropJob(const TListJob &carried, bool fromBox);
    void CompleteJob();
    void CompleteAll();
    void DeallocateJob();
    void SplitJob(QPoint p);
    void SendAllToBox(int hub);
    // The drag of the current row; null when that row may not be dragged out.
    std::unique_ptr<TDragDrop> dragObject() const;

    int currentDriver = 0;
    bool showDates = false;
    bool runningInDriverDetails = false;
    bool oldCheckedState = false;
    int oldDriverCount = -1;

    QLabel *AllocHeading = nullptr;
    ElidedLabel *DriverName = nullptr;
    QLabel *LMDPanelFill1 = nullptr; // the typed driver number
    // The vehicle line: rego, trailer rego, vehicle type, payload and GVM / tare.
    QWidget *DriverVehicleInfo = nullptr;
    QLabel *VehicleRego = nullptr;
    QLabel *TrailerRego = nullptr;
    QLabel *vehicleType = nullptr;
    QLabel *VehiclePayload = nullptr;
    QLabel *GVMTare = nullptr;
    QWidget *TotalsPanel = nullptr;
    QWidget *CommandBar = nullptr; // the buttons along TotalsPanel
    QToolButton *SpeedButton22 = nullptr; // "Complete All"
    QToolButton *btnDropBox = nullptr;
    QToolButton *SplitButton = nullptr;
    QToolButton *FutileButton = nullptr;
    QToolButton *FeesButton = nullptr;
    QCheckBox *ShowAllDrivers = nullptr;
    QCheckBox *PreAllocatedJobs = nullptr;
    QCheckBox *ShowJobsByDate = nullptr;
    QCheckBox *HideFinishedWork = nullptr;
    QCheckBox *ShowZoneColours = nullptr;
    QDateEdit *DateTimePicker = nullptr;
    QMenu *JobMenu = nullptr;

    // ---- options, totals, printing, SMS and export
    // The two values every allocated panel of the user shares.
    void SaveGlobal();
    void LoadGlobal();
    // The weight and piece totals over the allocated rows.
    void ShowTotals(bool countBoxJobs);
    void PrintLabels();
    void PrintConnotes();
    // Labels or connotes of the printed jobs on a server printer.
    void PrintOnServer(const QString &printer, bool labels);
    void PrintManifest();
    void PrintDGManifest();
    void SMSDriver();
    void SMSDriverAboutJob();
    void ExportToExcel();
    void ChangeDay(int days);
    void ApplyDetailSize(int size);
    // The job of each allocated row, in grid order.
    std::vector<const TListJob *> allocatedRowJobs() const;

    QSpinBox *OptionFontSize = nullptr;
    QComboBox *CLBackground = nullptr;
    QComboBox *CLText = nullptr;
    QComboBox *PreAllocColour = nullptr;
    QComboBox *CLHeading = nullptr;
    QToolButton *LMDButton7 = nullptr; // "Columns"
    QMenu *AvailableCols = nullptr;
    QCheckBox *UseOldIcons = nullptr;
    QCheckBox *DisplayTotals = nullptr;
    QCheckBox *ShowDriverVehicle = nullptr;
    QCheckBox *showMobileNumber = nullptr;
    QCheckBox *ShowTotalCompleted = nullptr;
    QCheckBox *printPieceLabel = nullptr;
    QCheckBox *PrintPUJobs = nullptr;
    QCheckBox *ShowManifestBarcodes = nullptr;
    QWidget *TotalsFields = nullptr;
    QLineEdit *totalWeight = nullptr;
    QLineEdit *totalPieces = nullptr;
    QLineEdit *totalDeadWeight = nullptr;
    QLineEdit *totalDeadWeightOB = nullptr;
    QLineEdit *TotalCharge = nullptr;
    QLabel *ChargeLabel = nullptr;
    QToolButton *PrintLabelsButton = nullptr;
    QToolButton *printConnotesButton = nullptr;
    QToolButton *PrintManifestButton = nullptr;
    QToolButton *DGManifestButton = nullptr;
    QToolButton *ExcelButton = nullptr;
    QMenu *LabelPrinterList = nullptr;
    QMenu *PrinterList = nullptr;
    QToolButton *btnSMS = nullptr;
    QToolButton *btnSMSJob = nullptr;
    QToolButton *SpeedButton9 = nullptr;  // "Previous Day"
    QToolButton *SpeedButton10 = nullptr; // the next day
    QToolButton *SpeedButton19 = nullptr; // "Alter Vehicle Details"

    const AllocatedCells &cells() const { return m_cells; }
    // The panel's lists, for tests: keys in list order (allocated unsorted).
    std::vector<JobKey> allocatedKeys() const;
    const std::vector<JobKey> &preallocatedKeys() const { return m_prealloc; }
    const std::vector<JobKey> &multiKeys() const { return m_multi; }
    const std::vector<JobKey> &advancedKeys() const { return m_advanced; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A driver dropped on allocated work is told in words why nothing happens.
    DriverDrop driverDrop() const override { return DriverDrop::Refused; }

private:
    void buildWidgets();
    void buildExtras();
    void buildPrinterMenu(QMenu *menu, bool labels);
    void loadExtras(platform::Registry &reg);
    void saveExtras(platform::Registry &reg);
    void showHeadingExtras();
    void showPickerFormat();
    void showVehicleLine();
    void buildToolbar();
    void buildMenu();
    int defaultSortOrder() const override { return 3; }
    void beforeSettings() override;
    void afterFirstRows() override;
    void loadSettings() override;
    void saveSettings() override;
    void onItem(int action, const JobKey &key, const TListJob *job) override;
    void onFlush() override;
    void clearRows() override;
    void placeJob(const JobKey &key, const TListJob &job);
    void removeJob(const JobKey &key);
    // The allocated rows of every driver in the grid, laid out from the rows
    // kept per driver; after anything but a pushed change every row is put
    // in place again from the cache.
    void sortAllDrivers(const allocated::JobOfKey &jobOf);
    // The driver's "VACANT" caption while he is idle and on the despatcher's
    // channels; today is the workstation's date, serverDay the server's,
    // taken on the first caption made.
    std::optional<QString> vacantCaption(const TdriverDetails &d, const QDate &today, QDate &serverDay);
    allocated::DriverRows::Vacant vacantDrivers();
    // Pushed driver changes, once per turn: the driver line of the driver
    // shown, or with all drivers shown the headings those changes made
    // wrong, laid out again over the kept rows.
    void onDriversChanged(const QSet<int> &drivers);
    bool headingsChanged(const QSet<int> &drivers);
    // The rows for the driver from the cache: every job placed afresh, or
    // only the jobs of onlyDrivers with the other rows kept.
    void rebuild(int drno, const QSet<int> *onlyDrivers = nullptr);
    // A rebuild after the drivers shown changed, with all drivers shown:
    // only the jobs of the drivers who came or went are placed again.
    void refreshShownDrivers(int drno);
    // With all drivers shown, the drivers whose work the panel shows.
    QSet<int> shownDrivers() const;
    void driverLine();
    // The driver line of the driver shown.
    void showDriverLine(const TdriverDetails &d);
    allocated::Membership membership() const;
    allocated::GroupContext groupContext() const;
    void JobListClick() override;
    // Opens the chosen confirmed job's row again (with the address lines
    // shown) for its toolbar.
    void reopenChosenRow() override;
    void gridFocusLost(Qt::FocusReason why) override;
    void closeOpenRow() override;
    void keepOpenRowWithItsJob() override;
    void startDrag();

    AllocatedCells &m_cells = makeCells<AllocatedCells>(); // owned by the grid's model
    // Which list holds each job; the allocated rows are sorted on every
    // flush, the others keep the order they were added in.
    QHash<JobKey, allocated::Place> m_where;
    QHash<JobKey, SJob> m_alloc;
    // The allocated rows of the last full sort with the touched jobs of each
    // pushed change put in place since, and what that sort went by.
    struct SortedUnder {
        bool valid = false;
        int order = -1;
        bool reverse = false;
        bool allDrivers = false;
        QDateTime now;
    };
    std::vector<SJob> m_sorted;
    SortedUnder m_sortedUnder;
    // Puts a pushed change of a few jobs into m_sorted; false when a full
    // sort is needed.
    bool insertTouched(const allocated::JobOfKey &jobOf, bool allDrivers, const QDateTime &now);
    // With "Show All Drivers" the allocated rows in grid order per driver,
    // kept as each pushed job changes, and the drivers whose rows those
    // changes touched (their rows show spans over all their jobs).
    allocated::DriverRows m_driverRows;
    allocated::DriverCaptions m_captions;
    // The idle drivers' captions the last layout had (none when reversed).
    QHash<int, QString> m_vacantShown;
    DriverListFeed *m_driverFeed = nullptr;
    QSet<int> m_touchedDrivers;
    // A pushed change since the last flush that concerns the panel's rows.
    bool m_refreshDue = false;
    // The drivers shown at the last rebuild, and whether the sort is to
    // lay out the kept rows without placing every one again.
    QSet<int> m_shownDrivers;
    bool m_keepPlaced = false;
    std::vector<JobKey> m_prealloc;
    std::vector<JobKey> m_multi;
    std::vector<JobKey> m_advanced;
    dragroute::Arm m_dragArm;
    std::unique_ptr<allocated::JobActions> m_actions;
    JobKey m_openKey; // the job of the open row (oldUnallocRow); none when no row is open
};
