#include "platform/ClosedBoxes.h"

#include "platform/HandInput.h"
#include "platform/WholeValue.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>

namespace platform {
namespace {

// A text box of several lines; a browser shows a page, no box.
bool IsTextBox(const QWidget *w)
{
    const bool text = qobject_cast<const QPlainTextEdit *>(w)
                      || (qobject_cast<const QTextEdit *>(w) && !qobject_cast<const QTextBrowser *>(w));
    if (!text)
        return false;
    return static_cast<const QFrame *>(w)->frameShape() != QFrame::NoFrame;
}

bool IsBox(const QWidget *w)
{
    if (IsTextBox(w))
        return true;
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
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->isReadOnly();
    return false;
}

// The text box whose lines w is (the area it scrolls); none for other widgets.
QWidget *TextBoxOfLines(const QObject *w)
{
    auto *box = qobject_cast<QAbstractScrollArea *>(w ? w->parent() : nullptr);
    return box && box->viewport() == w && IsTextBox(box) ? box : nullptr;
}

// The box w is, or is the line or the lines of: a spin or combo box for the
// line within it, a text box for the area of its lines.
const QWidget *BoxOf(const QWidget *w)
{
    if (w && qobject_cast<const QLineEdit *>(w)) {
        const QWidget *holder = w->parentWidget();
        if (qobject_cast<const QAbstractSpinBox *>(holder) || qobject_cast<const QComboBox *>(holder))
            return holder;
    }
    if (const QWidget *text = TextBoxOfLines(w))
        return text;
    return w && IsBox(w) ? w : nullptr;
}

// A label showing a value the despatcher may copy: its form made it
// selectable with the mouse.
QLabel *ShownValue(QObject *w)
{
    auto *label = w && w->isWidgetType() ? qobject_cast<QLabel *>(w) : nullptr;
    return label && label->isEnabled() && (label->textInteractionFlags() & Qt::TextSelectableByMouse) ? label : nullptr;
}

// Whether the label shows its text as it is, no markup in it.
bool ShowsPlainText(const QLabel *label)
{
    return label->textFormat() == Qt::PlainText
           || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// The word a double-click chose in a text box's line, widened to the value.
template <class TextBox>
void WidenChoice(TextBox *box)
{
    QTextCursor chosen = box->textCursor();
    const QTextBlock line = chosen.block();
    if (!chosen.hasSelection() || box->document()->findBlock(chosen.selectionStart()) != line)
        return;
    const int at = line.position();
    const auto [from, to] = WholeValueAt(line.text(), chosen.selectionStart() - at, chosen.selectionEnd() - at);
    chosen.setPosition(at + from);
    chosen.setPosition(at + to, QTextCursor::KeepAnchor);
    box->setTextCursor(chosen);
}

// Whether w draws a closed box, or the line within one.
bool DrawsClosed(const QWidget *w)
{
    return IsClosedBox(BoxOf(w));
}

// The keyboard, come to a closed box by Tab, goes on to the next box that
// takes it (back by Shift+Tab), else to none. The box keeps the focus
// policy its form gave it, so that the form's tab order and tab stops stand
// when it opens again: Qt's tab order leaves out a box that takes no focus.
void PassOn(QWidget *focused, bool forward)
{
    QWidget *window = focused->window();
    for (QWidget *w = focused;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == focused)
            break;
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(window)
            && w->isEnabled() && !IsClosedBox(BoxOf(w))) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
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

// A value label's menu, as a read-only line edit's: Copy what is chosen,
// and Select All. Qt gives such a label none.
void ShowValueMenu(QLabel *label, const QPoint &at)
{
    auto *menu = new QMenu(label);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto withKeys = [](const char *text, QKeySequence::StandardKey keys) {
        const QString shortcut = QKeySequence(keys).toString(QKeySequence::NativeText);
        return QString::fromLatin1(text) + (shortcut.isEmpty() ? QString() : QLatin1Char('\t') + shortcut);
    };
    const QPointer<QLabel> shown(label);
    QAction *copy = menu->addAction(withKeys("&Copy", QKeySequence::Copy), label, [shown] {
        if (shown && shown->hasSelectedText())
            QApplication::clipboard()->setText(shown->selectedText());
    });
    copy->setEnabled(label->hasSelectedText());
    menu->addSeparator();
    menu->addAction(withKeys("Select All", QKeySequence::SelectAll), label, [shown] {
        if (!shown)
            return;
        const QString text = ShowsPlainText(shown) ? shown->text()
                                                   : QTextDocumentFragment::fromHtml(shown->text()).toPlainText();
        shown->setSelection(0, int(text.size()));
    });
    menu->popup(at);
}

// Sees the keyboard come to every box, draws the lines of closed text
// boxes, whose ground no style draws, and gives value labels their menu.
class ClosedBoxWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            QLabel *label = ShownValue(watched);
            if (!label || label->contextMenuPolicy() != Qt::DefaultContextMenu)
                return false;
            ShowValueMenu(label, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::Paint) {
            if (const QWidget *text = TextBoxOfLines(watched); text && IsClosedBox(text))
                QPainter(static_cast<QWidget *>(watched))
                    .fillRect(static_cast<QPaintEvent *>(event)->rect(), ClosedBoxColour());
            return false;
        }
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        auto *focused = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The program's own setFocus, a click, and a window coming back to
        // the box it left, stand.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && focused->hasFocus()
            && IsClosedBox(BoxOf(focused)))
            PassOn(focused, reason == Qt::TabFocusReason);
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
    QWidget *reader = box && IsClosedBox(box) && box->isEnabled() ? box : ShownValue(receiver);
    // What is read off takes the keyboard, whatever focus its form gave it
    // (a value label takes none of itself): Ctrl+C then copies from it.
    if (reader) {
        if (!reader->hasFocus())
            reader->setFocus(Qt::MouseFocusReason);
        return;
    }
    if (!box || !IsClosedBox(box))
        return;
    // Before the application gives the keyboard to what was pressed: a
    // disabled box takes none, so the box that had it would keep it.
    QWidget *focus = box->window()->focusWidget();
    if (focus && focus != box && !box->isAncestorOf(focus))
        focus->clearFocus();
}

void ClosedBoxDoubleClicked(QObject *receiver)
{
    if (QLabel *label = ShownValue(receiver)) {
        const int start = label->selectionStart();
        if (!ShowsPlainText(label) || start < 0)
            return;
        const auto [from, to] = WholeValueAt(label->text(), start, start + int(label->selectedText().size()));
        label->setSelection(from, to - from);
        return;
    }
    auto *w = receiver && receiver->isWidgetType() ? static_cast<QWidget *>(receiver) : nullptr;
    if (!w || !IsClosedBox(BoxOf(w)))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(w); line && line->hasSelectedText()) {
        const int start = line->selectionStart();
        const auto [from, to] = WholeValueAt(line->text(), start, start + int(line->selectedText().size()));
        line->setSelection(from, to - from);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(TextBoxOfLines(w))) {
        WidenChoice(plain);
    } else if (auto *rich = qobject_cast<QTextEdit *>(TextBoxOfLines(w))) {
        WidenChoice(rich);
    }
}

}
