#include "board/grid/RowAnchor.h"

#include "board/grid/GridModel.h"
#include "board/grid/GridView.h"
#include "board/grid/RowChoice.h"
#include "jobs/DragRoute.h"
#include "platform/HandInput.h"
#include "platform/SteadyClock.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Whether an event of the despatcher's hand (a press, a release, a key, a
// drag passing over a list or dropped on it) is being handled: rows that
// change meanwhile change by his own doing, and show at once. The mark lasts
// until the event loop turns; a change the server pushes comes later.
class HandWatch : public QObject {
public:
    static bool inHand()
    {
        const HandWatch *watch = one();
        return watch && watch->m_inHand;
    }
    // The widget a drag is passing over (or being dropped on) and where in
    // it; null when no drag is over one of ours.
    static const QWidget *dragOver(QPoint *at = nullptr)
    {
        const HandWatch *watch = one();
        if (!watch || !watch->m_dragOver)
            return nullptr;
        if (at)
            *at = watch->m_dragAt;
        return watch->m_dragOver;
    }
    static void install()
    {
        if (one() || !qApp)
            return;
        auto *watch = new HandWatch(qApp);
        one() = watch;
        qApp->installEventFilter(watch);
        // A drag that ended passes over nothing, whoever took (or refused)
        // its last move and its drop.
        connect(dragroute::DragWatch::instance(), &dragroute::DragWatch::ended, watch,
                [watch] { watch->m_dragOver = nullptr; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        using platform::HandInput;
        // A move over what lies on a grid's rows reaches the rows only when
        // that takes moves itself: the hand is over the rows all the same.
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            if (auto *w = qobject_cast<QWidget *>(watched))
                for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
                    if (auto *view = qobject_cast<QTableView *>(p->parentWidget()); view && view->viewport() == p) {
                        if (RowAnchor *anchor = RowAnchor::of(view))
                            anchor->movedOverRows();
                        break;
                    }
        const HandInput hand = platform::HandInputOf(event->type());
        if (hand == HandInput::DragOver) {
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                m_dragOver = w;
                m_dragAt = static_cast<QDragMoveEvent *>(event)->position().toPoint();
            }
        } else if (event->type() == QEvent::DragLeave && watched == m_dragOver) {
            m_dragOver = nullptr;
        }
        switch (hand) {
        case HandInput::Press:
        case HandInput::Release:
        case HandInput::Key:
        case HandInput::DragOver:
        case HandInput::Drop:
            // The drop is handled with the rows as the drag saw them; the
            // drag is over once it is.
            if (hand == HandInput::Drop && watched == m_dragOver)
                QMetaObject::invokeMethod(
                    this,
                    [this, over = m_dragOver] {
                        if (m_dragOver != over)
                            return;
                        m_dragOver = nullptr;
                        if (over)
                            if (RowAnchor *anchor = RowAnchor::of(qobject_cast<QTableView *>(over->parentWidget())))
                                anchor->dropped();
                    },
                    Qt::QueuedConnection);
            if (!m_inHand) {
                m_inHand = true;
                QMetaObject::invokeMethod(this, [this] { m_inHand = false; }, Qt::QueuedConnection);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    explicit HandWatch(QObject *parent) : QObject(parent) {}
    // Gone with the application.
    static QPointer<HandWatch> &one()
    {
        static QPointer<HandWatch> watch;
        return watch;
    }
    bool m_inHand = false;
    QPointer<QWidget> m_dragOver;
    QPoint m_dragAt;
};

}

RowAnchor::RowAnchor(QTableView *view) : QObject(view), m_view(view)
{
    HandWatch::install();
    setObjectName(QStringLiteral("RowAnchor"));
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // The hand's moves over the rows, with no button held, reach the grid.
    view->viewport()->setMouseTracking(true);
    // The bound is read on the steady clock (the one the hand's events are
    // timed on), never on how fast the machine turns: the timer only says
    // when to look.
    m_longest = new QTimer(this);
    m_longest->setObjectName(QStringLiteral("LongestWait"));
    m_longest->setSingleShot(true);
    connect(m_longest, &QTimer::timeout, this, [this] {
        if (const qint64 left = boundLeft(); left > 0) {
            m_longest->start(int(std::min<qint64>(left, m_longestWaitMs)));
            return;
        }
        // A drag holds the rows it may land on for as long as it is carried:
        // what it is let go on is what the hand was aimed at.
        if (dragHolds() && !blockedByDialog())
            return;
        releaseWaiting();
        emit holdEnded();
    });
    // However it ends (dropped here, elsewhere, or cancelled), the hand then
    // rests where it let go.
    connect(dragroute::DragWatch::instance(), &dragroute::DragWatch::ended, this,
            [this] { QMetaObject::invokeMethod(this, [this] { dragEnded(); }, Qt::QueuedConnection); });
    // A cell of the rows taking typing holds them as the hand on a row does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watchEditor(now); });
    // While lines wait, the hold is looked at again now and then: a leaving
    // or a release the grid never saw ends it all the same.
    m_recheck = new QTimer(this);
    m_recheck->setInterval(200);
    connect(m_recheck, &QTimer::timeout, this, [this] {
        // The bound passed meanwhile: it is looked at now.
        if (m_longest->isActive() && boundLeft() <= 0) {
            m_longest->start(0);
            return;
        }
        endHold();
    });
    // The scroll bar moved by the despatcher: dragged, clicked, or the wheel
    // over the rows.
    connect(view->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        m_ownScroll = true;
        m_restOffTop = false;
    });
    // What came above the chosen row is seen once the list is at its top
    // again; fewer of them above, the mark counts fewer.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_cameAbove)
            return;
        if (atTop())
            m_cameAbove = m_restOffTop = false;
        markWaiting();
    });
}

RowAnchor::~RowAnchor()
{
    // The model may outlive its grid.
    if (m_grid)
        m_grid->setHoldWanted({});
}

RowAnchor *RowAnchor::keep(QTableView *view)
{
    RowAnchor *anchor = of(view);
    if (!anchor)
        anchor = new RowAnchor(view);
    anchor->follow(view->model());
    return anchor;
}

RowAnchor *RowAnchor::of(const QTableView *view)
{
    return view ? view->findChild<RowAnchor *>(QStringLiteral("RowAnchor"), Qt::FindDirectChildrenOnly) : nullptr;
}

void RowAnchor::follow(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_shown.clear();
    m_pointed = m_chosen = -1;
    m_taken = false;
    m_cameAbove = m_restOffTop = false;
    // The view's rows heading keeps what it hid across a change of model.
    showAllRows();
    if (m_grid) {
        m_grid->showListedRows();
        m_grid->setHoldWanted({});
    }
    m_grid = nullptr;
    m_model = model;
    if (!model)
        return;
    const auto before = [this] { take(); };
    const auto after = [this] { restore(); };
    m_connections = {
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, before),
        connect(model, &QAbstractItemModel::layoutChanged, this, after),
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, before),
        connect(model, &QAbstractItemModel::rowsInserted, this, after),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, before),
        connect(model, &QAbstractItemModel::rowsRemoved, this, after),
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, before),
        connect(model, &QAbstractItemModel::rowsMoved, this, after),
        // A reset lets go of every row: nothing to hold on to. The rows
        // heading would keep the rows hidden by their numbers, which after
        // the reset are other lines: the newest hidden, older ones in view.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] {
                    m_shown.clear();
                    m_pointed = m_chosen = -1;
                    m_taken = false;
                    showAllRows();
                }),
    };
    if (auto *grid = qobject_cast<GridModel *>(model); grid && grid->canHoldRows()) {
        m_grid = grid;
        grid->setHoldWanted([this] { return holdsNow(); });
        m_connections.push_back(connect(grid, &GridModel::heldRowsChanged, this, [this] { modelHeldChanged(); }));
    }
    // A waiting line made current (a key, a broadcast) shows with the others.
    if (QItemSelectionModel *s = m_view->selectionModel())
        m_connections.push_back(connect(s, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
            if (current.isValid() && m_view->isRowHidden(current.row()))
                releaseWaiting();
        }));
}

int RowAnchor::shownAbove(int row) const
{
    if (m_view->verticalHeader()->hiddenSectionCount() == 0)
        return row;
    int shown = 0;
    for (int r = 0; r < row; ++r)
        shown += m_view->isRowHidden(r) ? 0 : 1;
    return shown;
}

void RowAnchor::take()
{
    if (m_taken)
        return;
    m_taken = true;
    m_atTop = m_holdingAbove = m_onChosensTools = false;
    m_shown.clear();
    m_pointed = m_chosen = -1;
    if (!m_model || m_view->model() != m_model)
        return;
    const int first = m_view->rowAt(0);
    if (first < 0)
        return;
    m_atTop = atTop();
    // A model that holds its rows itself changes them only once they may
    // show; the others' lines that come above the rows in view wait hidden.
    m_holdingAbove = m_atTop && !m_grid && holdsNow();
    // Lines held till now show with the newcomer, once the rows are laid
    // out anew (the rows heading restores what was hidden as it lays out).
    if (m_atTop && !m_holdingAbove && !m_waiting.empty())
        QMetaObject::invokeMethod(this, [this] { endHold(); }, Qt::QueuedConnection);
    const int rows = m_model->rowCount(m_view->rootIndex());
    const int room = m_view->viewport()->height();
    // Under a dialog the hand aims at nothing here: what comes shows as it
    // would with nothing chosen, and the list goes back to its top after.
    const bool aiming = !blockedByDialog();
    const int pointerY = aiming ? aimedY() : -1;
    const RowChoice *choice = aiming ? RowChoice::of(m_view) : nullptr;
    const int chosen = choice ? choice->chosenRow() : -1;
    // At the top with nothing aimed at in view, the list stays there: no
    // row to keep.
    if (m_atTop && !m_holdingAbove && pointerY < 0 && (chosen < 0 || chosenInView() < 0))
        return;
    // The hand on the chosen row's toolbar aims at that row, not at the row
    // the toolbar lies over.
    m_onChosensTools = pointerY >= 0 && chosen >= 0 && chosenInView() >= 0 && pointerOnWhatLiesOnRows();
    const auto add = [&](int row, bool inView) {
        const int top = m_view->rowViewportPosition(row);
        const int height = m_view->rowHeight(row);
        if (inView && (m_onChosensTools ? row == chosen : pointerY >= top && pointerY < top + height))
            m_pointed = int(m_shown.size());
        if (inView && row == chosen)
            m_chosen = int(m_shown.size());
        m_shown.push_back({QPersistentModelIndex(m_model->index(row, 0, m_view->rootIndex())), top, height, inView});
    };
    if (first > 0)
        add(first - 1, false);
    for (int row = first; row < rows; ++row) {
        if (m_view->isRowHidden(row))
            continue;
        const bool inView = m_view->rowViewportPosition(row) < room;
        add(row, inView);
        if (!inView)
            break;
    }
}

void RowAnchor::restore()
{
    if (!m_taken)
        return;
    m_taken = false;
    // A list at its top that the despatcher's own act brought rows into
    // stays there: they come where they are listed, as what he did.
    const bool ownCameAtTop = m_atTop && m_grid && !m_grid->rowsFromHand().empty();
    keepTakenPlaces(!ownCameAtTop);
    showRowFromHand();
}

void RowAnchor::showRowFromHand()
{
    // A row the despatcher's own act brought in is seen where the hand
    // rests: the first of them, when none is in view already.
    if (!m_grid || m_grid->rowsFromHand().empty() || !m_model || m_view->model() != m_model || !holding())
        return;
    const int room = m_view->viewport()->height();
    int first = -1;
    for (const int row : m_grid->rowsFromHand()) {
        if (row < 0 || row >= m_model->rowCount(m_view->rootIndex()) || m_view->isRowHidden(row))
            continue;
        const int top = m_view->rowViewportPosition(row);
        if (top >= 0 && top + m_view->rowHeight(row) <= room)
            return;
        if (first < 0 || row < first)
            first = row;
    }
    if (first < 0)
        return;
    scrolledForChoice();
    if (auto *grid = qobject_cast<GridTableView *>(m_view))
        grid->bringRowIntoView(first);
    else
        m_view->scrollTo(m_model->index(first, 0, m_view->rootIndex()), QAbstractItemView::EnsureVisible);
}

void RowAnchor::keepTakenPlaces(bool keep)
{
    const std::vector<Shown> shown = std::exchange(m_shown, {});
    const int pointed = std::exchange(m_pointed, -1);
    const int chosen = std::exchange(m_chosen, -1);
    const bool onChosensTools = std::exchange(m_onChosensTools, false);
    if (!keep || !m_model || m_view->model() != m_model || shown.empty())
        return;
    // The chosen row under the hand resting on its toolbar keeps its place
    // wherever it went, the list sorted anew or not: what the hand lets go
    // on is that row's button.
    if (onChosensTools && !m_holdingAbove && chosen >= 0 && shown[size_t(chosen)].index.isValid()
        && !m_view->isRowHidden(shown[size_t(chosen)].index.row())) {
        keepPlaces(&shown[size_t(chosen)], &shown[size_t(chosen)]);
        noteLeftTop(true);
        return;
    }
    // Rows that kept a neighbour: two that stood one after the other still
    // do. A lone row keeps its place by itself.
    std::vector<bool> kept(shown.size(), shown.size() == 1 && shown[0].index.isValid());
    size_t survivors = 0, keeping = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].index.isValid())
            ++survivors;
        if (i + 1 < shown.size() && shown[i].index.isValid() && shown[i + 1].index.isValid()
            && shown[i + 1].index.row() == shown[i].index.row() + 1)
            kept[i] = kept[i + 1] = true;
    }
    for (bool k : kept)
        keeping += k ? 1 : 0;
    if (keeping == 0 || keeping * 2 < survivors)
        return;
    const auto keptInView = [&](int i) {
        return i >= 0 && shown[size_t(i)].inView && kept[size_t(i)] && !m_view->isRowHidden(shown[size_t(i)].index.row());
    };
    int first = -1;
    for (int i = 0; i < int(shown.size()) && first < 0; ++i)
        if (keptInView(i))
            first = i;
    if (first < 0)
        return;
    if (m_holdingAbove) {
        holdAbove(shown[size_t(first)], shown);
        return;
    }
    // A row aimed at stands where it stood among the others when it still
    // comes after the row shown above it and before the one below (rows may
    // have come on both sides of it); one that moved off by itself is not
    // followed.
    const auto standsInView = [&](int i) {
        if (i < 0 || !shown[size_t(i)].inView || !shown[size_t(i)].index.isValid()
            || m_view->isRowHidden(shown[size_t(i)].index.row()))
            return false;
        if (kept[size_t(i)])
            return true;
        const int row = shown[size_t(i)].index.row();
        int above = i - 1, below = i + 1;
        while (above >= 0 && !shown[size_t(above)].index.isValid())
            --above;
        while (below < int(shown.size()) && !shown[size_t(below)].index.isValid())
            ++below;
        const bool hasAbove = above >= 0, hasBelow = below < int(shown.size());
        return (hasAbove || hasBelow) && (!hasAbove || shown[size_t(above)].index.row() < row)
               && (!hasBelow || row < shown[size_t(below)].index.row());
    };
    // The row under the pointer; gone or moved off, the nearest row in view
    // that stands where it stood.
    int anchor = -1;
    if (pointed >= 0)
        for (int d = 0; anchor < 0 && d < int(shown.size()); ++d)
            for (int i : {pointed - d, pointed + d})
                if (anchor < 0 && i < int(shown.size()) && standsInView(i))
                    anchor = i;
    const bool underHand = anchor >= 0;
    // Away from the pointer the chosen row keeps its place, at the list's
    // top as anywhere: what comes above it goes above the rows in view, and
    // the mark tells of it. With no row chosen a list at its top stays there
    // and, scrolled down, its first row in view keeps its place.
    if (anchor < 0 && standsInView(chosen))
        anchor = chosen;
    if (anchor < 0 && !m_atTop)
        anchor = first;
    const Shown *keepInView = standsInView(chosen) ? &shown[size_t(chosen)] : nullptr;
    if (anchor >= 0 || keepInView)
        keepPlaces(anchor >= 0 ? &shown[size_t(anchor)] : nullptr, keepInView);
    if (anchor >= 0)
        noteLeftTop(underHand);
}

void RowAnchor::noteLeftTop(bool underHand)
{
    // A list at its top that the row aimed at took off it counts what then
    // stands above the rows in view; left so by the hand, it shows its top
    // again once the hand has gone (settleRest).
    if (!m_atTop || atTop())
        return;
    m_cameAbove = true;
    m_restOffTop = m_restOffTop || underHand;
    markWaiting();
}

void RowAnchor::holdAbove(const Shown &anchor, const std::vector<Shown> &shown)
{
    const int row = anchor.index.row();
    std::vector<bool> stood(size_t(row), false);
    for (const Shown &s : shown)
        if (s.index.isValid() && s.index.row() < row)
            stood[size_t(s.index.row())] = true;
    bool held = false;
    for (int r = 0; r < row; ++r) {
        if (stood[size_t(r)] || m_view->isRowHidden(r))
            continue;
        m_view->setRowHidden(r, true);
        m_waiting.emplace_back(m_model->index(r, 0, m_view->rootIndex()));
        held = true;
    }
    if (!held)
        return;
    markWaiting();
    if (!m_longest->isActive())
        startBound();
    m_recheck->start();
}

void RowAnchor::keepPlaces(const Shown *anchor, const Shown *chosen)
{
    const QHeaderView *rows = m_view->verticalHeader();
    const int room = m_view->viewport()->height();
    // Heights in the list's own terms: the view's top at y shows the rows
    // from there.
    int y = anchor ? rows->sectionPosition(anchor->index.row()) - anchor->top : 0;
    int lo = 0, hi = 0;
    if (chosen) {
        // No further out of view than it stood: wholly in view stays wholly in.
        const int at = rows->sectionPosition(chosen->index.row());
        lo = std::min(chosen->top, 0);
        hi = std::max(chosen->top, room - m_view->rowHeight(chosen->index.row()));
        y = std::clamp(y, at - hi, at - lo);
    }
    y = std::clamp(y, 0, std::max(0, rows->length() - room));
    QScrollBar *bar = m_view->verticalScrollBar();
    const int value = scrollValueAt(y, chosen, lo, hi);
    if (value == bar->value())
        return;
    // Rows that came above the row pressed move the list's top with them.
    if (m_pressAtTop)
        m_pressTop += value - bar->value();
    scrollTo(value);
}

int RowAnchor::scrollValueAt(int y, const Shown *chosen, int lo, int hi) const
{
    if (m_view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
        return y;
    // By rows: the view's top is a row's top, but at the end of the list,
    // where the last row stands at the grid's foot.
    const QHeaderView *rows = m_view->verticalHeader();
    const int room = m_view->viewport()->height();
    if (y > 0 && y >= rows->length() - room)
        return lastScrollValue();
    const int count = rows->count();
    int row = rows->logicalIndexAt(y - rows->offset());
    if (row < 0)
        return 0;
    const auto nextShown = [&](int r, int step) {
        for (r += step; r >= 0 && r < count; r += step)
            if (!rows->isSectionHidden(r))
                return r;
        return -1;
    };
    if (y - rows->sectionPosition(row) > rows->sectionSize(row) / 2)
        if (const int next = nextShown(row, 1); next >= 0)
            row = next;
    if (chosen) {
        // Whole rows may take the chosen row further than it may go: a row on.
        const int at = rows->sectionPosition(chosen->index.row());
        for (int next = row; at - rows->sectionPosition(row) > hi && (next = nextShown(row, 1)) >= 0;)
            row = next;
        for (int next = row; at - rows->sectionPosition(row) < lo && (next = nextShown(row, -1)) >= 0;)
            row = next;
    }
    return std::min(shownAbove(row), lastScrollValue());
}

int RowAnchor::lastScrollValue() const
{
    // As the view counts it: the rows shown, less those that fit whole at
    // the foot (one at least).
    const QHeaderView *rows = m_view->verticalHeader();
    const int fit = RowsWholeAtFoot(rows, m_view->viewport()->height());
    return std::max(0, rows->count() - rows->hiddenSectionCount() - std::max(fit, 1));
}

void RowAnchor::scrollTo(int value)
{
    if (auto *grid = qobject_cast<GridTableView *>(m_view)) {
        grid->scrollKeepingRows(value);
        return;
    }
    // The range follows the rows only when the view lays itself out again.
    QScrollBar *bar = m_view->verticalScrollBar();
    if (value > bar->maximum())
        bar->setMaximum(value);
    bar->setValue(value);
}

int RowAnchor::cameAbove() const
{
    if (!m_cameAbove)
        return 0;
    const int first = m_view->rowAt(0);
    if (first < 0)
        return 0;
    // The rows above the first one in view, itself when its top is cut.
    return shownAbove(first) + (m_view->rowViewportPosition(first) < 0 ? 1 : 0);
}

int RowAnchor::waiting() const
{
    const int hidden = int(std::count_if(m_waiting.begin(), m_waiting.end(), [this](const QPersistentModelIndex &i) {
        return i.isValid() && m_view->isRowHidden(i.row());
    }));
    return hidden + (m_grid ? m_grid->rowsWaiting() : 0) + cameAbove();
}

bool RowAnchor::holdsNow() const
{
    return !m_releasing && !HandWatch::inHand() && m_view->isVisible() && !m_view->horizontalHeader()->isHidden()
           && holding();
}

void RowAnchor::modelHeldChanged()
{
    if (m_grid && m_grid->rowsHeld()) {
        if (!m_longest->isActive())
            startBound();
        if (!m_recheck->isActive())
            m_recheck->start();
    } else if (m_waiting.empty()) {
        m_longest->stop();
        m_recheck->stop();
    }
    markWaiting();
}

void RowAnchor::releaseWaiting()
{
    m_longest->stop();
    m_recheck->stop();
    // Nothing holds while what waited shows: it shows in one step.
    const bool wasReleasing = std::exchange(m_releasing, true);
    if (m_grid && m_grid->rowsHeld()) {
        // Let go by its bound with the hand still on the rows: what came
        // shows, but what left above the rows aimed at stays drawn as gone
        // until the hand goes, so nothing slides up under it.
        if (const int kept = keptRow(); kept >= 0 && holding())
            m_grid->showListedRowsKeepingGoneAbove(kept);
        else
            m_grid->showListedRows();
    }
    m_waiting.clear();
    markWaiting();
    if (m_model && m_view->model() == m_model && m_view->verticalHeader()->hiddenSectionCount() > 0) {
        // Every hidden row shows, not only those still known as waiting: the
        // rows heading keeps a hidden row by its number where the rows moved
        // and the line that waited there went, and the line that came to that
        // number would stay hidden for good. The rows aimed at keep their
        // places as they would for rows that came (unless the rows are
        // changing already, and keep them when that change is over).
        const bool ownChange = !m_taken;
        if (ownChange)
            take();
        const int rows = m_view->verticalHeader()->count();
        for (int r = 0; r < rows; ++r)
            if (m_view->isRowHidden(r))
                m_view->setRowHidden(r, false);
        if (ownChange)
            restore();
    }
    m_releasing = wasReleasing;
    // Rows kept as gone: the hold goes on for them.
    if (m_grid && m_grid->rowsHeld()) {
        startBound();
        m_recheck->start();
    }
}

int RowAnchor::keptRow() const
{
    const int aimed = aimedY();
    const int row = aimed >= 0 ? m_view->rowAt(aimed) : -1;
    return std::max(row, chosenInView());
}

int RowAnchor::chosenInView() const
{
    const RowChoice *choice = RowChoice::of(m_view);
    const int chosen = choice ? choice->chosenRow() : -1;
    if (chosen < 0 || m_view->isRowHidden(chosen))
        return -1;
    const int top = m_view->rowViewportPosition(chosen);
    return top < m_view->viewport()->height() && top + m_view->rowHeight(chosen) > 0 ? chosen : -1;
}

void RowAnchor::showAllRows()
{
    m_longest->stop();
    m_recheck->stop();
    m_waiting.clear();
    markWaiting();
    if (m_view->verticalHeader()->hiddenSectionCount() == 0)
        return;
    const int rows = m_view->verticalHeader()->count();
    for (int r = 0; r < rows; ++r)
        if (m_view->isRowHidden(r))
            m_view->setRowHidden(r, false);
}

bool RowAnchor::atTop() const
{
    const QScrollBar *bar = m_view->verticalScrollBar();
    return bar->value() == bar->minimum();
}

bool RowAnchor::pointerOnRows() const
{
    const QWidget *rows = m_view->viewport();
    return rows->isVisible() && rows->rect().contains(rows->mapFromGlobal(QCursor::pos()));
}

bool RowAnchor::pointerOnWhatLiesOnRows() const
{
    if (editing() || dragOverRows())
        return false;
    const QWidget *rows = m_view->viewport();
    const QPoint at = rows->mapFromGlobal(QCursor::pos());
    const QList<QWidget *> lying = rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(lying.begin(), lying.end(),
                       [&](const QWidget *w) { return w->isVisible() && w->geometry().contains(at); });
}

bool RowAnchor::dragOverRows(QPoint *at) const
{
    return HandWatch::dragOver(at) == m_view->viewport();
}

int RowAnchor::aimedY() const
{
    if (m_pressed && (!m_pressFromSystem || QGuiApplication::mouseButtons() != Qt::NoButton))
        return m_pressAt.y();
    // A drag over the rows drops on the row drawn under it.
    if (QPoint at; dragOverRows(&at))
        return at.y();
    // What is typed goes to the cell being edited.
    if (editing())
        if (const QModelIndex cell = m_view->currentIndex(); cell.isValid())
            return m_view->visualRect(cell).center().y();
    // At its top a list hides nothing from the pointer that it cannot count.
    if (!m_pointerIn || !pointerOnRows() || (atTop() && m_view->horizontalHeader()->isHidden()))
        return -1;
    return m_view->viewport()->mapFromGlobal(QCursor::pos()).y();
}

bool RowAnchor::blockedByDialog() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != m_view->window() && !modal->isAncestorOf(m_view);
}

bool RowAnchor::holding() const
{
    if (blockedByDialog())
        return false;
    // A pointer whose leaving never reached the grid (a window opened over
    // it, a menu) holds nothing where it no longer is; nor does a press whose
    // release went elsewhere (a drag), once the window system says no
    // button is down.
    const bool pressing = m_pressed && (!m_pressFromSystem || QGuiApplication::mouseButtons() != Qt::NoButton);
    return pressing || dragOverRows() || (m_pointerIn && pointerOnRows()) || dragHolds() || editing();
}

bool RowAnchor::dragHolds() const
{
    return dragroute::Underway() && m_view->viewport()->acceptDrops();
}

bool RowAnchor::editing() const
{
    return m_editor && m_editor->isVisible();
}

void RowAnchor::watchEditor(QWidget *focus)
{
    // The keyboard also moves while the grid is being destroyed: only a
    // whole grid is looked at.
    if (!focus || !qobject_cast<QTableView *>(parent()))
        return;
    // The editor is a child of the rows; the keyboard may be in a part of it.
    const QWidget *rows = m_view->viewport();
    QWidget *editor = focus;
    while (editor && editor->parentWidget() != rows)
        editor = editor->parentWidget();
    if (!editor || editor == m_editor)
        return;
    const QModelIndex cell = m_view->currentIndex();
    if (!cell.isValid() || m_view->indexWidget(cell) != editor)
        return;
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    editor->installEventFilter(this);
}

void RowAnchor::editEnded()
{
    m_editor->removeEventFilter(this);
    m_editor = nullptr;
    // The hand rests where the pointer is, as after a drop: a row whose job
    // left as its cell was typed into stays held while the pointer is on it.
    m_pointerIn = pointerOnRows();
    // Once whatever closed the editor is done with the rows.
    QMetaObject::invokeMethod(this, [this] { endHold(); }, Qt::QueuedConnection);
}

void RowAnchor::dragEnded()
{
    m_pointerIn = pointerOnRows();
    endHold();
    // Still resting on the rows: the hold's bound counts from the drag's end.
    if (holding() && ((m_grid && m_grid->rowsHeld()) || !m_waiting.empty()) && !m_longest->isActive())
        startBound();
}

void RowAnchor::dropped()
{
    // The hand that dropped rests where it let go.
    m_pointerIn = pointerOnRows();
    endHold();
}

void RowAnchor::movedOverRows()
{
    m_pointerIn = true;
    m_pressed = false;
}

void RowAnchor::setLongestWait(int ms)
{
    m_longestWaitMs = std::max(ms, 0);
    if (m_longest->isActive())
        m_longest->start(int(std::max<qint64>(boundLeft(), 0)));
}

void RowAnchor::startBound()
{
    m_waitingSince = platform::SteadyMSecs();
    m_longest->start(m_longestWaitMs);
}

qint64 RowAnchor::boundLeft() const
{
    return m_waitingSince + m_longestWaitMs - platform::SteadyMSecs();
}

void RowAnchor::scrolledForChoice()
{
    m_ownScroll = true;
}

void RowAnchor::settlePress()
{
    // Settled once the press, and the dialog it opened, are over.
    if (m_pressed || blockedByDialog())
        return;
    const bool back = std::exchange(m_pressAtTop, false) && !m_ownScroll;
    QScrollBar *bar = m_view->verticalScrollBar();
    if (!back || bar->value() == m_pressTop || !m_model || m_view->model() != m_model)
        return;
    bar->setValue(m_pressTop);
}

void RowAnchor::settleRest()
{
    // Still on the grid (on its scroll bar, say), or pressing: not gone.
    const bool onGrid = m_view->isVisible() && m_view->rect().contains(m_view->mapFromGlobal(QCursor::pos()));
    if (!m_restOffTop || m_pressed || onGrid)
        return;
    m_restOffTop = false;
    // The chosen row in view keeps its place, as it does away from the
    // pointer, the mark counting what stands above it.
    if (atTop() || !m_model || m_view->model() != m_model || chosenInView() >= 0)
        return;
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
}

void RowAnchor::endHold()
{
    if (holding())
        return;
    releaseWaiting();
    // A leaving of the grid that never reached it (a window opened over it).
    settleRest();
    emit holdEnded();
}

void RowAnchor::letGo()
{
    m_pointerIn = false;
    m_pressed = false;
    endHold();
}

void RowAnchor::markWaiting()
{
    const int count = waiting();
    const QHeaderView *heading = m_view->horizontalHeader();
    if (count == 0 || heading->isHidden()) {
        if (m_mark)
            m_mark->hide();
        return;
    }
    if (!m_mark) {
        // On the heading row, never over a row's cells; on the grid itself
        // so that scrolling sideways leaves it where it is.
        m_mark = new QLabel(m_view);
        m_mark->setObjectName(QStringLiteral("WaitingLines"));
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->setStyleSheet(QStringLiteral("QLabel { background: #FFF3A0; color: black; border: 1px solid #808080;"
                                             " padding: 0px 4px; }"));
    }
    m_mark->setFont(heading->font());
    m_mark->setText(QStringLiteral("\u25B2 %1 new").arg(count));
    m_mark->adjustSize();
    const QRect over = heading->geometry();
    const int height = std::min(m_mark->height(), over.height());
    m_mark->setGeometry(over.right() - m_mark->width() - 1, over.top() + (over.height() - height) / 2,
                        m_mark->width(), height);
    m_mark->show();
    m_mark->raise();
}

bool RowAnchor::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach the filter while the grid is being destroyed too: look at
    // the kind first, and act only while the grid is still whole.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::DragLeave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::Hide:
    case QEvent::Resize:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    if (!qobject_cast<QTableView *>(parent()))
        return QObject::eventFilter(watched, event);
    if (watched == m_editor) {
        // Hidden as the view lets the editor go (committed, reverted, or
        // taken away with its row's job).
        if (event->type() == QEvent::Hide)
            editEnded();
        return QObject::eventFilter(watched, event);
    }
    const bool onRows = watched == m_view->viewport();
    switch (event->type()) {
    case QEvent::Enter:
        // A press whose release went elsewhere (a drag) is over.
        if (onRows)
            m_pressed = false;
        break;
    case QEvent::MouseMove:
        // The hand moving over the rows, not a grid that came up under a
        // pointer left where it was; with no button held, no press is under way.
        if (onRows && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_pointerIn = true;
            m_pressed = false;
        }
        break;
    case QEvent::Leave:
        if (onRows) {
            m_pointerIn = false;
            m_pressed = false;
            endHold();
        } else if (watched == m_view) {
            settleRest();
        }
        break;
    case QEvent::DragLeave:
        if (onRows)
            endHold();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (onRows) {
            m_pressed = true;
            m_pressFromSystem = QGuiApplication::mouseButtons() != Qt::NoButton;
            m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_pressAtTop = atTop();
            m_pressTop = m_view->verticalScrollBar()->minimum();
            m_ownScroll = false;
            // A press never scrolls the grid: the view would bring a row the
            // grid's foot cuts into view a moment after a press on it (while
            // the dialog of a double click is up, say), the list then no
            // longer at its top and the rows under the pointer moved.
            if (m_view->hasAutoScroll()) {
                m_view->setAutoScroll(false);
                QMetaObject::invokeMethod(this, [this] { m_view->setAutoScroll(true); }, Qt::QueuedConnection);
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onRows) {
            m_pressed = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
            endHold();
            // Once the view and the panel have handled it.
            QMetaObject::invokeMethod(this, [this] { settlePress(); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_view) {
            m_ownScroll = true;
            m_restOffTop = false;
            if (!m_pressed)
                letGo();
        }
        break;
    // A dialog came up over the grid's window: the press that opened it is
    // over (its release goes to the dialog), and the hand is on the dialog.
    case QEvent::WindowBlocked:
        if (watched == m_view)
            letGo();
        break;
    case QEvent::WindowUnblocked:
        if (watched == m_view)
            QMetaObject::invokeMethod(this, [this] { settlePress(); }, Qt::QueuedConnection);
        break;
    case QEvent::Hide:
        m_pointerIn = m_pressed = false;
        // The grid's window closed (kept to be shown again): it opens again
        // as a fresh one, nothing of the hand's left over.
        if (!event->spontaneous() && !m_view->window()->isVisible()) {
            m_pressAtTop = m_ownScroll = m_cameAbove = m_restOffTop = false;
            m_pressTop = 0;
        }
        // What waited shows once the hiding is over: a window closed as it is
        // destroyed hides its grids from its destructor, when the panel no
        // longer takes the model's signals (and the anchor goes with it).
        QMetaObject::invokeMethod(this, [this] { endHold(); }, Qt::QueuedConnection);
        break;
    case QEvent::Resize:
        if (m_mark && m_mark->isVisible())
            markWaiting();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
