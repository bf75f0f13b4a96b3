#pragma once

// The real connection-lost window under a test, watched as a despatcher who
// leaves it up would: the scripted responder is set aside so that the
// window itself comes up (modal, in its own event loop), whenUp runs once
// when it is first drawn (a process's first drawing reads the machine's
// fonts, which a busy machine may take long over), its countdown line is
// noted, any other modal box is closed and noted (none should come up), and
// after giveUpMs from then the window is closed so that a test never waits
// its countdown out.

#include "support/TestMain.h"

#include "link/TFConnectionClosed.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class LostWindowWatch {
public:
    explicit LostWindowWatch(std::function<void()> whenUp, int giveUpMs = 10000)
        : m_whenUp(std::move(whenUp)), m_giveUpMs(giveUpMs)
    {
        platform::Dialogs::setResponder(nullptr);
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    ~LostWindowWatch() { platform::Dialogs::setResponder(&corvane::test::dialogs()); }
    LostWindowWatch(const LostWindowWatch &) = delete;
    LostWindowWatch &operator=(const LostWindowWatch &) = delete;

    bool seen() const { return m_up.isValid(); }
    // How long it had been up when last seen.
    qint64 upMs() const { return m_upFor; }
    bool gaveUp() const { return m_gaveUp; }
    QString countdown() const { return m_countdown; }
    // The title of another modal box that came up, if any.
    QString other() const { return m_other; }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        auto *window = qobject_cast<TFConnectionClosed *>(modal);
        if (modal && !window) {
            m_other = modal->windowTitle();
            modal->close();
            return;
        }
        if (!window)
            return;
        if (!m_up.isValid()) {
            window->repaint();
            m_up.start();
            if (m_whenUp)
                m_whenUp();
        }
        m_upFor = m_up.elapsed();
        m_countdown = window->countdownLine();
        if (m_upFor > m_giveUpMs) {
            m_gaveUp = true;
            window->done(QDialog::Rejected);
        }
    }

    std::function<void()> m_whenUp;
    int m_giveUpMs;
    QTimer m_timer;
    QElapsedTimer m_up;
    qint64 m_upFor = 0;
    bool m_gaveUp = false;
    QString m_countdown, m_other;
};
