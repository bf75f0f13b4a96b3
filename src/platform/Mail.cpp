#include "platform/Mail.h"

#include "platform/Shell.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {
namespace {

// xdg-email's exit status as the mail program's answer.
MailResult XdgEmailAnswer(int exitCode)
{
    switch (exitCode) {
    case 0: return MailResult::Handed;
    case 2: return MailResult::AttachmentMissing;
    case 3: return MailResult::NoMailProgram;
    case 5: return MailResult::AttachmentUnreadable;
    default: return MailResult::Failed;
    }
}

// name@host and nothing else: the name of the characters an address carries
// unquoted, not starting like an option; the host of dotted labels. No
// scheme, no query, no blanks.
bool IsPlainAddress(const QString &address)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=^_`{|}~.][A-Za-z0-9!#$%&'*+/=^_`{|}~.-]*@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    return plain.match(address).hasMatch();
}

}

XdgEmailClient::XdgEmailClient(QString program) : m_program(std::move(program)) {}

QStringList XdgEmailClient::arguments(const MailMessage &message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    for (const QString &file : message.attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    // Addresses come last as plain arguments. Anything but a plain address
    // is left out: one that looks like an option would be taken as one, and
    // a "mailto:" address as a whole message, attachments and all.
    for (const MailAddress &to : message.recipients) {
        const QString address = to.address.trimmed();
        if (IsPlainAddress(address))
            args << address;
    }
    return args;
}

MailResult XdgEmailClient::send(const MailMessage &message, const MailDone &done)
{
    for (const QString &file : message.attachments) {
        const QFileInfo info(file);
        if (!info.isFile())
            return MailResult::AttachmentMissing;
        if (!info.isReadable())
            return MailResult::AttachmentUnreadable;
    }
    const QString program = QFileInfo(m_program).isAbsolute() ? m_program : QStandardPaths::findExecutable(m_program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return MailResult::NoMailProgram;
    Shell::runHelper(program, arguments(message), [done](int exitCode) {
        if (done)
            done(XdgEmailAnswer(exitCode));
    });
    return MailResult::Handed;
}

MailResult RecordingMailClient::send(const MailMessage &message, const MailDone &done)
{
    sent.append(message);
    if (result == MailResult::Handed && done)
        done(answer);
    return result;
}

namespace Mail {
namespace {
MailClient *g_client = nullptr;
}

void setClient(MailClient *client) { g_client = client; }

MailResult send(const MailMessage &message, const MailDone &done)
{
    if (g_client)
        return g_client->send(message, done);
    XdgEmailClient xdg;
    return xdg.send(message, done);
}

}
}
