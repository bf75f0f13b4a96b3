#pragma once

#include <cstddef>

class QEvent;
class QObject;
class QWidget;

namespace platform {

// A press goes to what the hand aimed at, never to a button that took the
// place of what his click before aimed at.
//
// A double click whose first click opens, closes or moves something (a row
// opening its details, a toolbar coming up beside its row, a window opening
// or closing) would have its second click land on whatever came under the
// pointer meanwhile: a button the despatcher never saw, a row under a form
// that closed on its answer. So, within the double-click interval of the
// press before, a press is not taken when
// - at the very point of that press, it lands on something other than what
//   that press landed on, and that is a button (any QAbstractButton) or a
//   label's link, or what that press landed on has gone (its window closed);
// - it lands on a button that came up within what that press landed on
//   (shown, or moved there from where it did not stand under the pointer):
//   a row toolbar beside the row clicked.
// When the press before was on what now holds the button (the rows of a
// grid under its row toolbar), the press, and the rest of its click, go
// there instead: a double click on a row stays one. Otherwise the click goes
// nowhere, before anything sees it: it moves no keyboard focus, so no box
// runs its exit. Anything else is the hand's: the button pressed before
// (moved a few pixels by a layout, or its window raised under the pointer),
// and a button the hand went on to elsewhere, however new.
//
// A row toolbar's buttons (or a lone button standing for a toolbar) follow
// the same rule in time, whatever the press before: a press on one is not
// taken within the double-click interval of its coming under the pointer
// (the toolbar shown there, or a button of it shown or uncovered there), of
// its moving from where it did not stand under the pointer, or of its
// toolbar turning to another item. The hand aimed at what stood there
// before: a row, or the button of another job. A chosen row moved by a key
// or by another panel's choice brings its toolbar under a pointer that has
// not moved. Such a press goes nowhere, nor do the rest of its click and a
// quick second press at the same point. Changes are timed on the clock that
// stamps the hand's events, so that a busy console judges "quick" as the
// hand made it.
//
// Installed once on the application, with the console; again changes nothing.
void InstallPressGuard();

// The toolbar (or lone button) now acts on item, what its row stands for
// (the grid's row identity): told at each placing of it, it is watched as
// a row toolbar from the first.
void ToolbarActsOn(QWidget &toolbar, size_t item);

// Whether the guard takes event, on its way to receiver, away: asked by the
// console's application before it hands a mouse event on.
bool PressGuardTakesAway(QObject *receiver, QEvent *event);

}
