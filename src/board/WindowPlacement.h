#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

// Where a window comes back: its saved inside rectangle, moved and cut so
// that the whole window, title bar and frame included, lies on one of the
// screens (their available areas). The screen it overlaps most wins; one it
// does not touch at all goes to the first screen. An empty screen list leaves
// the rectangle as it is.
QRect KeepOnScreen(const QRect &inside, const QMargins &frame, const QList<QRect> &screens);

// The window's frame around its inside; a title bar's height above when the
// window system has not told yet.
QMargins WindowFrameMargins(const QWidget *window);
// The available areas of the screens, the primary first.
QList<QRect> AvailableScreenAreas();

// Fits a top-level window to the screens (their available areas) as it is
// about to show: one larger than its screen shrinks to it, lowering its
// minimum size where that is larger too, and one the program placed comes
// back whole onto a screen. A window the window system places is only made to
// fit. Frameless, maximised and full-screen windows are left as they are.
void FitWindowToScreen(QWidget *window, const QList<QRect> &screens);
// Fits every top-level window of the program to the screen it opens on, each
// time it is shown. Installed once; Remove undoes it.
void InstallWindowFitting();
void RemoveWindowFitting();
