#include "platform/Mail.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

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
    // Addresses come last as plain arguments; one that looks like an option
    // would be taken as one, so it is left out.
    for (const MailAddress &to : message.recipients) {
        const QString address = to.address.trimmed();
        if (!address.isEmpty() && !address.startsWith(QLatin1Char('-')))
            args << address;
    }
    return args;
}

MailResult XdgEmailClient::send(const MailMessage &message)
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
    // Detached: some mail programs keep xdg-email waiting until they close.
    return QProcess::startDetached(program, arguments(message)) ? MailResult::Handed : MailResult::Failed;
}

MailResult RecordingMailClient::send(const MailMessage &message)
{
    sent.append(message);
    return result;
}

namespace Mail {
namespace {
MailClient *g_client = nullptr;
}

void setClient(MailClient *client) { g_client = client; }

MailResult send(const MailMessage &message)
{
    if (g_client)
        return g_client->send(message);
    XdgEmailClient xdg;
    return xdg.send(message);
}

}
}
