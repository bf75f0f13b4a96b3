#pragma once

class QColor;
class QEvent;
class QObject;
class QWidget;

// A box that takes no typing shows it, and never leaves the keyboard in
// another box, in every window of the program.
//
// A box (a line edit, a spin, date or time box) is closed when it is
// disabled or read-only, whoever closed it: a form as it opens, or a rule of
// the form as the despatcher works in it. Whatever colour a form paints it
// (a price's warning, a fixed price's salmon, a time out of order), the
// style draws a closed box on the face of the window, its text greyed where
// it is disabled, as the window system draws such a box; an open box keeps
// the colour it was painted. A closed box keeps no keyboard: Tab goes on past
// it, and a click on it takes the keyboard from the box that had it (whose
// exit runs, as it does on a click anywhere else) and leaves it with none,
// so that what the hand types next lands in no box he did not click. The
// form's tab order and tab stops stand, for when the box opens again.
namespace platform {

// Whether w is a box that takes no typing now. A box without a frame is a
// label, and a line edit within a spin or combo box is part of that box.
bool IsClosedBox(const QWidget *w);

// The colour a closed box is drawn on.
QColor ClosedBoxColour();

// Installs the rule: the style of every window, and the watch that keeps
// closed boxes off the keyboard. Installed once by the application object.
void InstallClosedBoxes();

// Asked by the console's application before it hands event on to receiver,
// so before the application gives the keyboard to what was pressed: a press
// on a closed box takes the keyboard from the box in its window that has it.
void ClosedBoxPressed(QObject *receiver, const QEvent *event);

}
