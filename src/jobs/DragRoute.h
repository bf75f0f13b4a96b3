#pragma once

#include <QPoint>

#include <functional>

class QEvent;
class QObject;
class TDragDrop;

// The drag-and-drop plumbing every job list repeats: which events are the
// drag's, when the proposed action is taken, and how a drag leaves.
namespace dragroute {

// Whether the drag (null when it is not one of ours) may land at the point.
using Accepts = std::function<bool(const TDragDrop *drag, QPoint at)>;
// Takes a drag that was accepted at the point.
using Drop = std::function<void(const TDragDrop &drag, QPoint at)>;

// Answers a drag-enter, drag-move or drop on a list through `accepts` and
// `drop`. Returns false for any other event, which the caller handles.
bool Route(QEvent *event, const Accepts &accepts, const Drop &drop);
// The same for a list that welcomes a drag over more places than it takes
// a drop on: `hovers` answers drag-enter and drag-move, `lands` the drop.
bool Route(QEvent *event, const Accepts &hovers, const Accepts &lands, const Drop &drop);

// Starts a move drag of `data` from `source`; the drag takes `data`.
void Start(QObject *source, TDragDrop *data);

} // namespace dragroute
