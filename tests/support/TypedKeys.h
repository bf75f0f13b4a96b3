#pragma once

#include <QHash>
#include <QString>
#include <QWindow>
#include <QtTest/QTest>

namespace corvane::test {

// Keys as a keyboard gives them, to the window that has them: plain
// characters, and names in angle brackets ("<Left>", "<Enter>", "<F2>").
// A key with Ctrl ("<Ctrl+F>") brings its control character, as a keyboard
// gives it, and is let go of after Ctrl, as a hand often does.
// The key of a name in angle brackets ("Enter" of "<Enter>").
inline Qt::Key NamedKey(const QString &name)
{
    static const QHash<QString, Qt::Key> named{
        {"F1", Qt::Key_F1},       {"F2", Qt::Key_F2},       {"F3", Qt::Key_F3},        {"F5", Qt::Key_F5},
        {"F7", Qt::Key_F7},       {"F8", Qt::Key_F8},       {"F11", Qt::Key_F11},      {"Enter", Qt::Key_Return},
        {"Back", Qt::Key_Backspace}, {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Down", Qt::Key_Down},
        {"Up", Qt::Key_Up},       {"Esc", Qt::Key_Escape},  {"Home", Qt::Key_Home},    {"End", Qt::Key_End},
        {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"Tab", Qt::Key_Tab},    {"Delete", Qt::Key_Delete},
    };
    return named.value(name);
}

inline void TypeKeys(QWindow *window, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] != QLatin1Char('<')) {
            QTest::keyClick(window, keys[i].toLatin1());
            continue;
        }
        const qsizetype end = keys.indexOf(QLatin1Char('>'), i);
        const QString name = keys.mid(i + 1, end - i - 1);
        i = end;
        if (name.startsWith(QLatin1String("Ctrl+"))) {
            const char letter = name.back().toLatin1();
            const auto key = Qt::Key(Qt::Key_A + (letter - 'A'));
            const QString control(QChar(letter - 'A' + 1));
            QTest::sendKeyEvent(QTest::Press, window, key, control, Qt::ControlModifier);
            QTest::sendKeyEvent(QTest::Release, window, key, QString(QChar(letter).toLower()), Qt::NoModifier);
        } else {
            QTest::keyClick(window, NamedKey(name));
        }
    }
}

}
