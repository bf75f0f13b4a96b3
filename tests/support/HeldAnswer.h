#pragma once

// A development server (or the device service) that answers late: one
// request is held back, as a stopped server holds it, while the console
// waits for its answer. What the test does meanwhile runs inside that wait;
// what it posts from there (a second press) runs before the server takes the
// request up and answers, so a press the wait let through sends within the
// held answer and shows as a second request, never as a hang.

#include "devserver/DevServer.h"
#include "devserver/DevicePeer.h"
#include "platform/AnswerWait.h"

#include <QAbstractButton>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

class HeldAnswer {
public:
    // An empty command holds any command of the element.
    HeldAnswer(devserver::DevServer &server, const QString &module, const QString &element, const QString &command,
               std::function<void()> meanwhile)
        : m_context(&server), m_release([&server] { server.releaseHeld(); }), m_meanwhile(std::move(meanwhile))
    {
        server.holdRequests(module, element, command);
        m_connection = QObject::connect(&server, &devserver::DevServer::requestHeld, &server,
                                        [this](const QString &, const QString &, const QString &command) {
            held(command);
        });
    }
    // A post to the device service whose path ends in pathEnd.
    HeldAnswer(devserver::DevicePeer &peer, const QString &pathEnd, std::function<void()> meanwhile)
        : m_context(&peer), m_release([&peer] { peer.releaseHeld(); }), m_meanwhile(std::move(meanwhile))
    {
        peer.holdPosts(pathEnd);
        m_connection = QObject::connect(&peer, &devserver::DevicePeer::postHeld, &peer,
                                        [this](const QString &path) { held(path); });
    }
    ~HeldAnswer() { QObject::disconnect(m_connection); }
    HeldAnswer(const HeldAnswer &) = delete;
    HeldAnswer &operator=(const HeldAnswer &) = delete;

    // How many requests were held: 1 once the one awaited came.
    int held() const { return m_held; }
    // The command (the path, for the device service) of the request held.
    QString command() const { return m_command; }

private:
    void held(const QString &command)
    {
        m_command = command;
        QTimer::singleShot(0, m_context, [this] {
            ++m_held;
            if (m_meanwhile)
                m_meanwhile();
            // After whatever meanwhile posted.
            QTimer::singleShot(0, m_context, m_release);
        });
    }

    QObject *m_context;
    std::function<void()> m_release;
    std::function<void()> m_meanwhile;
    QMetaObject::Connection m_connection;
    int m_held = 0;
    QString m_command;
};

// How a window looks while it waits for an answer.
struct WaitingLook {
    bool waiting = false;       // it takes no input
    QString pressedText;        // what the button pressed says
    bool buttonsOff = false;    // every button of the window is off
    bool busyPointer = false;

    static WaitingLook of(const QWidget *window, const QAbstractButton *pressed)
    {
        WaitingLook look;
        look.waiting = platform::AnswerWait::waiting(window);
        look.pressedText = pressed ? pressed->text() : QString();
        look.buttonsOff = true;
        for (const QAbstractButton *b : window->window()->findChildren<QAbstractButton *>())
            look.buttonsOff = look.buttonsOff && !b->isEnabled();
        look.busyPointer = window->window()->cursor().shape() == Qt::BusyCursor;
        return look;
    }
};
