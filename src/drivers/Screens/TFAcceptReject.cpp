/*
 * Runs the modal window in which a driver's request is answered. RunAcceptReject builds it, waits
 * in exec and reads the outcome from its public flags. Both buttons, and Escape as the reject
 * button, go through answer, which sends a marker followed by the reply text. The flags are set
 * and the window closed only after answer returns true, so a failed send leaves the reply there to
 * be sent again.
 */
#include "drivers/Screens/TFAcceptReject.h"

#include "board/FormEscape.h"
#include "board/WindowPlacement.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TQuery.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One function key with its caption in the left panel and the text it puts in the reply. The
// constructor and keyPressEvent both walk the same table, so a new entry gets its label and its
// key together. Both strings are read as Latin-1.
struct AcceptRejectQuick {
    int key;
    const char *label;
    const char *text;
};
constexpr AcceptRejectQuick kAcceptRejectQuick[] = {
    {Qt::Key_F1, "F1: Thanks, have a good evening", "Thanks, have a good evening"},
    {Qt::Key_F2, "F2: Can't do it sorry ...", "Can't do it sorry ... "},
    {Qt::Key_F3, "F3: Head To ...", "Head to ... "},
    {Qt::Key_F4, "F4: Continue to ...", "Continue to ... "},
};

bool RunAcceptReject(int drno, QPoint at, const QString &request, bool *answered = nullptr)
{
    TFAcceptReject form(drno, request);
    form.adjustSize();
    PlaceWholeAt(&form, at);
    form.exec();
    // exec gives the same result for a rejection and for a window closed by its frame, so the flag
    // is what tells them apart.
    if (answered)
        *answered = form.answered;
    return form.accepted;
}

}

TFAcceptReject::TFAcceptReject(int drno, const QString &request, QWidget *parent)
    : QDialog(parent, Qt::Tool), currentDriver(drno)
{
    MessageWindowLook(this, QStringLiteral("Request From Driver"), QStringLiteral("TFAcceptReject"));

    QWidget *left = MessageParticularsPanel(this);
    auto *grid = new QGridLayout(left);
    // Padded with zeros to four digits: driver 57 shows as 0057.
    DriverNumber = AddParticular(grid, QStringLiteral("Driver Number :"), QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0')));
    DriverName = AddParticular(grid, QStringLiteral("Driver Name :"), GetDriverName(drno));
    QStringList labels;
    for (const AcceptRejectQuick &q : kAcceptRejectQuick)
        labels << QString::fromLatin1(q.label);
    AddQuickLabels(grid, labels);
    grid->setRowStretch(grid->rowCount(), 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Driver Request :")));
    Request = new QPlainTextEdit(request, this);
    Request->setReadOnly(true);
    Request->setMaximumHeight(60);
    right->addWidget(Request);
    right->addWidget(new QLabel(QStringLiteral("Message To Driver \r\n(Control-Enter to force a new line)")));
    Reply = new DriverMessageEdit(240, this);
    right->addWidget(Reply, 1);
    auto *buttons = new QHBoxLayout;
    AcceptButton = new QPushButton(QStringLiteral("&Accept"), this);
    // Accept and Reject each answer the driver: Enter in the reply is neither.
    platform::NameNoFinishingButton(this);
    RejectButton = new QPushButton(QStringLiteral("&Reject"), this);
    buttons->addStretch(1);
    for (QPushButton *b : {AcceptButton, RejectButton}) {
        // A QDialog lets Enter press an auto-default button, which here would send an answer.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);
    resize(620, 300);

    connect(AcceptButton, &QPushButton::clicked, this, [this] { AcceptClick(); });
    connect(RejectButton, &QPushButton::clicked, this, [this] { RejectClick(); });
    formescape::EscapeActs(this);
    Reply->setFocus();
}

void TFAcceptReject::keyPressEvent(QKeyEvent *event)
{
    for (const AcceptRejectQuick &q : kAcceptRejectQuick)
        if (event->key() == q.key) {
            // The key only fills in the reply; nothing goes until Accept or Reject, so the text
            // can still be edited.
            Reply->setText(QString::fromLatin1(q.text));
            Reply->setFocus();
            event->accept();
            return;
        }
    // Escape is the reject button: it answers the driver.
    if (event->key() == Qt::Key_Escape) {
        // Handled before QDialog sees it: its own Escape closes the dialog without a word to the
        // driver.
        event->accept();
        RejectClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Builds the description of the send, then sends it through m_unanswered while the pressed button
// waits. False means the caller must leave the flags and the window alone, and the window may no
// longer exist by then.
bool TFAcceptReject::answer(const QString &marker, QAbstractButton *pressed)
{
    // With no driver there is nobody to send to; true lets the window close as if answered.
    if (currentDriver == -1)
        return true;
    // The window can be gone when the wait ends. Driver and text are copied to locals first, so
    // the send doesn't depend on the window's fields.
    const QPointer<TFAcceptReject> self(this);
    const int drno = currentDriver;
    const QString text = Reply->text();
    UnansweredSend::Send words = MessageWords(drno, text, QStringLiteral("answer"));
    const bool accepting = marker == QLatin1String("!accept!");
    // Accepting with "OK" for a driver displayed as 57 reads: the answer accepting the log-off,
    // "OK", to driver 57. The three values go in by one arg call, so a "%1" typed in the reply
    // stays as typed. The trimming is for this wording; the message itself carries the reply as
    // written.
    words.inFull = QStringLiteral("the answer %1 the log-off, \"%2\", to driver %3")
                       .arg(accepting ? QStringLiteral("accepting") : QStringLiteral("refusing"), text.trimmed(),
                            GetDriverDisplayNumber(drno).trimmed());
    words.fields = {{QStringLiteral("Driver"), GetDriverDisplayNumber(drno).trimmed()},
                    {QStringLiteral("Request"), Request->toPlainText()},
                    {QStringLiteral("Answer"), accepting ? QStringLiteral("Accept") : QStringLiteral("Reject")},
                    {QStringLiteral("Reply"), text}};
    const CommandAnswer sent = m_unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, pressed, QStringLiteral("Sending…"), [&] { return SendDriverMessage(drno, marker + text); }); });
    // self is tested first, because m_unanswered is a member and goes with the window.
    if (!self || m_unanswered.stopped())
        return false;
    if (!sent.accepted)
        platform::Dialogs::error(SendFailureText(QStringLiteral("the answer to the driver"), sent));
    return sent.accepted;
}

void TFAcceptReject::AcceptClick()
{
    if (!answer(QStringLiteral("!accept!"), AcceptButton))
        return;
    // Set before accept ends exec, since RunAcceptReject reads both flags as soon as it returns.
    answered = true;
    accepted = true;
    accept();
}

void TFAcceptReject::RejectClick()
{
    if (!answer(QStringLiteral("!reject!"), RejectButton))
        return;
    // answered is what marks this as a real refusal; accepted alone is also false when the window
    // is just closed.
    answered = true;
    accepted = false;
    reject();
}

bool AcceptRejectDriverHandler(const TDriverQuery &message, QPoint at, const QString &request)
{
    return RunAcceptReject(message.drno, at, request);
}

bool AcceptRejectDriverQueryHandler(const query::TQuery &raised, QPoint at, const QString &request, bool *answered)
{
    const query::TQuery copy = raised;
    return RunAcceptReject(copy.dno, at, request, answered);
}
