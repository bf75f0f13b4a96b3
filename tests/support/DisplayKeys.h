#pragma once

// Keys typed as the despatcher's keyboard types them. In the run under a
// window manager (tests/scripts/with_window_manager.sh) they go through the
// X server's own test keyboard, so they land where the server and its window
// manager have put the keyboard, and are lost when that is no window of the
// console. Headless, they go to the window Qt says holds the keyboard.

#include "support/TestMain.h"
#include "support/TypedKeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStringList>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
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

// Counts the key releases the X server sent the console, as they come from
// it: a release the console then lets go no further is counted too.
class ReleasesSent : public QAbstractNativeEventFilter {
public:
    ReleasesSent() { qApp->installNativeEventFilter(this); }
    ~ReleasesSent() override { qApp->removeNativeEventFilter(this); }
    int count = 0;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        // An X event's first byte is its type; 3 a key's release.
        constexpr unsigned char keyRelease = 3;
        if (type == "xcb_generic_event_t" && (*static_cast<const unsigned char *>(message) & 0x7f) == keyRelease)
            ++count;
        return false;
    }
};

// Runs xdotool with args and waits until it has ended and came() holds; a
// failure of the test, saying what, when it did not.
inline void RunXdotool(const QStringList &args, const std::function<bool()> &came, const QString &what)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForStarted()) {
        ADD_FAILURE() << "xdotool did not start: " << xdotool.errorString().toStdString();
        return;
    }
    const bool arrived = waitFor([&] { return xdotool.state() == QProcess::NotRunning && came(); });
    if (xdotool.state() != QProcess::NotRunning) {
        xdotool.kill();
        xdotool.waitForFinished();
    }
    EXPECT_TRUE(arrived) << what.toStdString() << " never reached the console";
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

// Presses a key (TypeKeys' notation of one key: "<Enter>", "<F5>") and
// holds it, once a window of the console has the keyboard; waits until the
// console has had the press. It lands where the keyboard is.
inline void PressOnTheKeyboard(const QString &key)
{
    QWindow *window = WindowWithTheKeyboard();
    if (!window) {
        ADD_FAILURE() << "no window has the keyboard: " << key.toStdString() << " is lost";
        return;
    }
    if (!UnderAWindowManager()) {
        QTest::keyPress(window, NamedKey(key.mid(1, key.size() - 2)));
        turnsPass();
        return;
    }
    displaykeys::KeysReceived received;
    displaykeys::RunXdotool({QStringLiteral("keydown"), displaykeys::KeyNames(key).value(0)},
                            [&] { return received.count >= 1; }, QStringLiteral("the press of ") + key);
    turnsPass();
}

// Lets go of the key held, once a window of the console has the keyboard:
// the release lands where the keyboard is then, whether or not the console
// lets it go further.
inline void ReleaseOnTheKeyboard(const QString &key)
{
    QWindow *window = WindowWithTheKeyboard();
    if (!window) {
        ADD_FAILURE() << "no window has the keyboard: the release of " << key.toStdString() << " is lost";
        return;
    }
    if (!UnderAWindowManager()) {
        QTest::keyRelease(window, NamedKey(key.mid(1, key.size() - 2)));
        turnsPass();
        return;
    }
    displaykeys::ReleasesSent released;
    displaykeys::RunXdotool({QStringLiteral("keyup"), displaykeys::KeyNames(key).value(0)},
                            [&] { return released.count >= 1; }, QStringLiteral("the release of ") + key);
    turnsPass();
}

}
