#pragma once

#include "board/TPanelBase.h"
#include "board/grid/JobGridCells.h"
#include "board/grid/RowToolbarPlace.h"
#include "board/grid/TZELColumn.h"
#include "jobs/TListJob.h"

#include <QPersistentModelIndex>

#include <memory>
#include <optional>
#include <vector>

class JobGridModel;
class JobListFeed;
class QCheckBox;
class QFocusEvent;
class QLabel;
class QTableView;
class QTimer;
class QToolButton;
class TDragDrop;

// A panel that shows one of the job cache's lists in a job grid (the
// unallocated and the allocated work): the grid and its column table, the
// typed driver number, the row toolbar, and the lifecycle around the cache
// feed. A panel supplies its cells, its column table and its lists.
class JobGridPanel : public TPanelBase {
    Q_OBJECT
public:
    explicit JobGridPanel(QWidget *parent = nullptr);
    ~JobGridPanel() override;

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;

    // The job row at the grid's current row; null for none or a group row.
    const SJob *GetCurrentJob() const;
    int currentRow() const; // model row, -1 when none
    // Moves the current row as the panel's own doing: it chooses nothing.
    void setCurrentRow(int row);
    // The grid's current row when the despatcher chose it (a click, an
    // arrow key, a select-job broadcast, the focus key) and it still shows
    // the job chosen; -1 otherwise. The panel's action keys and its row
    // toolbar act on this row only: a row the panel moved to by itself (a
    // removal, a regroup, a re-sort, a reload) is shown, but acted on by
    // nothing until the despatcher chooses a row again.
    int chosenRow() const;
    // The chosen row's job row; null for none or a group row.
    const SJob *chosenJobRow() const;
    // The chosen job as the cache holds it now; empty when none.
    std::optional<TListJob> chosenJob() const;
    // The job of the key as the cache holds it now; empty when none.
    std::optional<TListJob> cached(const JobKey &key) const;
    // Makes the row current as the despatcher's own choice (like
    // setCurrentRow, without the grid's click handling).
    void chooseRow(int row);
    // Chooses the first job of a grid that has rows: the first row, or the
    // one under it when that is a group heading.
    void chooseFirstJob();
    // Places the row toolbar on the chosen job's row (show), in the
    // selected job's colour, with its buttons set for that job (SetButtons),
    // or hides it: always while "Hide Icons" is ticked, and on a heading or
    // without a chosen job. Hidden with focusLoss, the open row closes too
    // unless the site leaves addresses open. A panel without a toolbar has
    // nothing to do. A toolbar whose job left while the hand rests on it
    // stays where it stands, greyed and taking no click, until the hand
    // goes from it: nothing comes up from under it into the hand's click.
    void ShowToolbar(bool show, bool focusLoss);
    // Which of the row toolbar's buttons show, and which are enabled, for
    // the job it is placed on.
    virtual void SetButtons(const TListJob &) {}
    void FixActiveColumns();
    // Grid column j's width as the despatcher set it (without the spare
    // width the text column takes on screen).
    int gridColumnWidth(int column) const;
    // The shown columns' widths from the grid into columns, by kind.
    void keepGridWidths();
    // The pending coalesced update, at once (tests, creation).
    void flushNow();
    // A drag over the grid's rows or its drop, seen before the panel's own
    // handling: true when the rule of drops on a job's row refused it there
    // (a driver dropped where the driver-drop rule sends nothing; a drop the
    // panel gives to the row's job, on a row held after its job left).
    bool refusesRowDrop(QEvent *event);

    JobGridModel *model() const { return m_model; }

    int sortorder = 1;
    int reverseSort = 0;
    bool dontsort = false;
    bool dontUpdate = false;
    bool processExits = false;
    bool driverEnterMode = false;
    int jobCount = 0;
    int oldUnallocRow = -1;
    std::optional<TListJob> lastJob;
    std::vector<TZELColumn> columns;
    std::vector<TZELColumn> activecolumns;

    QToolButton *OptionsButton = nullptr;
    QTableView *JobList = nullptr;
    QWidget *OptionsPanel = nullptr;
    int optionsPanelWidth = 220; // the options panel's open width; it starts closed
    QWidget *ControlPanel = nullptr; // the row toolbar; a panel may have none
    QCheckBox *HideIcons = nullptr;
    QCheckBox *HideMapIcon = nullptr;

protected:
    // The panel's cells, for the grid buildJobGrid makes next. Its model owns
    // them: the grid's header reads them while the panel's widgets close,
    // after the panel's own members have gone.
    template <class Cells>
    Cells &makeCells()
    {
        auto cells = std::make_unique<Cells>();
        Cells &made = *cells;
        // The row toolbar's showing is part of the look the cells draw.
        if constexpr (requires { static_cast<JobLook &>(made.look); })
            m_look = &made.look;
        m_newCells = std::move(cells);
        return made;
    }
    // Makes JobList over the cells of makeCells (background bgColour,
    // 0x00BBGGRR), the column table from defs and the feed on the list.
    QTableView *buildJobGrid(int bgColour, const TZELColumnDef *defs, int count, JobListKind list = JobListKind::Active);
    // Column widths and "enabled" flags; a flag the panel's key lacks comes
    // from the site defaults under defaultPrefix + kind.
    void readColumnSettings(const platform::Registry &reg, const QString &defaultPrefix);
    void writeColumnSettings(platform::Registry &reg) const;
    // The top left of the current row's cell in column, on screen.
    QPoint cellScreenPoint(int column) const;
    // Query Job for the job, over the middle of the grid (the job lists' "Q").
    void queryJob(const TListJob &job) const;
    // Leaves driver-number entry and empties its box.
    void clearEntry();
    // The typed driver number: digits and "R" go into the box, Backspace
    // takes the last one out, "." starts or ends letter entry (ending empties
    // the box; the key is not taken) and letters go into the box while it is
    // on. Taken (true) or not (false); empty for any other key.
    std::optional<bool> driverEntryKey(QChar key);
    // The feed stops listening before a panel's rows go.
    void stopFeed();
    // Puts the row toolbar (ControlPanel) beside the chosen job row by the
    // rule, or hides it when it may not stand there; true when it shows. A
    // toolbar hidden only because its row is out of view comes back when
    // the row does.
    bool placeRowToolbar(const RowToolbarRule &rule);
    // The row toolbar shows, or waits for its row to come back into view.
    bool rowToolbarUp() const;
    // Scrolls the grid, no further than the row's top, until the foot of
    // the row (and so a toolbar inside it) is in view; during a click, once
    // it can no longer become a double click.
    void revealRow(int row);

    // Follows the grid viewport's mouse buttons: true on the release of a
    // left click that began and ended on the row already current, which
    // moves no selection (the click handling of a row clicked again).
    bool clickedCurrentRowAgain(const QEvent *event);
    // The last press landed on the current row, wherever that row has gone
    // since: a double click acts on it, never on a row chosen before a press
    // that chose nothing.
    bool pressChoseCurrentRow() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The grid took the keyboard: the chosen row opens again for its
    // toolbar (the focus leaving closed it). A panel without a toolbar has
    // nothing to open.
    virtual void reopenChosenRow() {}
    // The grid lost the keyboard to anything but a menu of its own: the
    // toolbar goes and the open row closes.
    virtual void gridFocusLost(Qt::FocusReason) { ShowToolbar(false, true); }
    // Closes the open row as the toolbar goes with the keyboard.
    virtual void closeOpenRow() {}
    // Only the opened job's row is drawn open, wherever it is drawn now: a
    // job that left while the hand held the rows keeps its open row, greyed
    // in place, until the hold lets it go, when it takes its open row with it
    // (the grid keeps a row's height by its number, and the job that comes to
    // that number is no opened one). Called after the panel sorts its rows,
    // and by the grid as a hold lets go.
    virtual void keepOpenRowWithItsJob() {}
    // The row toolbar's inset from the left of an open row.
    int toolbarInset = 3;

    // What a driver dragged from the driver list onto a job's row here
    // comes to: the panel's own drop, or the rule of every list of jobs
    // (driverdroprule), which takes a drop that would send nothing and says
    // why at the drop.
    enum class DriverDrop { Own, Offered, Refused };
    virtual DriverDrop driverDrop() const { return DriverDrop::Own; }
    // Whether the panel's own drop gives the drag to the job of the row it
    // lands on (an asset added to it, a driver it goes to), beside the
    // drivers of driverDrop.
    virtual bool dropsOnJobRow(const TDragDrop &) const { return false; }

    // The sort a new panel starts with.
    virtual int defaultSortOrder() const { return 1; }
    // Whether creation replays the list's jobs to the panel at once.
    virtual bool replayOnCreate() const { return true; }
    // What a panel sets before its settings are read, and after its first
    // rows (its option handlers are not live yet).
    virtual void beforeSettings() {}
    virtual void afterFirstRows() {}
    virtual void HeadingClicked(int kind) = 0;
    virtual void JobListClick() = 0;
    virtual void onItem(int action, const JobKey &key, const TListJob *job) = 0;
    virtual void onFlush() = 0;
    // The rows to repaint when the panel sets its rows: during a pushed
    // change only the touched jobs (moved rows repaint through the layout
    // change anyway), otherwise every row of the panel.
    QSet<JobKey> changedRows(const QSet<JobKey> &all) const { return m_flushTouched ? *m_flushTouched : all; }
    bool flushingPush() const { return m_flushTouched != nullptr; }
    // Forgets the panel's own lists (the model is emptied after).
    virtual void clearRows() = 0;

    QLabel *m_entryBox = nullptr; // the typed driver number
    JobGridModel *m_model = nullptr;
    JobListFeed *m_feed = nullptr;

private:
    // Once the turn's moves are done, a showing toolbar is placed again by
    // its row, or hidden when its row collapsed, left the view or went.
    void followRowToolbar();
    // The look's note that the toolbar shows; the grid is drawn again when it turns.
    void toolbarShown(bool on);
    void gridFocusChanged(const QFocusEvent &event);
    // The grid lost the keyboard to a press elsewhere: it counts as lost once
    // that press (or the drag it became) is over, the grid not having taken
    // the keyboard back.
    void awaitPressEnd();
    // The row revealRow asked for, when it is still the chosen one.
    void revealNow();
    // The chosen row opens again with its toolbar, the grid holding the keyboard.
    void reopenForKeyboard();
    bool pointerOverRows() const;
    // The chosen job is gone with its toolbar under the hand: the toolbar
    // stays, greyed, until the pointer leaves it (false: it is not under the hand).
    bool keepToolbarOfGoneJob();
    void hideRowToolbar();

    const QSet<JobKey> *m_flushTouched = nullptr;
    bool m_followDue = false;
    bool m_focusDue = false;
    // The grid took the keyboard with its window, the pointer over the rows.
    bool m_reopenWaits = false;
    // The keyboard went with a press that is not over yet.
    bool m_lossAwaitsPress = false;
    // The grid took the keyboard with a press: whether that press, once the
    // rows have it, landed on a row.
    enum class FocusPress { None, Awaited, OnRow, OnNoRow };
    FocusPress m_focusPress = FocusPress::None;
    // The chosen job whose row holds the toolbar but is out of view.
    JobKey m_toolbarAwaits;
    QTimer *m_reveal = nullptr; // the reveal a click waits for
    JobKey m_revealKey;
    int m_rowAtPress = -1; // the current row when the left button went down
    QPersistentModelIndex m_pressed; // the row under the last press
    std::unique_ptr<JobGridCells> m_newCells;
    JobLook *m_look = nullptr; // in the model's cells
};
