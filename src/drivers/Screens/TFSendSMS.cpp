/*
 * Sends one SMS to a phone number, optionally tied to a job or a driver. SendAnSMS checks that SMS
 * is configured, builds the dialog, calls FormShow to load the saved reply address and the job's
 * numbers, and then runs it. SendClick validates, asks about length where needed, saves the reply
 * address and sends through m_unanswered; the dialog is accepted only after an accepted answer.
 */
#include "drivers/Screens/TFSendSMS.h"

#include "drivers/MessageToDriverRules.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "drivers/SmsRequests.h"
#include "link/FieldRules.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One name for both reading and writing the saved reply address, so the next window finds what the
// last one stored.
const QString kSmsReplyValue = QStringLiteral("SMSReply");

// The texts the console builds break lines with CR (the SMS format's &#13;).
QString SmsEditorText(QString text)
{
    // Pairs have to be replaced before single CRs. In the other order "a\r\nb" would become
    // "a\n\nb", a blank line too many.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}

TFSendSMS::TFSendSMS(int driver_, const QString &phone, const QString &message, const QString &description, int book_,
                     int bday_, QWidget *parent)
    : QDialog(parent), book(book_), bday(bday_), driver(driver_)
{
    setWindowTitle(QStringLiteral("Send SMS"));
    auto *layout = new QVBoxLayout(this);
    Description = new QLabel(description, this);
    QFont bold = Description->font();
    bold.setBold(true);
    Description->setFont(bold);
    layout->addWidget(Description);

    auto *form = new QFormLayout;
    auto *phoneRow = new QHBoxLayout;
    Phone = new QLineEdit(phone, this);
    Numbers = new QComboBox(this);
    Numbers->setMinimumWidth(200);
    phoneRow->addWidget(Phone, 1);
    phoneRow->addWidget(Numbers, 1);
    form->addRow(QStringLiteral("SMS Phone Number "), phoneRow);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Message"), this));
    Message = new QPlainTextEdit(SmsEditorText(message), this);
    layout->addWidget(Message, 1);
    Count = new QLabel(this);
    layout->addWidget(Count);

    ReplyLabel = new QLabel(QStringLiteral("SMS Reply To E-Mail Address"), this);
    ReplyTo = new QLineEdit(this);
    layout->addWidget(ReplyLabel);
    layout->addWidget(ReplyTo);

    auto *buttons = new QHBoxLayout;
    SendButton = new QPushButton(QStringLiteral("Send SMS"), this);
    // Not a caption the buttons' rule knows.
    platform::NameFinishingButton(SendButton);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Keeps these buttons from becoming the dialog's default, so that Enter in the phone box does
    // not press one of them.
    SendButton->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(SendButton);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    resize(460, 380);

    // Enter in the phone box moves on to the message (the job's numbers are
    // a choice beside it, taken before it); the SMS goes from its button.
    setTabOrder(Numbers, Phone);
    setTabOrder(Phone, Message);
    setTabOrder(Message, ReplyTo);
    setTabOrder(ReplyTo, SendButton);
    setTabOrder(SendButton, Cancel);

    // Connected after the box was given its text, so the starting text sets off no update; the
    // call at the end of the constructor shows the first count.
    connect(Message, &QPlainTextEdit::textChanged, this, [this] { updateCount(); });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // list leaves the phone number passed in untouched. The item's data is the bare number, while
    // its visible text also carries the description.
    connect(Numbers, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            Phone->setText(Numbers->itemData(i).toString());
    });
    connect(SendButton, &QPushButton::clicked, this, [this] { SendClick(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateCount();
}

void TFSendSMS::updateCount()
{
    Count->setText(QStringLiteral("%1 Characters").arg(messagetodriver::SmsLength(Message->toPlainText())));
}

// To be called once between construction and exec. It can return false for two reasons: the window
// was destroyed during the fetch, or the fetch failed. A job with an empty list of numbers still
// counts as success.
bool TFSendSMS::FormShow()
{
    const platform::Registry reg = DespatchUserKey();
    // With nothing saved yet the box just stays empty.
    if (reg.valueExists(kSmsReplyValue))
        ReplyTo->setText(reg.readString(kSmsReplyValue));
    // A driver answers by driver message, so the address box is hidden and its label is reused to
    // say so.
    if (driver > 0) {
        ReplyTo->hide();
        ReplyLabel->setText(QStringLiteral("Reply will come in as driver message"));
    }
    // A job is identified by both values together; with either at zero or below nothing is
    // fetched.
    if (book > 0 && bday > 0) {
        const QPointer<TFSendSMS> self(this);
        const std::optional<std::vector<SmsNumber>> numbers = FetchSmsNumbers(book, bday);
        if (!self)
            return false;
        if (!numbers)
            return false;
        for (const SmsNumber &n : *numbers)
            Numbers->addItem(n.desc + QLatin1Char(' ') + n.number, n.number);
        // Adding the first item to an empty combo box selects it. Clearing the selection lets the
        // placeholder show and keeps a number from looking chosen when Phone holds another.
        Numbers->setCurrentIndex(-1);
        Numbers->setPlaceholderText(QStringLiteral("Numbers of the job"));
    }
    if (Numbers->count() == 0)
        Numbers->hide();
    // The cursor starts at the first thing still to be filled in: the number if none was given,
    // otherwise the message.
    if (Phone->text().isEmpty())
        Phone->setFocus();
    else
        Message->setFocus();
    return true;
}

// The checks run from phone to text to length, each ending the method with the window still open,
// and nothing is stored or sent until they have passed.
void TFSendSMS::SendClick()
{
    // Nothing goes to a text that is no phone, nor a message of no words.
    if (RefuseIn(Phone, PhoneProblem(QStringLiteral("SMS Phone Number"), Phone->text())) || RefuseBlankMessage(Message))
        return;
    const QString text = Message->toPlainText();
    // An empty question means the length needs no confirmation. Answering no returns to the editor
    // with the text unchanged.
    const QString question = messagetodriver::SmsLengthQuestion(text);
    if (!question.isEmpty() && !platform::Dialogs::question(question))
        return;
    // Stored before the send, so the address is remembered even if the SMS then fails.
    platform::Registry reg = DespatchUserKey();
    reg.writeString(kSmsReplyValue, ReplyTo->text());
    SmsToSend sms;
    sms.phone = Phone->text();
    sms.text = text;
    sms.replyTo = ReplyTo->text();
    sms.driver = driver;
    sms.book = book;
    sms.bday = bday;
    const QPointer<TFSendSMS> self(this);
    // The trimmed number serves the wording only: " 0123 " gives " to 0123", while sms.phone goes
    // out as typed.
    const QString phone = sms.phone.trimmed();
    const QString to = phone.isEmpty() ? QString() : QStringLiteral(" to ") + phone;
    // In the full form simplified() turns line breaks and runs of spaces into single spaces, so a
    // text of several lines reads as one sentence. The Message field keeps the text as it is sent.
    UnansweredSend::Send words{.fields = {{QStringLiteral("Description"), Description->text()},
                                          {QStringLiteral("SMS Phone Number"), sms.phone},
                                          {QStringLiteral("Message"), text}},
                               .what = QStringLiteral("the SMS") + to,
                               .happened = QStringLiteral("gone through"),
                               .verb = QStringLiteral("Send"),
                               .inFull = QStringLiteral("the SMS \"%1\"").arg(text.simplified()) + to};
    // Listed only when the reply address box is in use; for a driver it is hidden, and naming its
    // value would puzzle the user.
    if (sms.driver <= 0)
        words.fields.push_back({QStringLiteral("SMS Reply To E-Mail Address"), sms.replyTo});
    const CommandAnswer sent = m_unanswered.send(words, [&] {
        return platform::WaitForAnswer(this, SendButton, QStringLiteral("Sending…"), [&sms] { return SendSms(sms); });
    });
    // self comes first because m_unanswered belongs to the window and cannot be read once that is
    // gone.
    if (!self || m_unanswered.stopped())
        return;
    if (!sent.accepted) {
        platform::Dialogs::error(SendFailureText(QStringLiteral("the SMS"), sent));
        return;
    }
    accept();
}

// Refuses before any window is built when SMS is not configured, so false means either that
// refusal or a window closed without a send.
bool SendAnSMS(int driver, const QString &phone, const QString &message, const QString &description, int book, int bday)
{
    if (!__global_smsconfigured) {
        platform::Dialogs::error(QStringLiteral("Sending of SMS's from despatch requires an account to be set up for "
                                                "SMSing\r\rPlease contact your manager to setup an account with Brelvin Systems"));
        return false;
    }
    TFSendSMS form(driver, phone, message, description, book, bday);
    // The result is not needed: if the job's numbers could not be fetched, the window still opens
    // and a number can be typed.
    form.FormShow();
    return form.exec() == QDialog::Accepted;
}
