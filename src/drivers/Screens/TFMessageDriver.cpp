/*
 * Writes one text to one driver and tells the caller whether the message being answered should be
 * deleted. SendMessageToDriver runs the dialog and reads deleteAnswered once it has closed.
 * SendClick checks the driver and the text, sends through m_unanswered, and only after an accepted
 * answer informs the despatch window and closes; DeleteClick closes at once with nothing sent.
 */
#include "drivers/Screens/TFMessageDriver.h"

#include "board/TFZELDespatch.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/MessageToDriverRules.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFMessageDriver::TFMessageDriver(int drno, const QString &answered, QWidget *parent) : QDialog(parent), currentDriver(drno)
{
    MessageWindowLook(this, QStringLiteral("Message Driver"), QStringLiteral("TFMessageDriver"));

    QWidget *left = MessageParticularsPanel(this);
    auto *grid = new QGridLayout(left);
    grid->addWidget(MessageHeading(QStringLiteral("Send Message To Driver")), 0, 0, 1, 2);
    DriverNumber = AddParticular(grid, QStringLiteral("Driver Number :"), GetDriverDisplayNumber(drno));
    DriverName = AddParticular(grid, QStringLiteral("Driver Name :"), GetDriverName(drno));
    quickLabels = AddQuickLabels(grid, messagetodriver::QuickLabels(PrefGeneralMsg));
    grid->setRowStretch(grid->rowCount(), 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Original Driver Message")));
    Original = new QPlainTextEdit(answered.trimmed(), this);
    Original->setReadOnly(true);
    Original->setMaximumHeight(70);
    right->addWidget(Original);
    Message = new DriverMessageEdit(240, this);
    // The helper's result is unpacked by position, so this order of buttons has to match the one
    // it returns.
    std::tie(Send, SendDel, Delete, Cancel) = AddMessageWriting(right, Message, 1, QStringLiteral("S&end && Del"));
    // Without an answered message there is nothing to delete.
    Delete->setVisible(!answered.isEmpty());

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);
    resize(720, 420);

    connect(Send, &QPushButton::clicked, this, [this] { SendClick(false); });
    connect(SendDel, &QPushButton::clicked, this, [this] { SendClick(true); });
    connect(Delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Message->setFocus();
}

void TFMessageDriver::keyPressEvent(QKeyEvent *event)
{
    if (!TakeQuickMessage(event, quickLabels, Message))
        QDialog::keyPressEvent(event);
}

// With thenDelete the sent text is followed by deletion of the answered message, which is left to
// the caller through deleteAnswered.
void TFMessageDriver::SendClick(bool thenDelete)
{
    // With no driver the buttons just close the window: "Send && Del" accepts, so the caller still
    // deletes the message, and plain "Send" rejects.
    if (currentDriver == -1) {
        deleteAnswered = thenDelete;
        thenDelete ? accept() : reject();
        return;
    }
    // Looked up at the click and not when the window opened, so a driver who has logged off in
    // between is refused. A driver no longer found is treated the same way.
    const TdriverDetails *d = GetDriverDetails(currentDriver);
    if (!d || d->drloggedon == dsLoggedOff) {
        platform::Dialogs::error(QStringLiteral("Driver not currently logged on"));
        return;
    }
    if (RefuseBlankMessage(Message))
        return;
    // The number and text are copied and the window is guarded before the wait, because the dialog
    // could be destroyed while it lasts.
    const QPointer<TFMessageDriver> self(this);
    const int drno = currentDriver;
    const QString text = Message->text();
    const UnansweredSend::Send words = MessageWords(drno, text);
    const CommandAnswer sent = m_unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, thenDelete ? SendDel : Send, QStringLiteral("Sending…"), [&] { return SendDriverMessage(drno, text); }); });
    if (!self || m_unanswered.stopped())
        return;
    if (!sent.accepted) {
        platform::Dialogs::error(SendFailureText(QStringLiteral("the message to the driver"), sent));
        return;
    }
    // Only a text the server took clears what the driver is waiting on.
    if (FZELDespatch)
        FZELDespatch->SendMessageToDriver(this, drno);
    // Tested a second time, since the call above was handed this window and the members below may
    // be written only while it exists.
    if (!self)
        return;
    deleteAnswered = thenDelete;
    accept();
}

void TFMessageDriver::DeleteClick()
{
    deleteAnswered = true;
    accept();
}

bool SendMessageToDriver(int drno, const QString &answered)
{
    TFMessageDriver form(drno, answered);
    // Centred by hand: a form of 720 by 420 is moved 360 left and 210 up from the main window's
    // centre. Without a main window the placing is left to Qt.
    if (FZELDespatch)
        form.move(FZELDespatch->geometry().center() - QPoint(form.width() / 2, form.height() / 2));
    form.exec();
    // Both parts are needed. A plain send is accepted with deleteAnswered false and gives false,
    // and so does a cancelled window.
    return form.deleteAnswered && form.result() == QDialog::Accepted;
}
