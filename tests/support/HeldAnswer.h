#pragma once

// A development server that answers late: one request is held back, as a
// stopped server holds it, while the console waits for its answer. What the
// test does meanwhile runs inside that wait, as a despatcher's second press
// would; then the server takes the request up and answers.

#include "devserver/DevServer.h"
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
        : m_server(server), m_meanwhile(std::move(meanwhile))
    {
        server.holdRequests(module, element, command);
        m_connection = QObject::connect(&server, &devserver::DevServer::requestHeld, &server,
                                        [this](const QString &, const QString &, const QString &command) {
            m_command = command;
            QTimer::singleShot(0, &m_server, [this] {
                ++m_held;
                if (m_meanwhile)
                    m_meanwhile();
                m_server.releaseHeld();
            });
        });
    }
    ~HeldAnswer() { QObject::disconnect(m_connection); }
    HeldAnswer(const HeldAnswer &) = delete;
    HeldAnswer &operator=(const HeldAnswer &) = delete;

    // How many requests were held: 1 once the one awaited came.
    int held() const { return m_held; }
    // The command of the request held.
    QString command() const { return m_command; }

private:
    devserver::DevServer &m_server;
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
