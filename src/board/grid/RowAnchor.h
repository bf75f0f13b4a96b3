#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

class GridModel;
class QAbstractItemModel;
class QLabel;
class QTableView;
class QTimer;
class QWidget;

// Keeps the rows a grid shows where they stand on screen while its model's
// rows come, go and move. A view scrolls by row number (or by pixel), so
// rows inserted or removed above the first one in view would slide every
// row in view under the pointer; instead the grid scrolls by what came or
// went above it, and a press lands on the row drawn there. What changes in
// view (a row leaving, one coming in between) moves the rows below it only,
// and a list sorted anew as a whole (few rows keep a neighbour) scrolls
// nowhere.
//
// The rows the despatcher aims at keep their place, as a browser keeps its
// page where the reader is: the row under the pointer (resting on the rows,
// or pressing one) stays where it is drawn, and the chosen row, seen in
// the view, never goes out of it by rows that came or went around it; away
// from the pointer, a list scrolled down keeps the chosen row where it is,
// else its first row in view. The pointer on what lies on the rows (the
// chosen row's toolbar) aims at the chosen row, which then keeps its place
// wherever it went, sorted anew or not, so that the button under the hand
// stays that row's. Under a dialog nothing is aimed at.
//
// A list at its top stays at its top, so that what comes first shows, except
// while the pointer is over the rows, a press on them is under way, a drag
// that may land on them is under way (from its first move, wherever it began,
// until it is dropped or cancelled) or a cell of theirs is being edited: then
// the rows hold still; and a chosen row in view keeps its place there too,
// what came above it counted by the mark until the list is at its top again. A
// grid model that can hold its rows (GridModel::canHoldRows, every job grid's)
// keeps every row where it is drawn: lines that come, above the rows in view
// or among them, wait; lines that go stay, greyed and taking no press; none
// moves. Other models' lines that come above the rows in view wait there,
// hidden. What waits is counted by a mark on the grid's heading row and shows
// once the pointer has left, in one step, the row under a pointer still
// resting there where it was. A list at its top that the row aimed at (under
// the pointer, or chosen) takes off it counts on the same mark what then
// stands above the rows in view; left so by the hand, it shows its top again
// once the hand has gone from the grid, unless the chosen row is in view,
// which keeps its place and the count until the list is at its top. The
// hold is short: no line waits longer than a few seconds of the machine's
// steady clock whatever the hand does, but for a drag, which the hand ends by letting go; none waits while
// a dialog is up over the grid or once the hand has gone to the keyboard
// (but for a cell it types into), and a grid with no heading row to count
// them on holds nothing. What the despatcher's own press,
// key or drop changes (a row he opens) is never held, nor are the jobs his
// own requests change when the server's push brings them into the list or
// moves them there (the model awaits them: GridModel's own changes), which
// show at once where they are listed, one of those that came brought into
// view, while what others did still waits. A list at its top that a
// press or its dialog left below it (and not the despatcher's own scrolling,
// nor rows that came above the row pressed) goes back to it.
class RowAnchor : public QObject {
    Q_OBJECT
public:
    // A few seconds: long enough to aim a click, short enough that new work
    // is never missed.
    static constexpr int LongestWaitMs = 3000;

    ~RowAnchor() override;

    // The anchor of the view, made the first time; it follows the view's
    // model as it is now (call it again after setModel). The view owns it.
    static RowAnchor *keep(QTableView *view);
    // The view's anchor; null when it has none.
    static RowAnchor *of(const QTableView *view);

    // The pointer is over the rows (a drag passing over them too), a press
    // on them is under way, a drag is under way anywhere in the console and
    // the rows take drops, or a cell of the rows is being edited; and no
    // dialog is up over the grid's window.
    bool holding() const;
    // The lines waiting above the rows in view.
    int waiting() const;
    // How long a line may wait at the most, on the machine's steady clock
    // (tests shorten it).
    void setLongestWait(int ms);
    // The scroll that follows shows a row the despatcher chose (a job found,
    // the row toolbar he opened): his own, which the grid keeps.
    void scrolledForChoice();
    // A drag was dropped on the rows and its drop handled: the hold goes on
    // while the hand rests where it let go.
    void dropped();
    // The pointer moved, no button held, over something lying on the rows (a
    // row toolbar, a job's details): the hand is over the rows.
    void movedOverRows();

signals:
    // The lines that waited show: the pointer left the rows with no press
    // under way, or they waited their longest.
    void holdEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RowAnchor(QTableView *view);
    void follow(QAbstractItemModel *model);
    // Before the rows change: the rows in view, with the one above and the
    // one below them, where each stands, and which of them the hand aims at.
    void take();
    // After: the row aimed at (else the first row in view that kept a
    // neighbour) stands where it stood, the chosen row still in view; a row
    // the despatcher's own act brought in shows.
    void restore();
    // keep false: the places taken are let go.
    void keepTakenPlaces(bool keep);
    void showRowFromHand();
    struct Shown {
        QPersistentModelIndex index;
        int top = 0;    // in the viewport, before the change
        int height = 0; // before the change
        bool inView = false;
    };
    // Where in the viewport the pointer aims: at the press under way, or
    // resting on the rows; -1 when it aims at none.
    int aimedY() const;
    // Scrolls so that anchor stands where it stood (or, with none, the list
    // stays at its top) and chosen is no further out of view than it was.
    void keepPlaces(const Shown *anchor, const Shown *chosen);
    // The scroll value whose top is nearest the content height y, chosen
    // kept within [lo, hi] of the viewport where it can be.
    int scrollValueAt(int y, const Shown *chosen, int lo, int hi) const;
    // The furthest scroll value, for the rows as they stand now.
    int lastScrollValue() const;
    void scrollTo(int value);
    // The rows shown (not waiting) above row.
    int shownAbove(int row) const;
    // The rows above the rows in view, when rows that came above the chosen
    // row took the list off its top; 0 otherwise.
    int cameAbove() const;
    bool atTop() const;
    bool pointerOnRows() const;
    // The pointer is over something lying on the rows (a row toolbar, a
    // job's details), neither a drag nor a cell's editor.
    bool pointerOnWhatLiesOnRows() const;
    // A drag is passing over the rows, or being dropped on them (at: where).
    bool dragOverRows(QPoint *at = nullptr) const;
    bool blockedByDialog() const;
    // A drag is under way, wherever it began, and may be dropped on the rows.
    bool dragHolds() const;
    // A cell of the rows takes typing: its editor is up.
    bool editing() const;
    // The keyboard went to a widget: when it is the editor of the current
    // cell, it is watched until it goes.
    void watchEditor(QWidget *focus);
    void editEnded();
    // The drag under way ended, dropped or cancelled.
    void dragEnded();
    // The lowest row the hand aims at (under the pointer, or chosen in
    // view); -1 for none.
    int keptRow() const;
    // The chosen row, when some of it is in view; -1 otherwise.
    int chosenInView() const;
    // What the grid lists now waits: the hand holds the rows, and the change
    // is not its own doing.
    bool holdsNow() const;
    // The model held its rows, or let them go.
    void modelHeldChanged();
    // The rows aimed at kept their place: a list this took off its top
    // counts what stands above (underHand: the hand's own row kept it).
    void noteLeftTop(bool underHand);
    // At the top while held: what came above the anchor waits, hidden.
    void holdAbove(const Shown &anchor, const std::vector<Shown> &shown);
    void endHold();
    // The hand went to the keyboard, or a dialog came up: the hold ends even
    // with the pointer still over the rows.
    void letGo();
    // The waiting lines show, the rows in view staying where they are
    // unless the list is at its top.
    void releaseWaiting();
    // Every row the hold hid shows again, where the view would no longer
    // know which they are (a reset).
    void showAllRows();
    void markWaiting();
    // The bound of the hold starts counting now.
    void startBound();
    // What is left of it; 0 or less once it has passed.
    qint64 boundLeft() const;
    // A press (and the dialog it opened) is over: a list it left below its
    // top goes back there.
    void settlePress();
    // The hand has gone from the grid: a list it held while rows came above
    // the row it rested on shows its top again, unless the chosen row is in
    // view (which keeps its place, the mark counting what is above it).
    void settleRest();

    QTableView *m_view;
    QPointer<QAbstractItemModel> m_model;
    // The model when it holds its rows itself; null when the grid hides what waits.
    QPointer<GridModel> m_grid;
    bool m_releasing = false; // what waited is being shown
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<Shown> m_shown;
    // In m_shown: the row under the pointer and the chosen row; -1 for none.
    int m_pointed = -1;
    int m_chosen = -1;
    // The hand rests on the chosen row's toolbar (m_pointed is that row).
    bool m_onChosensTools = false;
    bool m_taken = false;
    bool m_atTop = false;        // taken at the top
    bool m_holdingAbove = false; // at the top, held, what comes hidden above
    // Where the press under way began, in the viewport.
    QPoint m_pressAt;
    bool m_pointerIn = false;
    bool m_pressed = false;
    // The window system told of the press (it tells when the buttons are up).
    bool m_pressFromSystem = false;
    std::vector<QPersistentModelIndex> m_waiting;
    QPointer<QWidget> m_editor; // the editor of the cell being edited
    QLabel *m_mark = nullptr;
    // Started as the first line waits, never again until they show.
    QTimer *m_longest = nullptr;
    // On the steady clock: when the first line began to wait, and for how long
    // one may.
    qint64 m_waitingSince = 0;
    int m_longestWaitMs = LongestWaitMs;
    QTimer *m_recheck = nullptr;
    // A press on the rows began with the list at its top, and nothing the
    // despatcher did himself has scrolled it since; the top is then the
    // scroll value m_pressTop, moved by rows that came above the rows in view.
    bool m_pressAtTop = false;
    int m_pressTop = 0;
    bool m_ownScroll = false;
    // Rows came above the chosen row, or above the row under the hand, the
    // list at its top: they stand above the rows in view until the list is at
    // its top again.
    bool m_cameAbove = false;
    // It was the hand's row, and the despatcher has not scrolled since.
    bool m_restOffTop = false;
};
