#pragma once

#include <functional>

class QWidget;

// Which window a dialog belongs to. A window manager keeps a window that
// stays on top above every dialog but its own: a dialog opened from such a
// window must be that window's (its parent, so its transient window), or it
// opens hidden under it while holding the input, and the console looks frozen.
namespace platform {

// The window the despatcher is working in: the one he last clicked or typed
// in or brought forward, else the active one, unless a modal dialog holds the
// input elsewhere (then that dialog); else the main window. A window since
// hidden stands for the nearest shown window it belongs to; popups stand for
// the window they drop from.
QWidget *OpeningWindow();
// The window a box about work asked for from speaksFor belongs to: that
// window (or the nearest shown one it belongs to) while no modal dialog
// elsewhere holds the input; else OpeningWindow(). A message that comes
// late, as a file opened by another program, speaks for the window that
// asked, wherever the despatcher works by then.
QWidget *OpeningWindow(QWidget *speaksFor);

// Makes owner the dialog's parent; a window of its own given an owner becomes
// its dialog, which alone the window system keeps above it. Should the owner
// go while the dialog lives, the dialog is left to stand alone rather than go
// with it: its caller may still hold it, on its stack or in a global.
void BelongTo(QWidget *dialog, QWidget *owner);

// A window the console keeps between openings, asked for again: shown,
// brought back from the task bar where it was minimised, and raised.
void ShowKeptWindow(QWidget *window);

// From now on the program watches where the despatcher works, and every
// dialog (or tool window) made without a parent belongs to the opening window
// as it is made; a modal dialog that a window staying on top would cover
// stays on top too, and closed, gives the keyboard back to the window and
// field it was opened from, as any window closed with the keyboard in it
// does. mainWindow answers when no other window is in use, and takes the
// keyboard from a window opened from none.
void InstallDialogOwners(std::function<QWidget *()> mainWindow);
void RemoveDialogOwners();

}
