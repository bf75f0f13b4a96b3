#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A message handed to the user's mail program, which shows it for the user
// to check and send. Tests install their own client so nothing is launched.
namespace platform {

struct MailAddress {
    QString name;
    QString address;
};

struct MailMessage {
    QString subject;
    QString body;
    MailAddress sender;             // mail programs send from the user's own account
    QList<MailAddress> recipients;  // all "to"
    QStringList attachments;        // file paths
};

enum class MailResult {
    Handed,               // the mail program has the message
    NoMailProgram,        // nothing to hand it to
    AttachmentMissing,
    AttachmentUnreadable,
    Failed,
};

// The mail program's answer for a message handed to it: Handed once it has
// taken the message, or why it failed.
using MailDone = std::function<void(MailResult)>;

class MailClient {
public:
    virtual ~MailClient() = default;
    // What can be told at once; a message Handed on has its answer come
    // later through done.
    virtual MailResult send(const MailMessage &message, const MailDone &done) = 0;
};

// Hands the message to xdg-email, which opens the desktop's mail program;
// its exit status is the answer.
class XdgEmailClient : public MailClient {
public:
    explicit XdgEmailClient(QString program = QStringLiteral("xdg-email"));
    MailResult send(const MailMessage &message, const MailDone &done) override;

    // The command line for a message, without the program.
    static QStringList arguments(const MailMessage &message);

private:
    QString m_program;
};

// Records every message and answers with fixed results: result at once and,
// for a message handed on, answer through done at once too.
class RecordingMailClient : public MailClient {
public:
    MailResult send(const MailMessage &message, const MailDone &done) override;

    MailResult result = MailResult::Handed;
    MailResult answer = MailResult::Handed;
    QList<MailMessage> sent;
};

namespace Mail {

MailResult send(const MailMessage &message, const MailDone &done = {});
// Not owned; nullptr goes back to xdg-email.
void setClient(MailClient *client);

}
}
