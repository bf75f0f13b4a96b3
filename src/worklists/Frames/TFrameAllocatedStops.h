#pragma once

#include "board/TPanelBase.h"
#include "jobs/DragRoute.h"
#include "jobs/JobKey.h"
#include "jobs/ListJobRecords.h"
#include "link/UnansweredSend.h"
#include "worklists/Frames/AllocatedStopsCells.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

#include <functional>

class DriverListFeed;
class JobListFeed;
class QLabel;
class QTableView;
class QToolButton;
class TDragDrop;

// "Allocated Stops": one driver's stops as cards in two lists side by side,
// on the left the open stops in the order his mobile holds them (the device
// list), on the right every stop of his allocated work in the despatch order
// (the despatch list). The despatcher drags a card of the despatch list to
// another place, sends the new order to the device ("Update Drv") or asks
// the server to optimise the run ("Sort Jobs"), and drops unallocated and
// box jobs on either list to allocate them to the driver.
//
// The entries hold copies of their jobs; a job the cache changes, removes or
// clears has its entries in both lists made again or taken out, so that both
// lists hold what a panel made afresh would.
class TFrameAllocatedStops : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameAllocatedStops(QWidget *parent = nullptr);
    ~TFrameAllocatedStops() override;

    // ---- the panel's callbacks
    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool SelectDriver(int drno) override;
    bool Refresh() override { return true; }
    bool SelectJob(int, int) override { return true; }
    bool DrivAvailableRefresh(int) override { return true; }

    // Both lists of driver d made anew from the active jobs (slot 0).
    void RefreshDriver(int d);
    void UpdateDriverDetails();
    void ShowDriverRunDetails();
    void ShowDespatchRunDetails();
    // A click on a card of the list: the job shown in the main window and
    // all its cards marked.
    void drLIstClick();
    void despListClick();

    // ---- re-ordering and drops
    // The drag objects; null when no drag may start. A drag from the
    // despatch list makes the working copy that shows where the card lands.
    std::unique_ptr<TDragDrop> drLIstStartDrag();
    std::unique_ptr<TDragDrop> despListStartDrag();
    bool drLIstDragOver(const TDragDrop *d) const;
    // row: the despatch row under the pointer (-1 when none).
    bool despListDragOver(const TDragDrop *d, int row);
    void despListDragDrop(const TDragDrop &d);
    void despListEndDrag();
    void CommitResequence();
    void btnUpdateClick();
    void btnSortJobsClick();

    // The pending coalesced update of the despatch list, at once.
    void flushNow();

    int currentDriver = 0;
    std::vector<SStop> stopsList;                     // the device list
    std::vector<SStop> allocatedList;                 // the despatch list
    std::optional<std::vector<SStop>> _allocatedList; // the working copy while a card is dragged
    int _draggedStopID = -1;
    int currDrBook = 0, currDrBDay = 0;
    int currDespBook = 0, currDespBDay = 0;
    int optionsPanelWidth = 150;
    bool processExits = false;

    QLabel *DriverNo = nullptr;
    QLabel *DriverName = nullptr;
    QLabel *Battery = nullptr;
    QLabel *Carrier = nullptr;
    QLabel *DevicePicture = nullptr;
    QLabel *DriverRunDetails = nullptr;
    QLabel *DespatchRunDetails = nullptr;
    QToolButton *btnSMS = nullptr;
    QToolButton *btnUpdate = nullptr;
    QToolButton *btnSortJobs = nullptr;
    QToolButton *OptionsButton = nullptr;
    QWidget *OptionsPanel = nullptr;
    QTableView *drLIst = nullptr;
    QTableView *despList = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A new order, or a sort, left unanswered: asked about before it goes again.
    UnansweredSend m_unansweredUpdate, m_unansweredSort;
    void onJobItem(int action, const JobKey &key, const TListJob *job);
    void onJobFlush();
    // Pushed driver changes: the driver line of the driver shown.
    void onDriversChanged(const QSet<int> &drivers);
    // Takes the entries of that job out of the list; how many went.
    static int removeEntries(std::vector<SStop> &list, const JobKey &key);
    const std::vector<SStop> &shownDespatch() const { return _allocatedList ? *_allocatedList : allocatedList; }
    void showDeviceRows();
    void showDespatchRows();
    void repaintCards();
    void setButtonsVisible(bool on);
    void dropJob(const TListJob &carried, bool fromBox);
    void startDrag(QTableView *view);
    bool viewEvent(QTableView *view, QEvent *event);

    StopCardCells m_deviceCells{true};
    StopCardCells m_despatchCells{false};
    StopGridModel *m_deviceModel = nullptr;
    StopGridModel *m_despatchModel = nullptr;
    QHash<StopKey, int> m_deviceIndex;
    QHash<StopKey, int> m_despatchIndex;
    JobListFeed *m_feed = nullptr;
    DriverListFeed *m_driverFeed = nullptr;
    bool m_despatchChanged = false;
    bool m_deviceChanged = false;
    std::optional<QString> m_shownDevice; // the device the picture shows
    bool m_focusSlot = false;
    dragroute::Arm m_dragArm;
};
