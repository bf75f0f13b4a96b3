#pragma once

#include <QString>

// Puts a message in front of the user in their mail program; they check it
// and send it. Blank texts are left out (a blank recipient address gives a
// message without recipients). The result is the mail client's code, 0 when
// handed over; any other code shows "Error Sending Mail: ...", and so does a
// mail program that refuses the message once it has started.
int SendMAPI(const QString &subject, const QString &body, const QString &senderName,
             const QString &senderAddress, const QString &recipientName,
             const QString &recipientAddress, const QString &attachment);

// The text of a mail client result code.
QString MAPIResultStr(int code);
