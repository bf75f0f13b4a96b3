#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

// A rectangle from values that may be anything, as a user's saved settings
// may: each is first brought within the screens' range (a size at most the
// screens' extent, a place at most that far off them), so that nothing
// reckoned from it can overflow. Without screens, within a generous range.
QRect WithinScreensRange(qint64 x, qint64 y, qint64 width, qint64 height, const QList<QRect> &screens);

// Where a window comes back: its saved inside rectangle, moved and cut so
// that the whole window, title bar and frame included, lies on one of the
// screens (their available areas). The screen it overlaps most wins; one it
// does not touch at all goes to the first screen. An empty screen list leaves
// the rectangle as it is, once within range.
QRect KeepOnScreen(const QRect &inside, const QMargins &frame, const QList<QRect> &screens);

// The window's frame around its inside; before the window system has told,
// the frame of another of the program's windows, else a title bar's height
// above and the style's frame width round the rest.
QMargins WindowFrameMargins(const QWidget *window);
// The available areas of the screens, the primary first.
QList<QRect> AvailableScreenAreas();

// Fits a top-level window to the screens (their available areas) as it is
// about to show: one larger than its screen shrinks to it, lowering its
// minimum size where that is larger too, and one the program placed comes
// back whole onto a screen. A window nobody has placed (neither it, from its
// saved place or its own rule, nor the program before) opens centred on home,
// an available area, or on the first screen without one: where no window
// manager places it, it would open at the top left, over the main window's
// heading bar. Dialogs are centred by the toolkit itself. Frameless,
// maximised and full-screen windows are left as they are.
void FitWindowToScreen(QWidget *window, const QList<QRect> &screens, const QRect &home = QRect());
// Fits every top-level window of the program to the screen it opens on, each
// time it is shown; a window nobody placed is centred on the screen of its
// parent, or else of mainWindow's answer. Installed once; Remove undoes it.
void InstallWindowFitting(std::function<const QWidget *()> mainWindow = {});
void RemoveWindowFitting();
