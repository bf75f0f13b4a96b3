#pragma once

#include "jobs/JobKey.h"
#include "manifests/JobFilterRules.h"

#include <QFont>
#include <QtContainerFwd>

#include <array>
#include <functional>
#include <vector>

class AvailableCells;
class BuilderJobView;
class JobGridModel;
class ManifestBuilderData;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TDragDrop;
class TListJob;

// The available jobs of the manifest and run sheet builders, which show
// them alike: the day, the grid, the chosen job's details, the service area
// and company filters and the totals. Each builder lays out its own header
// row and buttons and wires the widgets to what it does with them.
class AvailableJobsPane {
public:
    BuilderJobView *AvailableJobs = nullptr;
    JobGridModel *availableModel = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QToolButton *prevDay = nullptr;
    QToolButton *nextDay = nullptr;
    QCheckBox *todayOnly = nullptr;
    QPushButton *btnMapJobs = nullptr;    // "Map Jobs"
    QLabel *AJobNo = nullptr;
    QLabel *AService = nullptr;
    QListWidget *serviceAreas = nullptr;
    QLabel *currentFilter = nullptr;      // the job filter's description
    QPushButton *btnFilter = nullptr;     // "Filter Jobs"
    QPushButton *btnUnselect = nullptr;
    QLabel *lblCompany = nullptr;
    QComboBox *cmbCompany = nullptr;
    QTabWidget *availableTabs = nullptr;
    std::array<QLabel *, 8> availableLines{}; // suburb, five address lines, handling, location
    QPushButton *btnPickupOnly = nullptr;
    QPushButton *btnValidate = nullptr;   // "Validate Address" of the chosen job
    QPlainTextEdit *aNotes = nullptr;
    QPlainTextEdit *aExtra = nullptr;
    std::array<QLabel *, 6> availableTotals{};
    std::array<int, 101> areaNumber{};    // the service area of each line of serviceAreas
    // The conditions of "Filter Jobs", for as long as the window lives.
    std::vector<TJobFilter> jobFilter;

protected:
    // The builder's kept and visible jobs (its data), which it makes.
    ManifestBuilderData *availableData = nullptr;

    // The pane of a builder (owner), laid out top to bottom from its header row.
    struct AvailableFrame {
        QWidget *owner = nullptr;
        QWidget *pane = nullptr;
        QVBoxLayout *layout = nullptr;
        QHBoxLayout *header = nullptr;
        QFont bold; // the caption's
    };
    // The pane with the bold "Available Jobs" caption in its header row, and
    // the day arrows, the day picker, "Map Jobs" and "Only show Todays Jobs"
    // for the caller to place after it.
    AvailableFrame buildAvailableHeader(QWidget *owner);
    // Ends the header row, then the grid over cells (its model owned by the
    // owner), the details, filters and tabs beside it, and the totals row,
    // which is returned for the builder's buttons and not yet laid out.
    QHBoxLayout *buildAvailableBody(const AvailableFrame &frame, AvailableCells *cells);
    // "-- All Companies --" and the site's companies, shown only when it has
    // two or more, and every company's jobs shown; no signal of the list's.
    void fillCompanyList();
    // The "Service Areas" list: every area the site offers, ticked and
    // shown, and every other area hidden; no signal of the list's.
    void listServiceAreas();
    // Each listed area shown as its line is ticked.
    void readServiceAreas();
    // "Unselect All" unticks every listed area and "Select All" ticks them
    // all; the caption turns to the other.
    void toggleServiceAreas();
    // The sort of a column heading clicked: its kind up to 16, else the
    // default order.
    void sortAvailableBy(int section);

    // The job of a row of the grid; null for none.
    const TListJob *availableAt(int row) const;
    // The grid from the visible jobs (changed: the jobs whose values changed,
    // null: any of them), the details through show when the selected row
    // holds another job than they show or none, and the totals.
    void refreshAvailableGrid(const QSet<JobKey> *changed, const std::function<void(const TListJob *)> &show);
    // The selected job dragged from the grid, marked with source; null
    // without one or while a drop is handled.
    TDragDrop *availableDrag(bool TDragDrop::*source) const;
    // A job dragged from a manifest and dropped on the grid is taken off
    // it; false when the drag is not of one.
    bool takeOffManifest(const TDragDrop &drag);
};
