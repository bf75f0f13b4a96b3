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

// How a drop is judged. Ask: `accepts` is asked again at the drop. AsMoved:
// any drag of ours is taken as the last move left it, for lists whose
// `accepts` re-orders rows or marks a place as the drag passes.
enum class DropCheck { Ask, AsMoved };

// Answers a drag-enter, drag-move or drop on a list through `accepts` and
// `drop`. Returns false for any other event, which the caller handles.
bool Route(QEvent *event, const Accepts &accepts, const Drop &drop, DropCheck check = DropCheck::Ask);

// Starts a move drag of `data` from `source`; the drag takes `data`.
void Start(QObject *source, TDragDrop *data);

} // namespace dragroute
