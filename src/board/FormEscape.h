#pragma once

#include <initializer_list>

class QString;
class QWidget;

// Escape on a form (a dialog, or a window marked EscapeCloses): it closes a
// form in which nothing was changed, as a dialog's Escape always did; on a form that holds the despatcher's work it
// asks first whether to close without saving, so that a stray Escape never
// throws typed work away, and never goes unanswered either. Cancel and the
// window's close button still close the form.
//
// What counts as changed: each field the despatcher changed with his own
// hand (typed into, ticked, chose in), against its value when he first
// touched it, and a form's own state (FormState) against that state when he
// first touched the form. A list edited with the buttons beside it (a row
// added, deleted or moved) is changed by his hand as a typed box is. What
// the form itself puts in a field he has not changed (a row chosen in a list
// fills the boxes beside it, an answer fills a list) is no change of his,
// and neither is a row chosen or a list scrolled. Message boxes, file
// and print dialogs, and the dialogs marked with EscapeAlwaysCloses close on
// Escape without asking.
//
// A window whose Escape is one of its actions rather than a way out
// (EscapeActs: Request From Driver's Escape is its Reject, which answers the
// driver) keeps its Escape whatever was typed: the rule cannot tell such an
// Escape from one that throws work away, so the window says so.
namespace formescape {

// A form whose work is more than its fields, such as the job it holds.
class FormState {
public:
    virtual ~FormState() = default;
    // The form's own state, as a text that changes whenever the state does.
    virtual QString formState() const = 0;
};

// A picker, a search, or a small dialog whose Escape is its Cancel: what it
// holds is a choice or a line or two, which Escape throws away as Cancel does.
void EscapeAlwaysCloses(QWidget *dialog);
// A window that acts on Escape itself: the rule leaves its Escape to it.
void EscapeActs(QWidget *window);
// A window that is no dialog but closes on Escape as one does (Driver
// Details): the rule is the same for it, asking first when it holds work.
void EscapeCloses(QWidget *window);
// A field acted on as it changes (a setting sent as it is chosen, a view's
// option): what it holds is no work of the despatcher's to ask about.
void ActsAtOnce(QWidget *field);
// Whether the despatcher changed anything in the dialog since he first touched it.
bool Changed(const QWidget *dialog);
// What the form held was saved and the form stays open: what it holds now is
// no work of the despatcher's until he changes it again.
void Saved(QWidget *dialog);
// What these fields of the form held was saved (an entry added from its
// boxes, which the form then emptied, and the list it went into): what they
// hold now is no work of his until he changes them again; what he typed
// elsewhere in the form stays his.
void Saved(QWidget *dialog, std::initializer_list<const QWidget *> fields);
// The question Escape asks of a changed form.
QString CloseQuestion();

// The rule for every dialog of the program; installed once.
void Install();
void Remove();

}
