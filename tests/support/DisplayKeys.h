#pragma once

// Keys typed as the despatcher's keyboard types them. In the run under a
// window manager (tests/scripts/with_window_manager.sh) they go through the
// X server's own test keyboard, so they land where the server and its window
// manager have put the keyboard, and are lost when that is no window of the
// console. Headless, they go to the window Qt says holds the keyboard.

#include "support/TestMain.h"
#include "support/TypedKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStringList>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

// Whether this run has a window manager on a display of its own.
inline bool UnderAWindowManager()
{
    return !qEnvironmentVariableIsEmpty("CORVANE_TEST_WINDOW_MANAGER");
}

// The window of the console that holds the keyboard, once the window system
// (and its manager) has given it one; null when none had it within the
// bound, the keys then lost.
inline QWindow *WindowWithTheKeyboard()
{
    QWindow *window = nullptr;
    waitFor([&] { return (window = QGuiApplication::focusWindow()) != nullptr && window->isExposed(); });
    return window && window->isExposed() ? window : nullptr;
}

namespace displaykeys {

// The X keyboard's name of each key of TypeKeys' notation ("<Left>12").
inline QStringList KeyNames(const QString &keys)
{
    static const QHash<QString, QString> named{
        {"Enter", "Return"}, {"Back", "BackSpace"}, {"Esc", "Escape"}, {"PgUp", "Prior"}, {"PgDn", "Next"},
    };
    QStringList names;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] != QLatin1Char('<')) {
            const QChar c = keys[i];
            names << (c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
            continue;
        }
        const qsizetype end = keys.indexOf(QLatin1Char('>'), i);
        const QString name = keys.mid(i + 1, end - i - 1);
        i = end;
        names << (name.startsWith(QLatin1String("Ctrl+")) ? QStringLiteral("ctrl+") + name.back().toLower()
                                                           : named.value(name, name));
    }
    return names;
}

// Counts the keys the window system gave a window of the console.
class KeysReceived : public QObject {
public:
    KeysReceived() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // At the window, before the window hands it to its control.
        if (event->type() == QEvent::KeyPress && event->spontaneous() && watched->isWindowType())
            ++count;
        return false;
    }
};

}

// Types keys (TypeKeys' notation) on the keyboard and waits until the
// console has had every one of them; a failure of the test when they did
// not all come to a window of the console, or none held the keyboard.
inline void TypeOnTheKeyboard(const QString &keys)
{
    if (!UnderAWindowManager()) {
        QWindow *window = WindowWithTheKeyboard();
        if (!window) {
            ADD_FAILURE() << "no window has the keyboard: " << keys.toStdString() << " is lost";
            return;
        }
        TypeKeys(window, keys);
        turnsPass();
        return;
    }
    const QStringList names = displaykeys::KeyNames(keys);
    displaykeys::KeysReceived received;
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                         QStringLiteral("30")} + names);
    if (!xdotool.waitForStarted()) {
        ADD_FAILURE() << "xdotool did not start: " << xdotool.errorString().toStdString();
        return;
    }
    const bool came =
        waitFor([&] { return xdotool.state() == QProcess::NotRunning && received.count >= int(names.size()); });
    if (xdotool.state() != QProcess::NotRunning) {
        xdotool.kill();
        xdotool.waitForFinished();
    }
    EXPECT_TRUE(came) << keys.toStdString() << ": " << received.count << " of " << names.size()
                      << " keys reached the console; the rest went to no window of it";
    turnsPass();
}

}
