#pragma once

#include "jobs/JobKey.h"
#include "link/UnansweredSend.h"
#include "manifests/JobFilterRules.h"
#include "manifests/Screens/AvailableJobsPane.h"
#include "manifests/ManifestBuilderData.h"

#include <QSet>
#include <QWidget>

#include <array>
#include <vector>

class AvailableCells;
class BuilderJobView;
class JobGridModel;
class JobListFeed;
class ManifestCells;
class ManifestGridModel;
class ManifestJobGridModel;
class ManifestJobRecordCells;
class ManifestRecordCells;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTabWidget;
class QToolButton;
class TDragDrop;

// "Manifest Builder": the day's available jobs below, the chosen manifest
// (or the allocated manifests) above. Jobs move between them by drag and
// drop or Enter; every move is a command to the server, and the window
// changes when the server pushes the changed job.
class TFManifestBuilder : public QWidget, public AvailableJobsPane {
    Q_OBJECT
public:
    explicit TFManifestBuilder(QWidget *parent = nullptr);
    ~TFManifestBuilder() override;

    ManifestBuilderData *data = nullptr;

    // ---- the window
    void ShowBuilder();
    QPushButton *btnNew = nullptr;
    QPushButton *btnAllocated = nullptr;
    QStackedWidget *upper = nullptr;
    bool processExits = false;

    // ---- the available jobs
    void RebuildUnallocatedList();
    // changed: the jobs whose values changed (null: any of them).
    void RefreshUnallocated(const QSet<JobKey> *changed = nullptr);
    void ShowAvailableJob(const TListJob *job);
    void ImportPTV();
    // (the grid, details, filters and totals are the pane's)
    QPushButton *btnCreateManifest = nullptr;
    QPushButton *btnImport = nullptr;
    QLabel *ImportStatus = nullptr;
    int AJob = 0, AJobDate = 0;

    // ---- the chosen manifest
    void RefreshManifests();
    void RepaintManifest(bool withStops);
    void ShowManifestJob(const TListJob *job);
    void LoadStops();
    BuilderManifest *currentManifest();
    void selectManifestAt(int index);
    void newManifestClick();
    void modifyManifestClick();
    void deleteManifestClick();
    void createManifestClick();
    void searchManifestsClick();
    void allocateManifestClick();
    void addStopClick();
    void delStopClick();
    void sortByTimeClick();
    void removeAllJobsClick();
    void refreshManifestListClick();
    void markClick(QChar letter, const QString &name);
    QComboBox *ComboBox1 = nullptr;
    BuilderJobView *currentGrid = nullptr;
    JobGridModel *manifestModel = nullptr;
    QPushButton *btnRefreshList = nullptr;
    QToolButton *btnSearch = nullptr;
    QPushButton *btnNewManifest = nullptr;
    QPushButton *btnDeleteManifest = nullptr;
    QPushButton *btnModifyManifest = nullptr;
    QPushButton *btnAllocate = nullptr;
    QPushButton *btnOptions = nullptr;
    QPushButton *btnAddStop = nullptr;
    QPushButton *btnDelStop = nullptr;
    QListWidget *currentStopsList = nullptr;
    std::vector<TListJob> stops; // the chosen manifest's non-job stops
    QMenu *optionsMenu = nullptr;
    QLabel *MJobNo = nullptr;
    QLabel *MService = nullptr;
    QTabWidget *manifestTabs = nullptr;
    std::array<QLabel *, 8> manifestLines{};
    QLabel *lblWindow = nullptr;
    QLineEdit *DWS = nullptr;
    QLineEdit *DWF = nullptr;
    QPushButton *btnSMSJob = nullptr;
    QToolButton *CustomerBtn = nullptr;
    QToolButton *DriverBtn = nullptr;
    QToolButton *actionBtn = nullptr;
    QToolButton *btnManPickupOnly = nullptr;
    QPlainTextEdit *mNotes = nullptr;
    QPlainTextEdit *mExtra = nullptr;
    std::array<QLabel *, 8> manifestTotals{};
    QFrame *lblDriverDetails = nullptr;
    QLabel *lblDriverName = nullptr;
    QLabel *lblGVM = nullptr;
    QLabel *lblVolume = nullptr;
    int MJob = 0, MJobDate = 0;
    QString oldDWS, oldDWF;

    // ---- the allocated manifests
    void btnLoadManifestsClick();
    void activeManifestsSelect(int index);
    void LoadManifestID(int manid);
    void btnDeallocateClick();
    void btnDeallocateManifestClick();
    QWidget *AllocatedPanel = nullptr;
    QPushButton *btnLoad = nullptr;
    QTableView *activeManifests = nullptr;
    ManifestGridModel *activeModel = nullptr;
    QTableView *allocatedJobs = nullptr;
    ManifestJobGridModel *allocatedModel = nullptr;
    QPushButton *btnDeallocate = nullptr;
    QPushButton *btnDeallocateManifest = nullptr;
    std::vector<tman> aManifests;
    int selectedManifest = -1; // index into aManifests

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildAvailablePane();
    QWidget *buildCurrentPane();
    QWidget *buildAllocatedPane();
    void connectAvailable();
    void connectCurrent();
    void connectAllocated();
    void showNewPanes(bool newPanes);
    void onFlush(const QSet<JobKey> *touched);
    void dayChanged();
    void availableSelected();
    void manifestSelected();
    void loadNotes(bool available);
    void clearAvailableDetails();
    void clearManifestDetails();
    void setManifestControls(bool enabled);
    void updateManifestRows();
    void showTotals(const BuilderManifest *m);
    void dwsExit();
    void dwfExit();
    void clearDrop();
    // A manifest deleted or allocated leaves the box; the box shows its last.
    void forgetManifest(int manid);
    TDragDrop *dragFromManifest();
    bool overManifest(const TDragDrop &drag, int row);
    void dropOnManifest(const TDragDrop &drag, int row);
    bool overAllocated(const TDragDrop &drag, int row);
    void dropOnAllocated(const TDragDrop &drag, int row);
    const TListJob *manifestJobAt(int row) const;
    void enableHookButtons();

    AvailableCells *m_availableCells = nullptr;
    ManifestCells *m_manifestCells = nullptr;
    ManifestRecordCells *m_activeCells = nullptr;
    ManifestJobRecordCells *m_allocatedCells = nullptr;
    JobListFeed *m_feed = nullptr;
    // A deletion whose answer did not come, and the manifest it was for.
    UnansweredSend m_unansweredDelete;
    int m_unansweredDeleteOf = 0;
    // A deallocation left unanswered, of any manifest, from this window or another.
    UnansweredSend m_unansweredDeallocation{UnansweredSend::Scope::Record};
    int m_unansweredDeallocationOf = 0;
};

// The builder window, made on first opening and kept for the run.
extern TFManifestBuilder *FManifestBuilder;
void RunManifestBuilder();
// The window is closed and freed (tests, the end of the run).
void DestroyManifestBuilder();
