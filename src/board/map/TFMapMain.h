#pragma once

#include "board/map/TMapPlotter.h"
#include "board/map/VacantCars.h"
#include "platform/HookRecord.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <atomic>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTimer;
class QToolButton;
class TMapBridge;
class WebPage;

// "Driver Map": drivers, job pickups and deliveries, the stops of the job in
// the job details panel, drivers' homes and the vacant cars per rank, on the
// page its bridge serves. Exists at most once (FMapMain); Ctrl+M hides it,
// closing destroys it.
class TFMapMain : public QWidget {
    Q_OBJECT
public:
    static constexpr quint16 BasePort = 8552;

    explicit TFMapMain(QWidget *parent = nullptr);
    ~TFMapMain() override;

    // The entry points the caches and panels call while the window exists.
    void PlotJob(const TListJob &job) { plotter.PlotJob(job); }
    void UnPlotJob(const TListJob &job, bool unplotstops) { plotter.UnPlotJob(job, unplotstops); }
    void SetDriverLocation(int drno, double drlat, double drlong, const QDateTime &lastUpdate)
    {
        plotter.SetDriverLocation(drno, drlat, drlong, lastUpdate);
    }
    void DeleteDriver(int drno) { plotter.DeleteDriver(drno); }
    void MoveTo(double drlat, double drlong, const TdriverDetails *dd, bool centerMap);
    void ShowJobOnMap(const TZELJob *job) { plotter.ShowJobOnMap(job); }
    bool ShowAllDriversChecked() const;

    // The hand-over of clicks and the periodic pass (Timer1).
    void Timer1Timer();
    void ShowVacantCars(bool force = false);
    // Plots (checked) or removes the drivers' homes.
    void DriversHomesClick();
    void VacantCarsClick();
    void SavedMapClick(int n);
    void SaveMapPosition(int n);
    void FindAddress();

    TMapBridge *bridge = nullptr;
    TMapPlotter plotter;
    WebPage *Browser = nullptr;

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *SavedMap[5] = {};
    QToolButton *DisplayHideOptions = nullptr;
    QCheckBox *ShowTraffic = nullptr;
    QWidget *OptionsPanel = nullptr;
    QCheckBox *ShowAllDrivers = nullptr;
    QCheckBox *HideAllDrivers = nullptr;
    QCheckBox *HideLoggedOffDrivers = nullptr;
    QCheckBox *PlotJobs = nullptr;
    QCheckBox *PlotAllocated = nullptr;
    QCheckBox *PlotDeliveries = nullptr;
    QCheckBox *myJobsOnly = nullptr;
    QCheckBox *driversHomes = nullptr;
    QCheckBox *VacantCars = nullptr;
    QPushButton *showFailedAddresses = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QSplitter *Splitter = nullptr;
    QTableWidget *VacantList = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *vacantTimer = nullptr;

    // Clicks waiting for the user-interface thread.
    int pendingDriver = 0;
    int pendingJobNo = 0;
    int pendingJobDate = 0;
    int currentTool = 2;
    bool initialLoad = true;
    std::vector<TVacantCar> vcList;
    QDateTime vcUpdated;
    // Drivers' homes found this run, those plotted and those that failed.
    QHash<int, QPointF> homes;
    QSet<int> plottedHomes;
    QSet<int> addressErrors;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void FormShow();
    // Opens the page afresh: once loaded it is sent everything again.
    void OpenPage();
    // A page has loaded (the window's own, or the browser's reload): it gets
    // every driver, job dot and home the options show, and the traffic.
    void PageLoaded();
    void ToggleOptions();
    void DriverOptionClick(QCheckBox *box);
    void ApplyClick();
    void ClickReported(const QStringList &params);
    void SaveView();
    void DrawVacantGrid();
    void VacantCellClicked(int row, int column);

    int m_optionsWidth = 0;
    int m_vacantHeight = 0;
    bool m_showing = false;
    std::atomic<int> m_iconSize{28};
};

// The driver map; null while it is closed.
extern QPointer<TFMapMain> FMapMain;
// Creates the map on first use, then shows it and brings it to the front.
void ShowMap();
// Fills the hooks through which the caches and the main window reach the map.
void InstallMapHooks();

// What the driver map asks of the unallocated panel: its visibility test,
// nothing while the main window has no unallocated panel.
struct TMapHooks {
    std::function<std::optional<bool>(const TListJob &job)> IsVisibleJob;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("IsVisibleJob", IsVisibleJob, HookFiller::Board);
    }
};
TMapHooks &mapHooks();
