/*
 * Supplies the shared parts of the windows that write a message to a driver: a text box with a
 * length limit, and builders for the heading, particulars, quick messages and buttons around it.
 * Key presses and pastes are both measured against room(), while setText takes its text whole.
 * typed() follows a key press or a paste that changed the text, but not setText. The builders only
 * create and lay out widgets; connecting the buttons is left to the caller.
 */
#include "drivers/Screens/DriverMessageEdit.h"

#include "drivers/MessageToDriverRules.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/EnterKey.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

DriverMessageEdit::DriverMessageEdit(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    // Tab moves the focus to the next control instead of putting a tab character into the message.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void DriverMessageEdit::setText(const QString &text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

// Characters that may still be put in. Selected text counts as free because the insertion replaces
// it: with a limit of 100, 95 characters in the box and 10 of them selected, the room is 100 - 95
// + 10 = 15. The result is negative when setText loaded more than the limit.
int DriverMessageEdit::room() const
{
    const int selected = int(textCursor().selectedText().size());
    return m_maxLength - int(toPlainText().size()) + selected;
}

void DriverMessageEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter alone is its form's (EnterKey.h); with Control a new line,
    // room allowing.
    if (IsEnterPress(event) && (event->modifiers() & Qt::ControlModifier)) {
        if (room() > 0) {
            insertPlainText(QStringLiteral("\n"));
            emit typed();
        }
        event->accept();
        return;
    }
    const QString t = event->text();
    // Backspace, Delete and the arrow keys carry no printable text, so they still reach the base
    // class when the box is full.
    const bool printable = !t.isEmpty() && t.at(0).isPrint();
    if (printable && room() < int(t.size())) {
        event->accept();
        return;
    }
    // Comparing the text before and after keeps typed() from being sent for keys that only move
    // the caret.
    const QString before = toPlainText();
    QPlainTextEdit::keyPressEvent(event);
    if (toPlainText() != before)
        emit typed();
}

void DriverMessageEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // A paste that is too long is cut to fit rather than refused. The clamp to 0 matters because
    // QString::left returns the whole string for a negative length.
    const QString text = source->text().left(std::max(0, room()));
    if (text.isEmpty())
        return;
    insertPlainText(text);
    emit typed();
}

void MessageWindowLook(QDialog *window, const QString &title, const QString &name)
{
    window->setWindowTitle(title);
    window->setObjectName(name);
    // The selector names this one object, so the background does not spread to the child widgets.
    window->setStyleSheet(QStringLiteral("#%1 { background: #D3E2FE; }").arg(name));
}

std::tuple<QPushButton *, QPushButton *, QPushButton *, QPushButton *>
AddMessageWriting(QVBoxLayout *column, DriverMessageEdit *message, int stretch, const QString &sendDelCaption)
{
    column->addWidget(new QLabel(QStringLiteral("Message To Driver \r\n(Control-Enter to force a new line)")));
    column->addWidget(message, stretch);
    // Read after the box went into the column, because adding a widget to an installed layout may
    // give it a new parent; the buttons must share that parent.
    QWidget *window = message->parentWidget();
    auto *send = new QPushButton(QStringLiteral("&Send"), window);
    platform::NameFinishingButton(send);
    auto *sendDel = new QPushButton(sendDelCaption, window);
    auto *del = new QPushButton(QStringLiteral("&Delete"), window);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), window);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {send, sendDel, del, cancel}) {
        // In a dialog, a push button with auto-default on becomes the default when it gets the
        // focus. Turning it off leaves Send as the default wherever the focus is.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    send->setDefault(true);
    return {send, sendDel, del, cancel};
}

QLabel *MessageHeading(const QString &text)
{
    auto *heading = new QLabel(text);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    heading->setFont(big);
    return heading;
}

QWidget *MessageParticularsPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("messageParticulars"));
    panel->setStyleSheet(QStringLiteral("#messageParticulars { background: #A6CAF0; border-radius: 10px; }"));
    return panel;
}

QLabel *AddParticular(QGridLayout *grid, const QString &caption, const QString &value)
{
    // An empty QGridLayout already reports one row, so the first particular goes into row 1 and
    // later ones follow below.
    const int row = grid->rowCount();
    auto *name = new QLabel(caption);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *shown = new QLabel(value);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(name, row, 0);
    grid->addWidget(shown, row, 1);
    return shown;
}

QList<QLabel *> AddQuickLabels(QGridLayout *grid, const QStringList &labels)
{
    int row = grid->rowCount();
    auto *heading = new QLabel(QStringLiteral("Quick Messages"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, row++, 0, 1, 2);
    QList<QLabel *> out;
    for (const QString &text : labels) {
        auto *label = new QLabel(text);
        label->setMaximumWidth(320);
        grid->addWidget(label, row++, 0, 1, 2);
        out << label;
    }
    return out;
}

bool TakeQuickMessage(QKeyEvent *event, const QList<QLabel *> &quickLabels, DriverMessageEdit *message)
{
    const int n = messagetodriver::FunctionKeyNumber(event->key());
    if (n <= 0 || n > quickLabels.size())
        return false;
    // The list starts at F1, so key number 2 takes the label at index 1. The whole message is
    // replaced, and the text is read from the label as it stands now.
    message->setText(messagetodriver::QuickText(quickLabels[n - 1]->text(), 999));
    message->setFocus();
    event->accept();
    return true;
}

// Spaces and line breaks alone count as blank. The answer stays true even if the box was destroyed
// while the error was showing, so the caller must stop without touching the window's widgets
// unchecked.
bool RefuseBlankMessage(QPlainTextEdit *message)
{
    if (!message->toPlainText().trimmed().isEmpty())
        return false;
    // The window may close while the box is up.
    const QPointer<QPlainTextEdit> box(message);
    platform::Dialogs::error(QStringLiteral("You must enter text in the message"));
    if (box)
        box->setFocus();
    return true;
}
