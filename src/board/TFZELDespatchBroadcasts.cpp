// The main window's broadcasts to the registered panels and its key routing.

#include "board/TFZELDespatch.h"

#include "board/DriverServices.h"
#include "board/TPanelRegister.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void TFZELDespatch::RefreshFrames()
{
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pRefresh);
}

void TFZELDespatch::SelectDriver(int drno)
{
    // Tested before selectedDriver is set, so a held call leaves the previous driver selected as
    // well as telling no panel.
    if (holdChoices > 0)
        return;
    selectedDriver = drno;
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pSelectDriver, drno);
    // The driver details window is reached through its own hooks, after the panels; the setter
    // runs only if the window exists.
    const DriverServices &drivers = driverServices();
    if (drivers.DriverDetailsWindow && drivers.DriverDetailsWindow() && drivers.DriverDetailsSetDriver)
        drivers.DriverDetailsSetDriver(drno);
}

void TFZELDespatch::SelectJob(int book, int bday)
{
    if (holdChoices > 0)
        return;
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pSelectJob, book, bday);
}

void TFZELDespatch::SendMessageToDriver(QWidget *, int drno)
{
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pMessageToDriver, drno, 0);
}

void TFZELDespatch::RefreshAvailableDrivers(int nvisible)
{
    // A callback that leads back here while the walk runs returns at once, and its count is
    // dropped, not queued.
    if (refreshingDrivers || !registerList)
        return;
    refreshingDrivers = true;
    // The walk picks up panels that come and go while a callback pumps events.
    registerList->broadcast(&TCallbackRegister::pDrivAvailableRefresh, nvisible);
    // Stored after the walk, so callbacks that read lastDriverCount during it still see the
    // previous count.
    lastDriverCount = nvisible;
    refreshingDrivers = false;
}

void TFZELDespatch::RefreshDriverStatus()
{
    if (registerList)
        registerList->broadcast(&TCallbackRegister::pDriverStatusRefresh);
}

bool TFZELDespatch::DriverVisible(int drno) const
{
    // With no driver list to ask, every driver counts as visible.
    return visibleDriver ? visibleDriver(visibleDriverData, drno) : true;
}

bool TFZELDespatch::IsOnMainScreen(const QWidget *p) const
{
    if (!p)
        return false;
    const QWidget *top = p->window();
    if (top == this)
        return true;
    const DriverServices &drivers = driverServices();
    // window() gives a non-null top for any widget, so a details window that does not exist never
    // matches.
    return drivers.DriverDetailsWindow && top == drivers.DriverDetailsWindow();
}

bool TFZELDespatch::IsOnMainDespatchScreen(const QWidget *p) const
{
    return p && p->window() == this;
}

void TFZELDespatch::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (!registerList)
        return;
    // Panels whose create callbacks have not run must not be told of a move; the flag records that
    // one is owed.
    if (!m_panelsCreated && !m_storedMove) {
        m_moveHeld = true;
        return;
    }
    registerList->broadcast(&TCallbackRegister::pFormMoved);
}

namespace {

// The main window sees every key before its controls, and Left and Right
// take the keyboard to the work panels from wherever it is (a grid, a
// button of the Driver List, a tick box, the job details page), but from a
// box that takes typing: there they are the caret's.
bool ArrowsLeaveForPanels(const QWidget *focus)
{
    if (!focus)
        return true;
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(focus))
        return plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(focus))
        return rich->isReadOnly();
    if (const auto *list = qobject_cast<const QComboBox *>(focus))
        return !list->isEditable();
    // Date and time editors derive from QAbstractSpinBox too, so they keep their arrows, even when
    // read-only.
    return !qobject_cast<const QAbstractSpinBox *>(focus);
}

}

bool TFZELDespatch::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const bool arrowsToPanels = ArrowsLeaveForPanels(focusWidget());
    // An arrow that fails this test, because no handler is set or the caret needs it, is still
    // offered to the panels below.
    if (Key == Qt::Key_Left && FocusUnallocated && arrowsToPanels) {
        FocusUnallocated(unallocatedData);
        Key = 0;
        return true;
    }
    if (Key == Qt::Key_F10) {
        Key = 0;
        return true;
    }
    if (Key == Qt::Key_Right && FocusAllocated && arrowsToPanels) {
        FocusAllocated(allocatedData);
        Key = 0;
        return true;
    }
    if (!registerList)
        return false;
    // The same pKeypress slot serves both key stages: here it gets a null character with the key
    // code, from FormKeyPress the character with key code 0.
    const bool taken = registerList->walk([&](TCallbackRegister &e) {
        QChar none;
        return e.pKeypress && e.pKeypress(e.obj, none, Key, Shift);
    });
    if (taken)
        Key = 0;
    return taken;
}

bool TFZELDespatch::FormKeyPress(QChar &Key)
{
    if (!registerList)
        return false;
    return registerList->walk([&](TCallbackRegister &e) {
        int fkey = 0;
        return e.pKeypress && e.pKeypress(e.obj, Key, fkey, Qt::NoModifier);
    });
}

bool TFZELDespatch::previewKey(QKeyEvent *ke)
{
    if (ke->type() != QEvent::KeyPress)
        return false;
    // A copy, because FormKeyDown zeroes the key it consumes; the event itself stays unchanged.
    int key = ke->key();
    if (FormKeyDown(key, ke->modifiers()))
        return true;
    const QString text = ke->text();
    // Keys without text, such as arrows, and text longer than one UTF-16 unit stop here and go on
    // to the focused control.
    if (text.size() != 1)
        return false;
    const QChar typed = text.front();
    QChar ch = typed;
    FormKeyPress(ch);
    // The character decides, not FormKeyPress's result: if a panel leaves 'a' as 'a', the control
    // gets the original event; if it makes it 'A', a new event carries that; if it nulls it,
    // nothing is delivered.
    if (ch == typed)
        return false;
    if (!ch.isNull()) {
        // A panel changed the character: the focused control gets the new one.
        QWidget *target = focusWidget() ? focusWidget() : this;
        QKeyEvent changed(QEvent::KeyPress, ke->key(), ke->modifiers(), QString(ch), ke->isAutoRepeat(), ke->count());
        QApplication::sendEvent(target, &changed);
    }
    // Stops the original event, which would otherwise type the old character as well as the
    // replacement.
    return true;
}
