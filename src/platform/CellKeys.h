#pragma once

class QAbstractItemView;
class QEvent;
class QObject;
class QWidget;

// A key opens a grid's cell for typing only where the despatcher sees the
// keyboard, in every window of the program.
//
// A key that a control lying over a grid's rows leaves unanswered (a button
// of a row's details, say) goes on past the grid to its window: it never
// opens the cell chosen under that control. And once another window has
// taken the keyboard from the grid's (a form it opened, a message), a key
// typed on the grid opens no cell until the hand chooses one again: a click
// on the grid, F2, a key that moves to another cell, or Tab into the grid.
// Until then the cell shows its value.
namespace platform {

// The grid whose cell w is typed into (w is, or lies in, the editor of one
// of its cells); nullptr when w types into no cell.
QAbstractItemView *GridTypedInto(const QWidget *w);

// What a grid's key does where the despatcher does not see the keyboard:
// true when the key goes on past the grid (or the grid notes that its cells
// wait for the hand). A rule of the application's chain of keys (KeyChain.h).
bool CellKeyGoesPast(QObject *watched, QEvent *event);

}
