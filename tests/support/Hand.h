#pragma once

#include "support/SteadyClockOn.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <utility>

namespace corvane::test {

// A hand on the mouse, its presses going in where the window system's do:
// at the window, which finds the widget under the pointer (a button that
// has just come there, say) and makes a double click of two quick presses
// in one place. The hand keeps its own clock, so that "quick" is what it
// says and never how busy the machine is: the console's steady clock moves
// with it.
class Hand {
public:
    // over: a widget of the window the hand works in.
    explicit Hand(QWidget *over) : m_window(over->window()->windowHandle())
    {
        // After anything QTest sent, so that no press pairs with one of its.
        m_time = QTest::lastMouseTimestamp + qint64(10) * QTest::mouseDoubleClickInterval;
    }

    void press(QWidget *on, QPoint at) { send(on, at, QEvent::MouseButtonPress); }
    // The pointer moving with the left button held down.
    void moveHeld(QWidget *on, QPoint at) { send(on, at, QEvent::MouseMove); }
    void release(QWidget *on, QPoint at) { send(on, at, QEvent::MouseButtonRelease); }
    // Down and up again, the events of the turn handled after each.
    void click(QWidget *on, QPoint at)
    {
        press(on, at);
        release(on, at);
    }
    // Down at from, across to to with the button held, and up there: a
    // drag that chooses the text it passes over.
    void drag(QWidget *on, QPoint from, QPoint to)
    {
        press(on, from);
        moveHeld(on, (from + to) / 2);
        moveHeld(on, to);
        release(on, to);
    }
    void doubleClick(QWidget *on, QPoint at)
    {
        click(on, at);
        click(on, at);
    }
    // The right button down and up again: what Qt makes a menu's call of.
    void rightClick(QWidget *on, QPoint at)
    {
        send(on, at, QEvent::MouseButtonPress, Qt::RightButton);
        send(on, at, QEvent::MouseButtonRelease, Qt::RightButton);
    }
    // A drag the window system carries over the hand's window, as it does
    // into a window of ours while a drag is under way: it comes in (at the
    // first move, and as the hand goes on to another window, leaving the
    // one it was over), moves with the pointer and drops. Each goes to the
    // window, which finds the widget under the pointer that takes drops.
    // drop() says whether the drop was taken.
    void dragOver(QWidget *on, QPoint at, const QMimeData *data)
    {
        const QPointF local = m_window->mapFromGlobal(on->mapToGlobal(QPointF(at)));
        if (m_dragging && m_dragIn != m_window) {
            QDragLeaveEvent leave;
            if (m_dragIn)
                QCoreApplication::sendEvent(m_dragIn, &leave);
            m_dragging = false;
        }
        if (!std::exchange(m_dragging, true)) {
            m_dragIn = m_window;
            QDragEnterEvent enter(local.toPoint(), kDragActions, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_window, &enter);
        }
        QDragMoveEvent move(local.toPoint(), kDragActions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &move);
        m_moveTaken = move.isAccepted();
        QCoreApplication::processEvents();
    }
    // Let go where the last move was taken, the drop goes in; elsewhere the
    // drag leaves, as the window system has it.
    bool drop(QWidget *on, QPoint at, const QMimeData *data)
    {
        dragOver(on, at, data);
        m_dragging = false;
        if (!m_moveTaken) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(m_window, &leave);
            QCoreApplication::processEvents();
            return false;
        }
        QDropEvent drop(m_window->mapFromGlobal(on->mapToGlobal(QPointF(at))), kDragActions, data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    // The hand goes on to another window, its clock running on: what was
    // under the pointer has closed, say.
    void moveOver(QWidget *other) { m_window = other->window()->windowHandle(); }
    // Time passing before the next press, for the console too.
    void wait(int ms)
    {
        m_time += ms;
        MoveSteadyClockOn(ms);
    }
    // The window closed from its frame (the title bar's close, Alt+F4), as
    // the window system asks it: the window's own close runs and, taken, the
    // window goes.
    void closeFrame()
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(m_window, &close);
    }

private:
    void send(QWidget *on, QPoint at, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
    {
        // Whatever QTest sent meanwhile came before.
        if (QTest::lastMouseTimestamp > m_time + QTest::mouseDoubleClickInterval)
            m_time = QTest::lastMouseTimestamp;
        m_time += 20;
        // QTest's next press never pairs with this one.
        QTest::lastMouseTimestamp = int(m_time + QTest::mouseDoubleClickInterval);
        const QPointF global = on->mapToGlobal(QPointF(at));
        const QPointF local = m_window->mapFromGlobal(global);
        const bool down = type != QEvent::MouseButtonRelease;
        qt_handleMouseEvent(m_window, local, global, down ? Qt::MouseButtons(button) : Qt::NoButton,
                            type == QEvent::MouseMove ? Qt::NoButton : button, type, Qt::NoModifier, int(m_time));
        QCoreApplication::processEvents();
    }

    static constexpr Qt::DropActions kDragActions = Qt::MoveAction | Qt::CopyAction;

    QWindow *m_window;
    qint64 m_time;
    bool m_dragging = false;
    bool m_moveTaken = false;   // the last move was taken where it came
    QPointer<QWindow> m_dragIn; // the window the drag is over
};

}
