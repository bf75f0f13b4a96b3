#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QDrag;
class QDropEvent;
class QEvent;
class QMouseEvent;
class QString;
class QWidget;
class JobTaken;
class TDragDrop;

// The drag-and-drop plumbing every job list repeats: which events are the
// drag's, when the proposed action is taken, and how a drag leaves.
namespace dragroute {

// Whether the drag (null when it is not one of ours) may land at the point.
using Accepts = std::function<bool(const TDragDrop *drag, QPoint at)>;
// Takes a drag that was accepted at the point.
using Drop = std::function<void(const TDragDrop &drag, QPoint at)>;

// Answers a drag-enter, drag-move or drop on a list: `hovers` answers each
// drag-move (a drag of ours always comes in, so that its moves are heard),
// `lands` the drop, which `drop` then takes.
// Returns false for any other event, which the caller handles.
//
// Whatever list it lands on, the drop of a job or a driver that is no longer
// what the hand took (the job left the list it was dragged from, or went to
// another driver; the driver logged off) is refused before any list sees
// it, and why is said beside the pointer: what the drop sends is for the
// thing dragged, never for what has taken its place meanwhile.
bool Route(QEvent *event, const Accepts &hovers, const Accepts &lands, const Drop &drop);
// The same for a list that asks `accepts` at every move and at the drop.
bool Route(QEvent *event, const Accepts &accepts, const Drop &drop);
// A `lands` that takes any drag of ours as the last move left it, for lists
// whose `hovers` re-orders rows or marks a place as the drag passes.
bool AsMoved(const TDragDrop *drag, QPoint at);

// Starts a drag of `data` from `source` (a move, or the actions given);
// the drag takes `data`. Every drag of the console starts here, so that
// from its first move until it is dropped or cancelled it is under way
// wherever it began, and every list it may land on holds its rows still.
void Start(QObject *source, TDragDrop *data, Qt::DropActions actions = Qt::MoveAction);
// A drag started by Start is under way: carried by the hand, not yet
// dropped or cancelled.
bool Underway();
// Tells as a drag begins and as the drag under way ends (dropped or cancelled).
class DragWatch : public QObject {
    Q_OBJECT
public:
    static DragWatch *instance();

signals:
    // A drag begins: a list it may land on holds what it shows from here.
    void started();
    void ended();

private:
    using QObject::QObject;
};
// The window system carries a drag in a loop of its own until it is let go
// (QDrag::exec); a test carries it by hand, its enters, moves and drop sent
// as the window system sends them, until the carrier returns. Empty: the
// window system's own.
using Carrier = std::function<Qt::DropAction(QDrag &drag)>;
void CarryDrags(Carrier carrier);

// The jobs a drag carries as the lists hold them now: a drop that goes on
// after the drop event (put off to the next turn) holds them in its act
// (JobAct.h) from the drop, as a drop taken at once does.
JobTaken CarriedJobs(const TDragDrop &drag);

// Why the job or the driver a drag carries is no longer as the drag took it
// (above); empty while it is, and for a drag that carries neither.
QString NoLongerAsTaken(const TDragDrop &drag);

// A drop refused, said in words beside the point of `over` where it was let
// go, where the despatcher looks as he lets go, once the drag is over (its
// release would take the words away at once); up until his next press, key
// or wheel, or a few seconds.
void SayRefused(QWidget *over, QPoint at, const QString &why);
// A drop refused where it landed on `over`: nothing takes it, and why is said.
void Refuse(QDropEvent *drop, QWidget *over, const QString &why);
// The words said of the last drop refused while they show; empty when none.
QString RefusalSaid();

// A press on a list that becomes a drag once the mouse, its left button
// held, has gone the platform's drag distance from where it was pressed.
class Arm {
public:
    // A press at the point, which arms it or not.
    void press(QPoint at, bool armed)
    {
        m_at = at;
        m_armed = armed;
    }
    void disarm() { m_armed = false; }
    // Whether the move starts the drag; it disarms when it does.
    bool starts(const QMouseEvent *move);
    // The same for a list with a distance of its own: the move starts the
    // drag once it is more than `beyond` pixels from the press either way.
    bool starts(const QMouseEvent *move, int beyond);
    // A list whose left presses arm: a press arms or disarms, a release
    // disarms, and true on the move that starts the drag.
    bool follow(const QEvent *event);

private:
    bool take(const QMouseEvent *move, bool far);

    QPoint m_at;
    bool m_armed = false;
};

} // namespace dragroute
