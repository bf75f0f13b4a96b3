#pragma once

class QEvent;
class QWidget;

// A press of Return or Enter.
bool IsEnterPress(const QEvent *event);
// In the windows filled in field by field, Return or Enter moves the focus on
// to the next field, as Tab does. True when the event was that press, which
// is then spent.
bool EnterMovesFocus(QWidget *window, const QEvent *event);
