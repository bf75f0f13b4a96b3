/*
 * Tells the despatcher that the server connection is gone and settles whether the program ends or
 * stays open. A one-second timer drives tick until the count runs out, and the buttons or a
 * returning link can settle it earlier. Each way out stops the timer and then closes the dialog:
 * Accepted means the program is ending, Rejected means it carries on. ConnectionToServerClosed
 * turns that result into a bool, or puts the same choice to a scripted responder without building
 * the window.
 */
#include "link/TFConnectionClosed.h"

#include "link/LinkWatch.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the window and the scripted question, so both show the same wording.
const char *const kLost = "Connection to the ZEL Server has been lost. Despatch will no longer update automatically";
const char *const kStayConfirm = "By selecting this option you are confirming that despatch will no longer update!";

}

// Returns a reference to one shared function, so assigning to it changes how the program ends for
// later callers. The default queues the quit instead of running it inside the call, which lets
// endProgram close the dialog first. An empty function is skipped by the callers.
std::function<void()> &TFConnectionClosed::terminate()
{
    static std::function<void()> quit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    return quit;
}

TFConnectionClosed::TFConnectionClosed(int errorCode, QWidget *parent)
    : QDialog(parent)
    , m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Connection Closed"));
    platform::NameNoFinishingButton(this);
    // The despatcher check list stays on top of the console; this must not
    // lie under it, or nobody sees the countdown.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *message = new QLabel(QString::fromLatin1(kLost));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    m_error = new QLabel(QStringLiteral("Error code %1").arg(errorCode));
    m_countdown = new QLabel;
    auto *close = new QPushButton(QStringLiteral("Close Despatch"));
    auto *stay = new QPushButton(QStringLiteral("Stay Open"));
    connect(close, &QPushButton::clicked, this, &TFConnectionClosed::closeDespatch);
    connect(stay, &QPushButton::clicked, this, &TFConnectionClosed::stayOpen);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(stay);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(m_error);
    layout->addWidget(m_countdown);
    layout->addLayout(buttons);
    // Sized to its wrapped message, which would otherwise lose its last line.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFConnectionClosed::tick);
    connect(&LinkWatch::instance(), &LinkWatch::back, this, &TFConnectionClosed::linkBack);
}

void TFConnectionClosed::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    start();
}

// Resets everything, so a countdown begins at 60 even if an earlier one was under way. The
// countdown line stays empty until the first tick a second later.
void TFConnectionClosed::start()
{
    m_countdown->clear();
    seconds = 60;
    m_timer->start();
}

void TFConnectionClosed::tick()
{
    m_countdown->setText(QStringLiteral("Shuttting down despatch in %1 seconds").arg(seconds));
    // The test uses the value just shown, and the decrement follows. The first tick shows 60 and
    // leaves 59; the sixtieth shows 1, passes the test and ends the program, about 60 seconds
    // after the start.
    if (seconds-- <= 1)
        endProgram();
}

void TFConnectionClosed::closeDespatch()
{
    endProgram();
}

void TFConnectionClosed::endProgram()
{
    // Stopped first so that no further tick can come in and end the program a second time.
    m_timer->stop();
    if (terminate())
        terminate()();
    done(QDialog::Accepted);
}

void TFConnectionClosed::stayOpen()
{
    // The confirmation box waits for the user, and a running timer would go on counting down
    // behind it.
    m_timer->stop();
    platform::Dialogs::information(QString::fromLatin1(kStayConfirm));
    done(QDialog::Rejected);
}

// Gives the same result as staying open, but without the confirmation, since updates are working
// again.
void TFConnectionClosed::linkBack()
{
    m_timer->stop();
    done(QDialog::Rejected);
}

QString TFConnectionClosed::errorLine() const
{
    return m_error->text();
}

QString TFConnectionClosed::countdownLine() const
{
    return m_countdown->text();
}

bool TFConnectionClosed::counting() const
{
    return m_timer->isActive();
}

bool ConnectionToServerClosed(int errorCode)
{
    if (platform::DialogResponder *r = platform::Dialogs::responder()) {
        const QString text = QString::fromLatin1(kLost) + QLatin1Char('\r') + QStringLiteral("Error code %1").arg(errorCode);
        const bool close = r->answer({platform::DialogKind::Question, QStringLiteral("Connection Closed"), text,
                                     platform::DialogIcon::None, platform::DialogButtons::YesNo, platform::DialogAnswer::Yes})
            == platform::DialogAnswer::Yes;
        // Does what the two buttons do: yes ends the program and returns true, no shows the
        // confirmation and returns false.
        if (close) {
            if (TFConnectionClosed::terminate())
                TFConnectionClosed::terminate()();
            return true;
        }
        platform::Dialogs::information(QString::fromLatin1(kStayConfirm));
        return false;
    }
    // Should the window it belongs to go while it waits (the check list
    // closing), the dialog stands alone and its wait ends.
    TFConnectionClosed dialog(errorCode);
    return dialog.exec() == QDialog::Accepted;
}
