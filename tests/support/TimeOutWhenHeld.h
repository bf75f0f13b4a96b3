#pragma once

// A request the development site holds back times out as soon as it is held,
// as a stopped server's does once its time has passed: the console's wait
// for it ends on the hold, never on a clock a busy machine may not keep,
// while every other request (the window's loads and read-backs, before and
// after) keeps its full time. For as long as the object lives.

#include "devserver/DevServer.h"
#include "devserver/DevicePeer.h"
#include "link/TFZELP.h"
#include "platform/HttpPost.h"

#include <QList>
#include <QObject>

class TimeOutWhenHeld {
public:
    explicit TimeOutWhenHeld(devserver::DevServer &server)
    {
        m_heard << QObject::connect(&server, &devserver::DevServer::requestHeld, &server,
                                    [this] {
            ++m_held;
            TFZELP::timeOutWaiting();
        });
    }
    // The device service's posts too.
    TimeOutWhenHeld(devserver::DevServer &server, devserver::DevicePeer &peer) : TimeOutWhenHeld(server)
    {
        m_heard << QObject::connect(&peer, &devserver::DevicePeer::postHeld, &peer,
                                    [this] {
            ++m_held;
            platform::HttpPost::timeOutWaiting();
        });
    }
    ~TimeOutWhenHeld()
    {
        for (const QMetaObject::Connection &c : std::as_const(m_heard))
            QObject::disconnect(c);
    }
    TimeOutWhenHeld(const TimeOutWhenHeld &) = delete;
    TimeOutWhenHeld &operator=(const TimeOutWhenHeld &) = delete;

    // How many requests were held and timed out so far.
    int held() const { return m_held; }

private:
    QList<QMetaObject::Connection> m_heard;
    int m_held = 0;
};
