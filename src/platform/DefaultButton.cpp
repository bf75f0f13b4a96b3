#include "platform/DefaultButton.h"

#include "platform/ConsoleApplication.h"
#include "platform/Dialogs.h"
#include "platform/EnterKey.h"
#include "platform/RefusedBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace platform {
namespace {

// The caption as read: without its Alt+letter mark.
QString Caption(const QAbstractButton *button)
{
    QString text = button->text();
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

bool OneOf(const QString &caption, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (caption.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const char *const FinishesForm = "corvaneFinishesForm";
const char *const NothingFinishes = "corvaneNothingFinishes";

// The use a button box gives a button by its role; none outside a box.
std::optional<ButtonUse> RoleUse(const QAbstractButton *button)
{
    const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget());
    if (!box)
        return std::nullopt;
    switch (box->buttonRole(const_cast<QAbstractButton *>(button))) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole:
    case QDialogButtonBox::ApplyRole:
        return ButtonUse::Finishes;
    default:
        return ButtonUse::Other;
    }
}

bool Finishing(const QAbstractButton *button)
{
    if (UseOf(button) == ButtonUse::Finishes)
        return true;
    const auto *push = qobject_cast<const QPushButton *>(button);
    return push && push->isDefault();
}

bool Unfit(const QAbstractButton *button)
{
    const ButtonUse use = UseOf(button);
    return use == ButtonUse::WholeList || use == ButtonUse::OpensWindow;
}

const char *const LeavesBox = "corvaneLeavesBox";

// The boxes said when a press of the mouse on a finishing button came, before
// it gave the button the keyboard (noted on the press itself): a box that
// refuses as the keyboard leaves it says so then, and holds the press,
// whatever it holds afterwards.
bool SaidSincePressCame(const QEvent *event)
{
    const HandEventNotes *notes = NotesOnItsWay(event);
    return notes && notes->pressCame && Dialogs::boxesShown() != notes->saidAtPress;
}

// A click() (Enter through the dialog, or a window's own key) reaches the
// button only as its pressed signal: the box is left there, and should it
// refuse, the rest of this click is not heard. A press of the mouse has had
// the box left as it came (a refusal the box took back is its own).
void LeaveBoxOnClick(QAbstractButton *button)
{
    if (button->property(LeavesBox).toBool())
        return;
    button->setProperty(LeavesBox, true);
    QObject::connect(button, &QAbstractButton::pressed, button, [button] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // The window may go while a refusal is said.
        const QPointer<QAbstractButton> alive(button);
        if (button->signalsBlocked() || (!RefusalStopsPress(button) && LeaveFocusedBox(button)) || !alive)
            return;
        button->blockSignals(true);
        QTimer::singleShot(0, button, [button] { button->blockSignals(false); });
    });
}

void ReadyDialog(QDialog *dialog)
{
    // A message box's default is the question's own (No for what cannot be undone).
    if (qobject_cast<QMessageBox *>(dialog))
        return;
    QList<QPushButton *> buttons;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->window() == dialog)
            buttons << b;
    // Enter moves on through the form: no button is Enter's but the one the
    // hand is on, where the form's rule presses it (EnterKey.h).
    if (const EnterRule *rule = EnterRuleOf(dialog); rule && !EnterPressesDefault(*rule)) {
        for (QPushButton *b : buttons) {
            b->setDefault(false);
            b->setAutoDefault(false);
            if (UseOf(b) == ButtonUse::Finishes)
                LeaveBoxOnClick(b);
        }
        return;
    }
    QPushButton *current = nullptr;
    for (QPushButton *b : buttons)
        if (b->isDefault())
            current = b;
    // Nothing finishes the form: Enter in a box presses none of its buttons
    // (Qt would make the first in the focus chain the default), and on a
    // button only that one (EnterKey.h).
    if (dialog->property(NothingFinishes).toBool() && !current) {
        for (QPushButton *b : buttons)
            b->setAutoDefault(false);
        return;
    }
    if (!current || Unfit(current)) {
        QPushButton *finish = nullptr;
        for (QPushButton *b : buttons)
            if (!finish && UseOf(b) == ButtonUse::Finishes && b->isVisibleTo(dialog))
                finish = b;
        if (finish)
            finish->setDefault(true);
        else if (current)
            current->setDefault(false);
        current = finish;
    }
    for (QPushButton *b : buttons) {
        // With no button to finish the form, Qt would make the first one in
        // the focus chain the default.
        if (!current && Unfit(b))
            b->setAutoDefault(false);
        if (Finishing(b))
            LeaveBoxOnClick(b);
    }
}

}

bool FinishingButtonRule(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto *dialog = watched->isWidgetType() ? qobject_cast<QDialog *>(watched) : nullptr;
            dialog && dialog->isWindow())
            ReadyDialog(dialog);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::Shortcut: {
        auto *button = watched->isWidgetType() ? qobject_cast<QAbstractButton *>(watched) : nullptr;
        if (!button || !button->isEnabled() || !Finishing(button))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            // A click gives the keyboard to a button that takes it before
            // the press comes here: a box that refused as it was left
            // holds the press, its words just said.
            if (button->focusPolicy() & Qt::ClickFocus)
                return SaidSincePressCame(event) || RefusingBox(button) != nullptr;
        } else if (RefusalStopsPress(button)) {
            return true;
        }
        // One that does not take the keyboard is given it all the same:
        // left before the press reaches the button, which a refusal then
        // never reaches.
        return !LeaveFocusedBox(button);
    }
    default:
        return false;
    }
}

ButtonUse UseOf(const QAbstractButton *button)
{
    if (button->property(FinishesForm).toBool())
        return ButtonUse::Finishes;
    if (const std::optional<ButtonUse> use = RoleUse(button))
        return *use;
    const QString caption = Caption(button);
    if (caption.endsWith(QLatin1String("...")) || caption.endsWith(QChar(0x2026))
        || caption.endsWith(QLatin1String(">>")))
        return ButtonUse::OpensWindow;
    if (OneOf(caption, {"Select All", "Deselect All", "Unselect All", "Select None", "Clear", "Clear All",
                        "Reset Filters"}))
        return ButtonUse::WholeList;
    // The caption stands in for a name only where the form gave none.
    if (OneOf(caption, {"OK", "Send", "Import", "Save", "Done", "Apply", "Confirm", "Update", "Yes", "Finish", "Set",
                        "Generate", "Search"})
        && !NamesFinishingButton(button->window()))
        return ButtonUse::Finishes;
    return ButtonUse::Other;
}

void NameFinishingButton(QAbstractButton *button)
{
    button->setProperty(FinishesForm, true);
}

void NameNoFinishingButton(QWidget *form)
{
    form->setProperty(NothingFinishes, true);
}

bool NamesFinishingButton(const QWidget *form)
{
    const QWidget *window = form->window();
    if (window->property(NothingFinishes).toBool())
        return true;
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window && (b->property(FinishesForm).toBool() || RoleUse(b) == ButtonUse::Finishes))
            return true;
    return false;
}

QPushButton *DefaultButtonOf(const QWidget *window)
{
    for (QPushButton *b : window->window()->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisible())
            return b;
    return nullptr;
}

bool LeaveFocusedBox(QAbstractButton *button)
{
    QWidget *window = button->window();
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == button || focus->window() != window)
        return true;
    const QPointer<QAbstractButton> alive(button);
    const QPointer<QWidget> shown(window);
    const unsigned said = Dialogs::boxesShown();
    button->setFocus(Qt::OtherFocusReason);
    // A box that refuses says so in words; a click of the mouse is lost
    // under that message too.
    return alive && shown && window->isVisible() && Dialogs::boxesShown() == said;
}

bool FinishingPressStopped(QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !receiver->isWidgetType()
        || static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    const auto *button = qobject_cast<const QAbstractButton *>(receiver);
    if (!button || !button->isEnabled() || !Finishing(button))
        return false;
    if (RefusalStopsPress(button))
        return true;
    if (HandEventNotes *notes = NotesOnItsWay(event)) {
        notes->pressCame = true;
        notes->saidAtPress = Dialogs::boxesShown();
    }
    return false;
}

}
