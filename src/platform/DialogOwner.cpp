#include "platform/DialogOwner.h"

#include "platform/HandInput.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool IsDialog(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Dialog || type == Qt::Tool;
}

bool IsPopup(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

QWidget *OwnerWindow(const QWidget *window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// The window a press in w counts for.
QWidget *WorkedWindow(QWidget *w)
{
    w = w->window();
    while (w && IsPopup(w))
        w = OwnerWindow(w);
    return w;
}

QWidget *NearestShown(QWidget *w)
{
    while (w && !w->isVisible())
        w = OwnerWindow(w);
    return w;
}

bool BelongsWithin(const QWidget *w, const QWidget *window)
{
    for (; w; w = OwnerWindow(w))
        if (w == window)
            return true;
    return false;
}

// Whether the keyboard was in the window as it went: Qt has let it go by
// then, the window system not yet.
bool HadKeyboard(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return QApplication::activeWindow() == window || (handle && QGuiApplication::focusWindow() == handle);
}

bool StaysOnTop(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A modal dialog of a window that does not stay on top (the main window's
// Book Job, a box it shows) would open under a window that does, such as the
// check list open since login, while it holds the input: the console would
// look frozen. It stays on top too while it is up, as the newest of them.
void KeepModalAboveOthersOnTop(QWidget *dialog)
{
    if (dialog->windowModality() == Qt::NonModal || StaysOnTop(dialog))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool covered = std::any_of(windows.begin(), windows.end(), [dialog](const QWidget *w) {
        return w != dialog && w->isVisible() && StaysOnTop(w) && !BelongsWithin(dialog, w);
    });
    if (!covered)
        return;
    // Told before the window is mapped, without the hide a change of the
    // widget's flags would bring.
    dialog->overrideWindowFlags(dialog->windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow *handle = dialog->windowHandle())
        handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
    // A window manager that keeps a new window from taking the keyboard
    // (its focus-stealing prevention) may map it under the windows that
    // stay on top all the same: once mapped, it is raised above them.
    const QPointer<QWidget> shown(dialog);
    QMetaObject::invokeMethod(
        dialog,
        [shown] {
            if (shown && shown->isVisible()) {
                shown->raise();
                shown->activateWindow();
            }
        },
        Qt::QueuedConnection);
}

class DialogOwners : public QObject {
public:
    explicit DialogOwners(std::function<QWidget *()> mainWindow)
        : QObject(qApp), m_mainWindow(std::move(mainWindow))
    {
    }

    // The event's kind is looked at first: the filter sees every event of
    // every object, some sent to objects half made or half destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const HandInput hand = HandInputOf(event->type());
        // A key a shortcut takes never comes as a key: the focused widget is
        // asked first whether it wants it.
        if (hand == HandInput::Press || hand == HandInput::Key || event->type() == QEvent::ShortcutOverride) {
            if (watched->isWidgetType())
                if (QWidget *window = WorkedWindow(static_cast<QWidget *>(watched))) {
                    lastUsed = window;
                    m_backFromDialog = false;
                }
            return false;
        }
        switch (event->type()) {
        // Also a window he brought forward, by its title bar or the keyboard;
        // not one the window system made active as a dialog went.
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && !m_backFromDialog)
                if (QWidget *window = WorkedWindow(static_cast<QWidget *>(watched)))
                    lastUsed = window;
            break;
        // Sent before the window is mapped.
        case QEvent::Show:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
                auto *w = static_cast<QWidget *>(watched);
                KeepModalAboveOthersOnTop(w);
                if (!IsPopup(w)) {
                    ++m_windowsShown;
                    rememberOpener(w);
                }
            }
            break;
        case QEvent::Hide:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
                auto *w = static_cast<QWidget *>(watched);
                // A dialog closed (and perhaps gone soon after, made on its
                // caller's stack): the despatcher works in the window it
                // belonged to again, where the box that follows it belongs.
                if (w == lastUsed) {
                    lastUsed = NearestShown(OwnerWindow(w));
                    m_backFromDialog = lastUsed != nullptr;
                }
                returnToOpener(w);
            }
            break;
        // Sent as the widget is made, before its own constructor runs on.
        case QEvent::Create:
            if (watched->isWidgetType()) {
                auto *w = static_cast<QWidget *>(watched);
                if (w->isWindow() && !w->parentWidget() && IsDialog(w))
                    BelongTo(w, OpeningWindow());
            }
            break;
        default: break;
        }
        return false;
    }

    QWidget *mainWindow() const { return m_mainWindow ? m_mainWindow() : nullptr; }

    QPointer<QWidget> lastUsed;

private:
    // A window remembers the field that had the keyboard as it came up, and
    // the window it was opened from; one opened from none (the login) goes
    // back to the main window.
    void rememberOpener(QWidget *dialog)
    {
        if (dialog == mainWindow())
            return;
        QWidget *field = QApplication::focusWidget();
        if (field && field->window() == dialog)
            field = nullptr;
        QWidget *window = field ? field->window() : NearestShown(OwnerWindow(dialog));
        std::erase_if(m_openers, [dialog](const Opener &o) { return !o.dialog || o.dialog == dialog; });
        m_openers.push_back({dialog, field, window, dialog->windowModality() != Qt::NonModal});
    }

    // Closed, it gives the keyboard back to the window it was opened from,
    // which comes back to the front: the window system may give the
    // keyboard to another window (the one that stays on top), where the
    // despatcher's next keys would land unseen, and may have raised another
    // window (the main window) over it with the dialog. The window's own
    // field takes the keyboard again, which is the one it was opened from
    // unless the caller has since moved it (a check putting the focus back
    // in its field).
    //
    // A window that is no modal dialog does so only when the keyboard was in
    // it as it went (so the window system's choice of where it goes next,
    // often nowhere, does not stand), and not when the despatcher's hand
    // opened another window meanwhile, or another window has taken it.
    void returnToOpener(QWidget *dialog)
    {
        const auto it = std::find_if(m_openers.begin(), m_openers.end(),
                                     [dialog](const Opener &o) { return o.dialog == dialog; });
        if (it == m_openers.end())
            return;
        const QPointer<QWidget> field = it->field;
        const QPointer<QWidget> opener = it->window ? it->window : QPointer<QWidget>(mainWindow());
        const bool modal = it->modal;
        m_openers.erase(it);
        if (!modal && !HadKeyboard(dialog))
            return;
        const QPointer<QWidget> closed(dialog);
        const int shownBefore = m_windowsShown;
        QMetaObject::invokeMethod(
            this,
            [this, field, opener, modal, closed, shownBefore] {
                if (!modal && (m_windowsShown != shownBefore || (closed && closed->isVisible())))
                    return;
                if (!modal && QApplication::activeWindow() && QApplication::activeWindow() != closed)
                    return;
                QWidget *window = field && field->isVisible() ? field->window() : opener.data();
                if (!window || !window->isVisible())
                    return;
                // Another dialog has come up meanwhile and holds the input.
                const QWidget *modal = QApplication::activeModalWidget();
                if (modal && !BelongsWithin(window, modal))
                    return;
                if (field && field->window() == window && !window->focusWidget())
                    field->setFocus(Qt::ActiveWindowFocusReason);
                window->raise();
                if (QApplication::activeWindow() != window)
                    window->activateWindow();
            },
            Qt::QueuedConnection);
    }

    struct Opener {
        QPointer<QWidget> dialog;
        QPointer<QWidget> field;
        QPointer<QWidget> window;
        bool modal = false;
    };
    std::vector<Opener> m_openers;
    // Windows shown so far, popups aside.
    int m_windowsShown = 0;
    // The window the despatcher worked in closed: until he clicks or types,
    // he works in the window it belonged to, whatever the window system
    // makes active meanwhile.
    bool m_backFromDialog = false;
    std::function<QWidget *()> m_mainWindow;
};

QPointer<DialogOwners> &owners()
{
    static QPointer<DialogOwners> o;
    return o;
}

// The dialog stays, on its own; shown again where hiding it was only the
// change of parent. A modal one ends, as its owner has.
void StandAlone(QWidget *dialog)
{
    const bool keepShown = dialog->isVisible() && !dialog->isModal();
    dialog->setParent(nullptr, dialog->windowFlags());
    if (keepShown)
        dialog->show();
}

}

QWidget *OpeningWindow()
{
    QWidget *modal = NearestShown(QApplication::activeModalWidget());
    const DialogOwners *o = owners();
    for (QWidget *candidate : {o ? o->lastUsed.data() : nullptr, QApplication::activeWindow()}) {
        QWidget *w = candidate ? NearestShown(WorkedWindow(candidate)) : nullptr;
        if (w && (!modal || BelongsWithin(w, modal)))
            return w;
    }
    if (modal)
        return modal;
    return o ? o->mainWindow() : nullptr;
}

QWidget *OpeningWindow(QWidget *speaksFor)
{
    QWidget *asked = speaksFor ? NearestShown(WorkedWindow(speaksFor)) : nullptr;
    QWidget *modal = NearestShown(QApplication::activeModalWidget());
    if (asked && (!modal || BelongsWithin(asked, modal)))
        return asked;
    return OpeningWindow();
}

void ShowKeptWindow(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

void BelongTo(QWidget *dialog, QWidget *owner)
{
    if (!dialog || !owner || BelongsWithin(owner, dialog))
        return;
    Qt::WindowFlags flags = dialog->windowFlags();
    // The window system keeps only a dialog above its owner: a window of its
    // own becomes one, with the buttons it had.
    if (dialog->windowType() == Qt::Window)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    if (dialog->parentWidget() != owner || flags != dialog->windowFlags())
        dialog->setParent(owner, flags);
    QObject::disconnect(owner, &QObject::destroyed, dialog, nullptr);
    // A widget tells of its end before it deletes its children.
    QObject::connect(owner, &QObject::destroyed, dialog, [dialog, owner] {
        if (dialog->parentWidget() == owner)
            StandAlone(dialog);
    });
}

void InstallDialogOwners(std::function<QWidget *()> mainWindow)
{
    RemoveDialogOwners();
    qApp->installEventFilter(owners() = new DialogOwners(std::move(mainWindow)));
}

void RemoveDialogOwners()
{
    delete owners().data();
}

}
