#include "platform/QuitSignals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// The handler only notes the signal and writes a byte here; the event loop
// does the rest.
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_quitRequested = 0;

extern "C" void OnQuitSignal(int)
{
    const int saved = errno;
    g_quitRequested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
    errno = saved;
}

// A dialog that ignores its cancel, or work that holds the end, is tried
// again this often, this many times.
constexpr int kRetryMs = 100;
constexpr int kRetries = 50;

int g_holds = 0; // QuitHolds alive

class Ending : public QObject {
public:
    Ending(std::function<QWidget *()> mainWindow, QObject *parent)
        : QObject(parent), m_mainWindow(std::move(mainWindow)), m_notifier(g_wake[0], QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Ending::signalled);
    }

private:
    void signalled()
    {
        char bytes[16];
        while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
        }
        // A second signal: no more waiting. One after the end was asked asks
        // again, as a loop started since (the main loop after the login) has
        // not heard of it.
        if (m_ending) {
            finish();
            return;
        }
        m_ending = true;
        m_retries = 0;
        step();
    }

    // One modal dialog at a time: each ends only once the code that opened
    // it has its answer, and that code may open another.
    void step()
    {
        if (m_finished)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && m_retries < kRetries) {
            ++m_retries;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            QTimer::singleShot(modal == m_lastModal ? kRetryMs : 0, this, &Ending::step);
            m_lastModal = modal;
            return;
        }
        if (g_holds > 0 && m_retries < kRetries) {
            ++m_retries;
            QTimer::singleShot(kRetryMs, this, &Ending::step);
            return;
        }
        finish();
    }

    void finish()
    {
        m_finished = true;
        QWidget *window = m_mainWindow ? m_mainWindow() : nullptr;
        if (window && window->isVisible())
            window->close();
        QCoreApplication::exit(0);
    }

    std::function<QWidget *()> m_mainWindow;
    QSocketNotifier m_notifier;
    QPointer<QWidget> m_lastModal;
    int m_retries = 0;
    bool m_ending = false;
    bool m_finished = false; // no more dialogs to wait for
};

}

QuitHold::QuitHold() { ++g_holds; }
QuitHold::~QuitHold() { --g_holds; }

bool QuitRequested()
{
    return g_quitRequested != 0;
}

void EndOnQuitSignals(std::function<QWidget *()> mainWindow)
{
    if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    static QPointer<Ending> ending;
    delete ending;
    ending = new Ending(std::move(mainWindow), qApp);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // One the console was started to ignore (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}
