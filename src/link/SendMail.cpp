/*
 * Builds a mail message from plain strings, hands it to the platform's mail layer and returns a
 * MAPI-style number. Platform results are first turned into such numbers, from which the error box
 * gets its words. A failure can be shown from two places: at once from the result of the send, or
 * from the callback when the answer comes later.
 */
#include "link/SendMail.h"

#include "platform/Dialogs.h"
#include "platform/Mail.h"

namespace {

bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// An empty name falls back to the address; a name of blanks only is kept as given.
platform::MailAddress address(const QString &name, const QString &address)
{
    return {name.isEmpty() ? address : name, address};
}

void ShowMailError(int code)
{
    platform::Dialogs::error(QStringLiteral("Error Sending Mail: ") + MAPIResultStr(code) + QLatin1Char('.'));
}

int resultCode(platform::MailResult result)
{
    switch (result) {
    case platform::MailResult::Handed: return 0;
    // MAPIResultStr has no case for -1, so the box shows its unknown error text.
    case platform::MailResult::NoMailProgram: return -1;
    case platform::MailResult::AttachmentMissing: return 11;
    case platform::MailResult::AttachmentUnreadable: return 12;
    case platform::MailResult::Failed: return 2;
    }
    // Reached only by a value outside the named results. Without a default in the switch, a
    // compiler can warn when a new result has no case.
    return 2;
}

}

int SendMAPI(const QString &subject, const QString &body, const QString &senderName,
             const QString &senderAddress, const QString &recipientName,
             const QString &recipientAddress, const QString &attachment)
{
    platform::MailMessage message;
    // Only the test trims; a field that is not blank is passed on with its outer blanks.
    if (!blank(subject))
        message.subject = subject;
    if (!blank(body))
        message.body = body;
    // The address decides: a sender name without an address is dropped, and so is a recipient's.
    if (!blank(senderAddress))
        message.sender = address(senderName, senderAddress);
    if (!blank(recipientAddress))
        message.recipients.append(address(recipientName, recipientAddress));
    if (!blank(attachment))
        message.attachments.append(attachment);

    // The mail program may refuse the message after it has started.
    const int code = resultCode(platform::Mail::send(message, [](platform::MailResult answer) {
        // The lambda captures nothing, so it may run after SendMAPI has returned. A failure
        // reported here reaches the user through the box, not the caller through the code.
        if (const int late = resultCode(answer))
            ShowMailError(late);
    }));
    if (code != 0)
        ShowMailError(code);
    return code;
}

QString MAPIResultStr(int code)
{
    switch (code) {
    case 0: return QStringLiteral("MAPISendMail successfully sent the message.");
    case 1: return QStringLiteral("The user canceled the process; no message was sent.");
    case 2: return QStringLiteral("One or more unspecified errors occurred; no message was sent.");
    case 3: return QStringLiteral("There was no default logon, and the user failed to log on successfully when the logon dialog box was displayed. No message was sent.");
    case 5: return QStringLiteral("There was insufficient memory to proceed. No message was sent.");
    case 9: return QStringLiteral("There were too many file attachments; no message was sent.");
    case 10: return QStringLiteral("There were too many recipients; no message was sent.");
    case 11: return QStringLiteral("The specified attachment was not found; no message was sent.");
    case 12: return QStringLiteral("The specified attachment could not be opened; no message was sent.");
    case 14: return QStringLiteral("A recipient did not appear in the address list; no message was sent.");
    case 15: return QStringLiteral("The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC. No message was sent.");
    case 18: return QStringLiteral("The text in the message was too large to sent; the message was not sent.");
    case 21: return QStringLiteral("A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not set. No message was sent.");
    default: return QStringLiteral("MAPISendMail failed with an unknown error code.");
    }
}
