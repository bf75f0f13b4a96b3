#pragma once

#include "jobs/JobKey.h"
#include "manifests/JobFilterRules.h"

#include <QFont>

#include <array>
#include <functional>
#include <vector>

class AvailableCells;
class BuilderJobView;
class JobGridModel;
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
    // The bold "Available Jobs" caption into header, and the day arrows,
    // the day picker, "Map Jobs" and "Only show Todays Jobs" for the caller
    // to place. Returns the caption's bold font.
    QFont buildAvailableHeader(QWidget *pane, QHBoxLayout *header);
    // The grid over cells (its model owned by owner, its jobs found by
    // lookup), the details, filters and tabs beside it, and the totals row,
    // which is returned for the builder's buttons and not yet laid out.
    QHBoxLayout *buildAvailableBody(QWidget *pane, QVBoxLayout *layout, QObject *owner, AvailableCells *cells,
                                    std::function<const TListJob *(const JobKey &)> lookup, const QFont &bold);
    // "-- All Companies --" and the site's companies, shown only when it has
    // two or more; no signal of the list's.
    void fillCompanyList();
};
