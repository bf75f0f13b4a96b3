#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

#include <functional>
#include <optional>

class QSize;
class QWidget;
namespace platform {
class Registry;
}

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

// The inside of a window whose whole, frame included, is centred on around
// (the main window's frame, say), kept whole on the screens. An invalid
// around centres it on the first screen.
QRect CentredPlace(const QSize &inside, const QMargins &frame, const QRect &around, const QList<QRect> &screens);

// A window's place as its settings hold it; a value that is missing keeps
// the window's own.
struct StoredPlace {
    std::optional<qint64> left, top, width, height;
};
// Where a window comes back from its stored place: the inside rectangle it
// was saved as, brought within range and kept whole on the screens. A place
// kept by earlier versions held the frame's corner: it comes back a frame
// higher, still whole.
QRect RestoredPlace(const StoredPlace &stored, const QRect &current, const QMargins &frame, const QList<QRect> &screens);

// The names a window keeps its place under in its key.
struct WindowPlaceNames {
    const char *left = "left";
    const char *top = "top";
    const char *width = "width";
    const char *height = "height";
};
// Saves and restores a window's place as its inside rectangle, what
// geometry() gives and setGeometry() takes: the same whatever frame a window
// manager draws round it, or none. (The frame's corner, pos(), saved and
// given back as the inside moved a window up by its title bar at every
// reopening.) Restoring fits the window to the screens as every window is
// fitted; false, leaving the window alone, when the key holds none of the
// four values.
void SaveWindowPlace(platform::Registry &key, const QWidget &window, const WindowPlaceNames &names = {});
bool RestoreWindowPlace(const platform::Registry &key, QWidget &window, const WindowPlaceNames &names = {});
// Centres the window on around (its frame), whole on the screens; on the
// first screen without around.
void CentreWindowOn(QWidget *window, const QWidget *around);

// Places a window opened at a point (the corner of a row, a cell or a
// button, the pointer): its frame's corner at p, or moved up and left just
// as far as it takes for the whole window, frame included, to lie on the
// free area of the screen at p; one larger than that area shrinks to it.
// The place is given as the inside's, which every window manager keeps.
void PlaceWholeAt(QWidget *window, const QPoint &p);

// The window's frame around its inside; before the window system has told,
// the frame of another of the program's windows (one up now, else the last
// it framed), else a title bar's height above and the style's frame width
// round the rest.
QMargins WindowFrameMargins(const QWidget *window);
// Notes the frame the window system drew round a window of the program's,
// as the window fitting does for each window it shows; none forgets it.
void NoteWindowFrame(const QMargins &frame);
// The available areas of the screens, the primary first.
QList<QRect> AvailableScreenAreas();

// Fits a top-level window to the screens (their available areas) as it is
// about to show: one larger than its screen shrinks to it, lowering its
// minimum size where that is larger too, and one the program placed comes
// back whole onto a screen, its place then given as the inside's so that the
// window manager puts it where it was checked. A window nobody has placed
// (neither it, from its saved place or its own rule, nor the program before)
// opens centred on home, an available area, or on the first screen without
// one: where no window manager places it, it would open at the top left,
// over the main window's heading bar. Dialogs are centred by the toolkit
// itself. Frameless, maximised and full-screen windows are left as they are.
void FitWindowToScreen(QWidget *window, const QList<QRect> &screens, const QRect &home = QRect());
// Fits every top-level window of the program to the screen it opens on, each
// time it is shown; a window nobody placed is centred on the screen of its
// parent, or else of mainWindow's answer. Installed once; Remove undoes it.
void InstallWindowFitting(std::function<const QWidget *()> mainWindow = {});
void RemoveWindowFitting();
