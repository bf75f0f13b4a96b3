#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// A box that refused what it holds, in words (a time no clock has, a figure
// past its field), stops every way of finishing its form (OK, Enter, the
// button's Alt+letter, a key of the form) for as long as it holds that text:
// the form never saves a value it has just refused. Held by the box itself,
// so every form has the rule without asking.
#include <optional>

namespace platform {

// What a box holds as the hand typed it (a line, spin, list or text box);
// none for what holds no typed text.
std::optional<QString> TypedText(const QWidget *box);

// box refuses its text now, for words.
void HoldRefusal(QWidget *box, const QString &words);
// The first box of window that still holds the text it refused; nullptr
// when none does.
QWidget *RefusingBox(const QWidget *window);
// When a box of button's window still holds what it refused: its words said
// again, the box given the keyboard with its text chosen to be typed over,
// and true (the press is not to go on).
bool RefusalStopsPress(const QAbstractButton *button);

}
