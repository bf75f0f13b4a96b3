#pragma once

#include "jobactions/RecommendRules.h"
#include "jobs/TListJob.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TListJob;

// "Recommend Job": jobs near the selected job's pickup or delivery, jobs
// near a driver with a button to allocate one, and the drivers free near
// the selected job. Floats on top and follows the despatcher's selection.
class TFRecommend : public QDialog {
    Q_OBJECT
public:
    explicit TFRecommend(QWidget *parent = nullptr);
    ~TFRecommend() override;

    void LoadJob(const TListJob &job);
    void LoadDriver(int drno);
    void JobsNearPickup();   // "Jobs Near PU"
    void JobsNearDelivery(); // "Jobs Near DEL"
    void JobsNearTheDriver();
    void CheckMatchingDrivers();
    void AllocateBtnClick();
    // A click on a row (0-based, below the heading) of the page's grid.
    void ClickJobSearchRow(int row);
    void ClickDriverSearchRow(int row);
    void ClickVacantRow(int row);

    QTabWidget *PageControl1 = nullptr;
    QLabel *JobNumber = nullptr, *JobDate = nullptr, *PSuburbName = nullptr, *AddressDetails = nullptr,
           *DSuburbName = nullptr, *DAddressDetails = nullptr;
    QSpinBox *MaxDist = nullptr;
    QPushButton *Button2 = nullptr, *Button1 = nullptr;
    QCheckBox *AutoPUSearch = nullptr, *AutoDELSearch = nullptr;
    QTableWidget *MatchingJobs = nullptr;
    QLabel *DespatchNumber = nullptr, *DriverNumber = nullptr, *DriverName = nullptr, *DriverMobile = nullptr,
           *DriverPhone = nullptr, *DriverMake = nullptr, *DriverModel = nullptr, *DriverEquipment = nullptr,
           *DriverComms = nullptr, *DriverType = nullptr, *LastSuburb = nullptr;
    QSpinBox *DriverMaxDist = nullptr;
    QPushButton *AllocateBtn = nullptr;
    QTableWidget *DriverJobList = nullptr;
    QLabel *VCJobNumber = nullptr, *VCJobDate = nullptr, *VCPSuburbName = nullptr, *VCAddressDetails = nullptr,
           *VCDSuburbName = nullptr, *VCDAddressDetails = nullptr;
    QSpinBox *VCMaxDist = nullptr;
    QCheckBox *vacantOnly = nullptr;
    QTableWidget *matchingDrivers = nullptr;

    std::vector<RecommendJobRow> jobList;
    std::vector<RecommendJobRow> driverJobList;
    std::vector<RecommendDriverRow> driverList;
    int currentDriver = -1;
    int lastsubno = 0;
    double lastlat = 0, lastlon = 0;
    int lastcompany = 0;
    // The chosen job of "Driver Search", by key.
    std::optional<std::pair<int, int>> currentJob;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes through here, without a close event.
    void done(int result) override;

private:
    // The subject job's labels on both job pages.
    void showSubject(const TListJob &job);
    void searchJobs(NearWhat near);
    void fillJobs(QTableWidget *grid, const std::vector<RecommendJobRow> &rows);
    void fillDrivers();
    void saveSettings();
};

// The one window, or nothing while it is closed.
extern QPointer<TFRecommend> FRecommend;

// Brings the window to the front, making it when needed.
void RunRecommendation();
// The job clicked on a work panel becomes the searches' subject, also while
// the window is closed.
void RecommendJob(const TListJob &lj);
// The driver clicked on the driver list; nothing while the window is closed.
void RecommendDriver(int drno);
// The subject job (a copy taken when it was clicked); tests reset it.
const std::optional<TListJob> &RecommendSubject();
void ResetRecommendation();
