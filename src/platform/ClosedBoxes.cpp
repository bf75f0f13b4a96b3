#include "platform/ClosedBoxes.h"

#include "platform/HandInput.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {
namespace {

bool IsBox(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
        const QWidget *holder = w->parentWidget();
        return line->hasFrame() && !qobject_cast<const QAbstractSpinBox *>(holder)
               && !qobject_cast<const QComboBox *>(holder);
    }
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->hasFrame();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable() && combo->hasFrame();
    return false;
}

bool IsReadOnly(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->isReadOnly();
    return false;
}

// The box w is, or is the line of: a spin or combo box for the line within it.
const QWidget *BoxOf(const QWidget *w)
{
    if (w && qobject_cast<const QLineEdit *>(w)) {
        const QWidget *holder = w->parentWidget();
        if (qobject_cast<const QAbstractSpinBox *>(holder) || qobject_cast<const QComboBox *>(holder))
            return holder;
    }
    return w && IsBox(w) ? w : nullptr;
}

// Whether w draws a closed box, or the line within one.
bool DrawsClosed(const QWidget *w)
{
    return IsClosedBox(BoxOf(w));
}

// The keyboard, come to a closed box, goes on: by Tab to the next box that
// takes it (back by Shift+Tab), by a click to none. The box keeps the focus
// policy its form gave it, so that the form's tab order and tab stops stand
// when it opens again: Qt's tab order leaves out a box that takes no focus.
void PassOn(QWidget *focused, Qt::FocusReason reason)
{
    QWidget *window = focused->window();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
        const bool forward = reason == Qt::TabFocusReason;
        for (QWidget *w = focused;;) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == focused)
                break;
            if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
                && w->isVisibleTo(window) && w->isEnabled() && !IsClosedBox(BoxOf(w))) {
                w->setFocus(reason);
                return;
            }
        }
    }
    focused->clearFocus();
}

void DrawnClosed(QPalette &palette)
{
    palette.setColor(QPalette::Base, ClosedBoxColour());
}

// Qt's own style, drawing every closed box on the closed colour whatever
// its palette holds.
class ClosedBoxStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit && DrawsClosed(widget))
            if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
                QStyleOptionFrame closed(*frame);
                DrawnClosed(closed.palette);
                QProxyStyle::drawPrimitive(element, &closed, painter, widget);
                return;
            }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control == CC_SpinBox && IsClosedBox(widget))
            if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
                QStyleOptionSpinBox closed(*spin);
                DrawnClosed(closed.palette);
                QProxyStyle::drawComplexControl(control, &closed, painter, widget);
                return;
            }
        if (control == CC_ComboBox && IsClosedBox(widget))
            if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
                QStyleOptionComboBox closed(*combo);
                DrawnClosed(closed.palette);
                QProxyStyle::drawComplexControl(control, &closed, painter, widget);
                return;
            }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// Sees the keyboard come to every box.
class ClosedBoxWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        auto *focused = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The program's own setFocus, and a window coming back to the box it
        // left, stand.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            && focused->hasFocus() && IsClosedBox(BoxOf(focused)))
            PassOn(focused, reason);
        return false;
    }
};

}

bool IsClosedBox(const QWidget *w)
{
    return w && IsBox(w) && (!w->isEnabled() || IsReadOnly(w));
}

QColor ClosedBoxColour()
{
    // The face of the application's windows, as the window system draws a
    // box that takes no typing: not the colour a form gave its own window.
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

void InstallClosedBoxes()
{
    static QPointer<QObject> watch;
    if (watch)
        return;
    if (!dynamic_cast<ClosedBoxStyle *>(QApplication::style()))
        QApplication::setStyle(new ClosedBoxStyle(QStyleFactory::create(QApplication::style()->name())));
    watch = new ClosedBoxWatch(qApp);
    qApp->installEventFilter(watch);
}

void ClosedBoxPressed(QObject *receiver, const QEvent *event)
{
    if (HandInputOf(event->type()) != HandInput::Press || !receiver || !receiver->isWidgetType())
        return;
    auto *box = const_cast<QWidget *>(BoxOf(static_cast<QWidget *>(receiver)));
    if (!box || !IsClosedBox(box))
        return;
    // Before the application gives the keyboard to what was pressed: a
    // disabled box takes none, so the box that had it would keep it.
    QWidget *focus = box->window()->focusWidget();
    if (focus && focus != box && !box->isAncestorOf(focus))
        focus->clearFocus();
}

}
