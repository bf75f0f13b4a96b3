#pragma once

#include "board/TPanelBase.h"
#include "drivers/DriverAllocation.h"
#include "drivers/DriverListOptions.h"
#include "drivers/DriverListRules.h"
#include "drivers/DriverRequests.h"
#include "drivers/VacantCarLists.h"
#include "jobs/DragRoute.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QPoint>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMouseEvent;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class TDragDrop;
class TdriverDetails;
class TListJob;
class DetailedDriverCells;
class DriverButtonBoard;
class DriverGridModel;
class DriverLineModel;
class DriverListCells;
class DriverListFeed;
class VacantCarListCells;
class VacantCarModel;

// One driver the panel shows.
struct TFrmDriverContainer {
    bool updated = false; // seen in the current rebuild
    int imageIndex = 0;   // state picture shown
    int drno = 0;         // the cache's record is looked up by number
    // Where the order put him, and the vehicle group he was laid out under:
    // a rebuild moves only the drivers whose key changed.
    driverlist::SortKey key;
    QString drclass;
    // What the views show of the driver as of the last renewal: a status
    // refresh or a rebuild repaints only the drivers whose look changed.
    struct Work {
        int jobs = 0, multi = 0, prealloc = 0, preallocated = 0, allocated = 0, loggedon = 0;
        int latep = 0, latedrop = 0, lateishp = 0, lateishdrop = 0;
        QString fromsub, fromabbrev, tosub, toabbrev, tostate, gps, name;
    } work;
};

// The driver list: the drivers of the channels the despatcher works, with
// their state and work, in a grouped, a detailed or a list view, and the
// board's main drop target for allocation. Beside them the vacant cars, the
// zone menus and the driver selection panel; options per user.
//
// Pushed driver changes, rebuild requests and job changes are gathered and
// handled once per event-loop turn: the changed drivers' pictures and vacant
// cars, then one rebuild and one repaint.
class TFrameDriverList : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameDriverList(QWidget *parent = nullptr);
    ~TFrameDriverList() override;

    // Installs the panel kind under its layout element "driverlist".
    static void Install();
    // Forgets the server time kept for this event-loop turn.
    static void ResetTurnClock();

    // ---- the callbacks
    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool SelectDriver(int drno) override;
    bool DrivAvailableRefresh(int nvisible) override;
    bool AllocateDateChange(const QDateTime &d) override;
    bool DriverStatusRefresh() override;

    // ---- the main window's hooks
    void SelectNextDriver();
    void SelectPrevDriver();
    bool DriverAvailable(int drno) const;
    void RefigureClear();

    // ---- the driver set
    // Rebuilds the set, order, views and vacant date now; false while another
    // rebuild of any driver list runs.
    bool RefreshDrivers();
    // The same result as RefreshDrivers, reached by moving, adding and
    // removing only the drivers whose place or membership changed; falls
    // back to RefreshDrivers when the day, the order or the display numbers
    // leave no other way.
    bool UpdateDrivers();
    // How many rebuilds went through RefreshDrivers (tests).
    int fullRebuilds() const { return m_fullRebuilds; }
    // Runs what waits for the end of the event-loop turn now (tests).
    void flushNow();
    void InitDrivers();
    void RefreshDriverStatusInfo();
    const std::vector<TFrmDriverContainer> &drivers() const { return m_drivers; }
    // The shown drivers' numbers in display order.
    std::vector<int> driverNumbers() const;
    int indexOfDriver(int drno) const; // -1 when not shown
    const TdriverDetails *driverAt(int index) const;
    int selected = -1;
    // The number of the selected driver; 0 for none.
    int selectedDriver() const;

    // ---- clicks and drops, as the views report them (index into drivers())
    void ClickDriver(int index, Qt::KeyboardModifiers mods);
    void DoubleClickDriver(int index);
    void RightClickDriver(int index, QPoint screen, driverdrop::Target target);
    void DropOnDriver(int index, const TDragDrop &drag, driverdrop::Target target, QPoint at);
    // A view's drop on the driver (by number) drawn at the point `where` of
    // `over`: the drag flag goes up at once and the drop runs once the drag
    // has finished, for him and the job dragged while both are as the drag
    // found them; otherwise nothing goes, and why is said at the point.
    // `at` is where the split question opens.
    void QueueDrop(int drno, const TDragDrop &drag, driverdrop::Target target, QPoint at, QWidget *over = nullptr,
                   QPoint where = {});
    // Why a drop on the driver drawn in a view sends nothing: he left the
    // list, or logged off, since the drag began; empty when he is as he was.
    QString AimedDriverMoved(int drno) const;
    // The drag of a driver out of the panel; null when refused.
    std::unique_ptr<TDragDrop> DriverDragObject(int index, Qt::KeyboardModifiers mods) const;
    void StartDriverDrag(int index, Qt::KeyboardModifiers mods);

    // ---- the views
    driverlist::View view() const;
    void setView(driverlist::View v);
    QString buttonCaption(const TdriverDetails &d) const;
    QString listCellText(int row, int column) const;
    QString listHeaderText(int column) const;
    void ListHeaderClick(int column);
    bool isEarnings = true;
    int detailedColumns() const;
    void RefreshDetailedDriverList();

    // ---- vacant cars
    VacantCarLists vacant;
    QString vacantHeading() const;
    QString vacantCellText(int row, int column) const;
    QString vacantCarText(const TVacantCar &car, int column) const;
    void VacantCarLoadDate(const QDateTime &date);
    void VacantCarClick(int row);
    void VacantCarDblClick(int row);
    // The vacant date a rebuild or an option change chooses.
    QDateTime chosenVacantDate() const;

    // ---- late work
    void LateJobCheckTimer();

    // ---- zone menus and the selection panel
    enum class ChannelMenu { Copy, Move, CopySelected, MoveSelected };
    // The zones as menu items; each item's hint is its list number.
    void FillChannelMenu(QMenu *menu, ChannelMenu kind);
    void CopyDriverToChannelClick(int list, bool checked);
    void MoveDriverToChannelClick(int list);
    void FillAvailableDrivers();
    void CopySelectedDriversToChannelClick(int list);
    void MoveSelectedDriversToChannelClick(int list);
    std::vector<int> checkedAvailableDrivers() const;
    // A choice's zone as said: "zone \"North\"", "\"Driver Unavailable\"".
    static QString zoneSaid(int list);
    static std::vector<DriverZoneCommand> commandsOf(int drno, const zonemoves::ZoneChanges &changes);
    // Sends a choice's commands in order as one send, the panel waiting;
    // false when it did not go through (not sent, refused or unanswered,
    // each said).
    bool sendZoneChoice(UnansweredSend::Send words, const std::vector<DriverZoneCommand> &commands, const QString &details);

    static int zoneCount();
    static bool inZone(int drno, int zone);

    // ---- options
    DriverListOptions options() const;
    void applyOptions(const DriverListOptions &o);
    void SpeedButton2Click();
    void LMDSpeedButton1Click();
    void ShowVacantCars(bool on);
    void VacantCarsAtBottom(bool on);

    // ---- controls other parts refer to
    QLabel *UnallocHeading = nullptr;
    QToolButton *SpeedButton2 = nullptr;   // options
    QToolButton *LMDSpeedButton1 = nullptr; // driver selection
    QToolButton *LMDButton1 = nullptr;      // "Move"
    QToolButton *LMDButton2 = nullptr;      // "Copy"
    QToolButton *MessageAll = nullptr;      // "Message"
    QMenu *AvailableChannels = nullptr;
    QMenu *MessageDrivers = nullptr;
    QWidget *OptionsPanel = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QStackedWidget *Views = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    DriverButtonBoard *Board = nullptr;
    QTableView *DriverGrid = nullptr;
    QTableView *DriverList = nullptr;
    QSplitter *VacantSplitter = nullptr;
    QWidget *VacantCarPanel = nullptr;
    QLabel *LMDPanelFill3 = nullptr; // the vacant cars' heading
    QTableView *VacantCarList = nullptr;
    QWidget *DriversPanel = nullptr;
    QListWidget *AvailableDrivers = nullptr;
    QToolButton *LMDButton7 = nullptr; // selection panel "Copy"
    QToolButton *LMDButton8 = nullptr; // selection panel "Move"
    QTimer *LateJobCheck = nullptr;

    QCheckBox *LoggedOnDriversOnly = nullptr;
    QCheckBox *LMDCheckBox2 = nullptr; // "Show Vacant / Holding Cars"
    QCheckBox *LMDCheckBox3 = nullptr; // "Vacant Cars At Bottom"
    QCheckBox *OnlyMyVacantCars = nullptr;
    QCheckBox *VacantIgnoreAdvanced = nullptr;
    QSpinBox *FontSize = nullptr;
    QCheckBox *HideVehicleGroup = nullptr;
    QCheckBox *ShowName = nullptr;
    QCheckBox *ShowPreallocJobs = nullptr;
    QCheckBox *LMDCheckBox1 = nullptr; // "Show Dr Names as a hint"
    QCheckBox *groupedShowSuburb = nullptr;
    QCheckBox *groupedShowGPSSuburb = nullptr;
    QCheckBox *groupedShowDestinationSuburb = nullptr;
    QCheckBox *groupedShowDestinationState = nullptr;
    QComboBox *CLDSelected = nullptr;
    QCheckBox *ShowGPSSuburb = nullptr;
    QCheckBox *VacantDriversFirst = nullptr;
    QSpinBox *detailFontSize = nullptr;
    QSpinBox *detailRowHeight = nullptr;
    QComboBox *DriverListOrder = nullptr;

    QString dblClickDrno;
    QDateTime dblClickDrTime;
    int vcWidth = 230, vcHeight = 160;
    int optionsPanelWidth = 220, driversPanelWidth = 200;
    bool running = false;

signals:
    // A rebuild of the driver set has finished.
    void rebuilt();

public:
    // The drags over any of its views (over: the widget their points are
    // in): `hovers` says where one is welcome; a job dropped on the driver
    // drawn where driverNumberAt says (0: none) is queued for him. view is
    // the view the split question opens by.
    bool routeDriverDrop(QEvent *event, const dragroute::Accepts &hovers,
                         const std::function<int(QPoint)> &driverNumberAt, driverdrop::Target target, QWidget *over,
                         QWidget *view);
    // The colour of the selected driver's cell, as a colour.
    QColor selectedColour() const;
    int allocatedOf(int drno) const;

protected:
    void loadSettings() override;
    void saveSettings() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool gridEvent(QEvent *event);
    bool listEvent(QEvent *event);
    // The driver a press on either view chose, once the left button has
    // moved far enough from it to start a drag (the press is then spent);
    // -1 before that.
    int dragPress(const QMouseEvent *me);
    // Whether a release on the driver at index (-1: none) ends a press on
    // the same driver, a click; the press is spent either way.
    bool endsPress(int index);
    void buildWidgets();
    void buildOptions(QWidget *panel);
    void buildVacantPanel();
    void buildSelectionPanel();
    void connectOptions();
    void onDriverChanged(TdriverDetails &driver);
    void onJobChanged(int action, int book, int bday, const TListJob *job);
    // Renews the pictures and looks of these drivers; repaints what changed.
    void renewDrivers(const QSet<int> &drivers);
    // The late counts of every shown driver, for the detailed view's bars.
    void renewLateCounts();
    enum class Sync { Done, Skipped, NeedFull };
    Sync syncDrivers();
    // The set's display numbers allow the incremental rebuild.
    bool plainSet();
    // The driver's display number in capitals, kept until it changes.
    const QString &upperDisplayNumber(const TdriverDetails &d);
    void finishRebuild(bool layoutChanged);
    void scheduleRebuild();
    void scheduleVacantGrid();
    void scheduleFlush();
    void flush(const QSet<int> &changedDrivers);
    void repaintViews();
    void repaintDrivers(const QSet<int> &drivers);
    // True when the picture or the work shown changed.
    bool renewContainer(TFrmDriverContainer &c, const TdriverDetails &d);
    // The grouped view lays its drivers out anew, and the detailed one
    // (RefreshDetailedDriverList), unless a drag is under way: then they
    // keep where each driver stands until it ends, as the list view's rows
    // hold (RowAnchor).
    void layoutBoard();
    // A drag is under way: the views' layout waits for its end.
    bool layoutWaits();
    void updateVacantGrid();
    void placeVacantPanel();
    void selectDriverByIndex(int index, Qt::KeyboardModifiers mods);
    void reindex();
    void closeSelectionPanel();

    std::vector<TFrmDriverContainer> m_drivers;
    QHash<QString, int> m_byDespno; // upper-case display number -> driver number
    std::vector<int> m_indexOf;     // driver number -> index, -1 when not shown
    // What the last rebuild sorted by and for which day; whether every
    // shown display number is plain and unique (see PlainDisplayNumber).
    driverlist::SortRule m_rule;
    QDate m_builtFor;
    quint64 m_classStamp = 0;
    bool m_plain = false;
    QSet<int> m_plainNumbers; // the numeric display numbers shown
    std::vector<std::pair<QString, QString>> m_upper; // by driver number: display number, in capitals
    int m_fullRebuilds = 0;
    // The drivers each held job counts for, so that a job's change reaches
    // the drivers it leaves as well as those it goes to.
    QHash<quint64, std::array<int, 6>> m_jobDrivers;
    QSet<int> m_jobTouched;
    bool m_jobsCleared = false;
    QDate m_countDay, m_counterDate; // the job cache's counters as last renewed
    std::unique_ptr<DriverListCells> m_listCells;
    std::unique_ptr<DetailedDriverCells> m_tileCells;
    std::unique_ptr<VacantCarListCells> m_vacantCells;
    DriverGridModel *m_listModel = nullptr;
    DriverLineModel *m_gridModel = nullptr;
    VacantCarModel *m_vacantModel = nullptr;
    // Driver pushes and the panel's own changes, handled once per turn.
    DriverListFeed *m_feed = nullptr;
    bool m_flushing = false;
    bool m_needRebuild = false;
    bool m_needRepaint = false;
    bool m_needVacantGrid = false;
    bool m_needScan = false;
    bool m_needStatus = false;
    QSet<int> m_repaintDrivers; // drivers whose buttons this turn's flush repaints
    bool m_vacantOpen = false;
    bool m_applying = false;
    // The driver a left or right press went down on (-1: none), and the
    // drag that press may become.
    int m_pressIndex = -1;
    dragroute::Arm m_dragArm;
    // The views wait for the drag under way to end to be laid out anew.
    bool m_layoutWaits = false;
    // The drivers shown logged on as the last drag began.
    QSet<int> m_loggedOnAsDragBegan;
    quint64 m_jobListener = 0;
};

// Set while any driver list rebuilds.
extern bool frmRefreshDriversRunning;
// "Vacant Drivers First" as the last detailed or list rebuild of any driver
// list set it; the grouped view's number order reads it.
extern bool vacantDriversFirst;
