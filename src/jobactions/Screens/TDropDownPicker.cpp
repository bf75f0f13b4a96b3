/*
 * Steers a popup grid with the keys of an edit that keeps the focus. showUnder ties the popup to
 * the edit and installs it as the edit's event filter; eventFilter then hands key presses to
 * editKey, where m_hasKeys decides whether they move the grid or go on to the edit. TakeKeys sets
 * that flag while the popup is visible; typing on, hiding and a new showUnder clear it. What
 * accepting a row does is left to the subclass.
 */
#include "jobactions/Screens/TDropDownPicker.h"

#include "jobactions/PickerRules.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// About 0.82 on the scale from 0 to 1 that setWindowOpacity takes.
constexpr double Translucent = 210 / 255.0;

}

// A window of the tool-tip kind: no window manager handles it, so none can
// give it the focus (which would take the typing away from the edit) or
// stack it below the modal form it serves.
TDropDownPicker::TDropDownPicker(QSize clientSize, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Activating the popup would take the activation from the form, and eventFilter answers that
    // kind of focus loss by hiding the popup.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    resize(clientSize);
    StringGrid = new QTableWidget(0, 2, this);
    // The grid refuses the focus as well as the window, so a click on a row leaves the caret in
    // the edit.
    StringGrid->setFocusPolicy(Qt::NoFocus);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setDefaultSectionSize(18);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid);
    connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this] { AcceptSelection(); });
    setWindowOpacity(Translucent);
}

void TDropDownPicker::HideSearch()
{
    if (isVisible())
        hide();
}

void TDropDownPicker::Move(bool force)
{
    if (!force && !isVisible())
        return;
    if (!MyControl)
        return;
    // The edit's lower left corner in screen coordinates: an edit 20 pixels high gives the local
    // point (0, 20), just beneath it.
    const QPoint p = MyControl->mapToGlobal(QPoint(0, MyControl->height()));
    // Without a primary screen the limit stays at 1048576 pixels each way, far beyond where a
    // popup would reach. Otherwise it is the whole virtual desktop, so a form on a second monitor
    // keeps its popup there.
    QSize desktop(1 << 20, 1 << 20);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->virtualSize();
    move(DropDownPosition(p, MyControl->height(), size(), desktop));
}

int TDropDownPicker::selectedRow() const
{
    return StringGrid->currentRow();
}

void TDropDownPicker::selectRow(int row)
{
    // A row outside the grid is ignored and the present selection stays; passing -1 does not clear
    // it.
    if (row >= 0 && row < StringGrid->rowCount())
        StringGrid->setCurrentCell(row, 0);
}

void TDropDownPicker::setCell(int row, int column, const QString &text)
{
    auto *item = StringGrid->item(row, column);
    // A table cell has no item until one is set. The table owns the new item, and later calls only
    // change its text.
    if (!item) {
        item = new QTableWidgetItem;
        StringGrid->setItem(row, column, item);
    }
    item->setText(text);
}

bool TDropDownPicker::TakeKeys()
{
    if (!isVisible())
        return false;
    setHasKeys(true);
    return true;
}

void TDropDownPicker::setHasKeys(bool on)
{
    m_hasKeys = on;
    setWindowOpacity(on ? 1.0 : Translucent);
}

void TDropDownPicker::serve(QLineEdit *edit)
{
    // Serving the same edit again must not reinstall the filter, as that would change its place
    // among the edit's filters.
    if (m_served == edit)
        return;
    if (m_served)
        m_served->removeEventFilter(this);
    m_served = edit;
    // Installed after the form's own filters, so it sees the edit's keys first.
    if (edit)
        edit->installEventFilter(this);
}

void TDropDownPicker::showUnder(QLineEdit *edit)
{
    MyControl = edit;
    serve(edit);
    setHasKeys(false);
    // Forced because the popup is still hidden on a first call; placing it before show keeps it
    // from appearing at its old position.
    Move(true);
    show();
    setColumnWidths();
    if (edit && !edit->hasFocus())
        edit->setFocus();
}

void TDropDownPicker::hideEvent(QHideEvent *event)
{
    // Done here so that each way of hiding gives the keys back to the edit, not just Escape.
    setHasKeys(false);
    QWidget::hideEvent(event);
}

bool TDropDownPicker::editKey(QKeyEvent *key)
{
    // Tested before m_hasKeys, so Escape closes the popup in either state and is used up before
    // the form could close on it.
    if (key->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!m_hasKeys) {
        // Enter is taken only when the picker asked for it and the highlighted row matches the
        // text; otherwise the edit gets it as usual.
        if (!enter || !m_enterTakesMatch || !MyControl || !highlightMatches(MyControl->text()))
            return false;
        AcceptSelection();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The grid never has the focus, so the key is passed on by hand; returning true then keeps
        // it from the edit.
        QCoreApplication::sendEvent(StringGrid, key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        AcceptSelection();
        return true;
    default:
        // Typing on goes back into the edit, which searches again.
        setHasKeys(false);
        // Left unconsumed, so the key that ends the steering is also typed into the edit.
        return false;
    }
}

bool TDropDownPicker::eventFilter(QObject *watched, QEvent *event)
{
    // While the popup is hidden the edit's events pass untouched, and Escape reaches the form
    // again.
    if (watched != m_served || !isVisible())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (editKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusOut:
        // The form's window losing the activation takes the picker away with it.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
