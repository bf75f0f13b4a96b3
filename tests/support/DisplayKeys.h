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

// The top-level X window the X server sends the keys to (its input focus,
// where the window manager put it); 0 when there is none or it cannot be
// read.
inline WId XInputFocus()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("getwindowfocus")});
    if (!xdotool.waitForFinished())
        return 0;
    bool read = false;
    const WId focus = xdotool.readAllStandardOutput().trimmed().toULongLong(&read);
    return read ? focus : 0;
}

// The window of the console that holds the keyboard, once the window system
// (and its manager) has given it one; null when none had it within the
// bound, the keys then lost. Under a window manager Qt's word is not
// enough: Qt keeps a window as its focus window for a while after the X
// server has taken the keyboard from it, in case it comes straight back, so
// the X server's own focus must be on that window too, as the despatcher
// sees its title lit before he types.
inline QWindow *WindowWithTheKeyboard()
{
    const auto holds = [](QWindow *window) {
        return window && window->isExposed() && (!UnderAWindowManager() || XInputFocus() == window->winId());
    };
    QWindow *window = nullptr;
    waitFor([&] { return holds(window = QGuiApplication::focusWindow()); });
    return holds(window) ? window : nullptr;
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
    QWindow *window = WindowWithTheKeyboard();
    if (!window) {
        ADD_FAILURE() << "no window has the keyboard: " << keys.toStdString() << " is lost";
        return;
    }
    if (!UnderAWindowManager()) {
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
