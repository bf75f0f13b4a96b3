#pragma once

class QColor;
class QEvent;
class QObject;
class QWidget;

// A box that takes no typing shows it, never leaves the keyboard in another
// box, and lets what it shows be read off, in every window of the program.
//
// A box (a line edit, a spin, date or time box, a text box) is closed when
// it is disabled or read-only, whoever closed it: a form as it opens, or a
// rule of the form as the despatcher works in it. Whatever colour a form
// paints it (a price's warning, a fixed price's salmon, a time out of
// order), the style draws a closed box on the face of the window, its text
// greyed where it is disabled, as the window system draws such a box; an
// open box keeps the colour it was painted. Tab goes on past a closed box.
// A click on one takes the keyboard from the box that had it (whose exit
// runs, as it does on a click anywhere else): a disabled box leaves it with
// none; a read-only box keeps it, as Qt's read-only line edit does, so that
// its text is chosen with the mouse and copied with Ctrl+C or its menu,
// while what the hand types lands in no box. The form's tab order and tab
// stops stand, for when the box opens again.
//
// A label that shows a value the despatcher may want (one its form made
// selectable with the mouse) is read off the same way: a click gives it the
// keyboard, for Ctrl+C and its Copy menu. A double-click on a closed box or
// on such a label chooses the whole value under it (platform/WholeValue.h).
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
// on a closed box takes the keyboard from the box in its window that has it,
// and a read-only box or a value label takes it.
void ClosedBoxPressed(QObject *receiver, const QEvent *event);

// Asked by the console's application once a double-click has been handled
// where it went: on a closed box or a value label, the word it chose is
// widened to the whole value.
void ClosedBoxDoubleClicked(QObject *receiver);

}
