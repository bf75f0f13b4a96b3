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
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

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

// What a kill would leave on file while the site holds a request: the
// entries (*.json) of folder, copied into a folder of the test's own at the
// hold itself, before the console can go on (a time-out ending its wait
// settles the entry of what it tells the despatcher of). Taken at the first
// request held while the object lives; the copies go with it.
class EntriesWhenHeld {
public:
    EntriesWhenHeld(devserver::DevServer &server, QString folder) : m_folder(std::move(folder))
    {
        m_connection = QObject::connect(&server, &devserver::DevServer::requestHeld, &server, [this] {
            if (m_taken)
                return;
            m_taken = true;
            for (const QString &f : QDir(m_folder).entryList({QStringLiteral("*.json")}, QDir::Files))
                if (QFile::copy(m_folder + QLatin1Char('/') + f, m_kept.filePath(f)))
                    m_copies << m_kept.filePath(f);
        });
    }
    ~EntriesWhenHeld() { QObject::disconnect(m_connection); }
    EntriesWhenHeld(const EntriesWhenHeld &) = delete;
    EntriesWhenHeld &operator=(const EntriesWhenHeld &) = delete;

    // The copies' paths; empty until a request is held.
    const QStringList &copies() const { return m_copies; }
    // What the copy found, for a failure to say.
    std::string found() const
    {
        if (!m_kept.isValid())
            return "no folder to copy into";
        if (!m_taken)
            return "no request was held";
        if (m_copies.isEmpty())
            return "at the hold, nothing was on file in " + m_folder.toStdString();
        return "at the hold, on file: " + m_copies.join(u',').toStdString();
    }

private:
    QString m_folder;
    QTemporaryDir m_kept;
    QMetaObject::Connection m_connection;
    bool m_taken = false;
    QStringList m_copies;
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
