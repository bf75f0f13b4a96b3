#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

namespace corvane::test {

// A hand on the mouse, its presses going in where the window system's do:
// at the window, which finds the widget under the pointer (a button that
// has just come there, say) and makes a double click of two quick presses
// in one place. The hand keeps its own clock, so that "quick" is what it
// says and never how busy the machine is.
class Hand {
public:
    // over: a widget of the window the hand works in.
    explicit Hand(QWidget *over) : m_window(over->window()->windowHandle())
    {
        // After anything QTest sent, so that no press pairs with one of its.
        m_time = QTest::lastMouseTimestamp + qint64(10) * QTest::mouseDoubleClickInterval;
    }

    void press(QWidget *on, QPoint at) { send(on, at, QEvent::MouseButtonPress); }
    void release(QWidget *on, QPoint at) { send(on, at, QEvent::MouseButtonRelease); }
    // Down and up again, the events of the turn handled after each.
    void click(QWidget *on, QPoint at)
    {
        press(on, at);
        release(on, at);
    }
    void doubleClick(QWidget *on, QPoint at)
    {
        click(on, at);
        click(on, at);
    }
    // Time passing before the next press.
    void wait(int ms) { m_time += ms; }

private:
    void send(QWidget *on, QPoint at, QEvent::Type type)
    {
        // Whatever QTest sent meanwhile came before.
        if (QTest::lastMouseTimestamp > m_time + QTest::mouseDoubleClickInterval)
            m_time = QTest::lastMouseTimestamp;
        m_time += 20;
        // QTest's next press never pairs with this one.
        QTest::lastMouseTimestamp = int(m_time + QTest::mouseDoubleClickInterval);
        const QPointF global = on->mapToGlobal(QPointF(at));
        const QPointF local = m_window->mapFromGlobal(global);
        const bool down = type == QEvent::MouseButtonPress;
        qt_handleMouseEvent(m_window, local, global, down ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                            Qt::NoModifier, int(m_time));
        QCoreApplication::processEvents();
    }

    QWindow *m_window;
    qint64 m_time;
};

}
