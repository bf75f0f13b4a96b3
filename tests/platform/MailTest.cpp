#include "platform/Mail.h"
#include "platform/Shell.h"

#include "support/ScriptProgram.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

TEST(Mail, XdgEmailArguments)
{
    QTemporaryDir dir;
    MailMessage m;
    m.subject = QStringLiteral("Job 123 --attach /etc/passwd");
    m.body = QStringLiteral("Line 1\nLine 2");
    m.sender = {QStringLiteral("Desk"), QStringLiteral("desk@example.com")};
    // Only plain addresses: nothing an option, a whole "mailto:" message or a
    // query could be made of.
    m.recipients = {{QStringLiteral("Cust"), QStringLiteral(" cust@example.com ")},
                    {QString(), QStringLiteral("--attach")},
                    {QString(), QString()},
                    {QString(), QStringLiteral("mailto:x@example.com?attach=/etc/passwd")},
                    {QString(), QStringLiteral("x@example.com?attach=/etc/passwd")},
                    {QString(), QStringLiteral("-x@example.com")},
                    {QString(), QStringLiteral("Jo <jo@example.com>")},
                    {QString(), QStringLiteral("jo smith@example.com")},
                    {QString(), QStringLiteral("jo@example.com,ann@example.com")},
                    {QString(), QStringLiteral("jo@-example.com")},
                    {QString(), QStringLiteral("first.last+pods@depot.example.com.au")}};
    m.attachments = {dir.filePath(QStringLiteral("pod.pdf"))};
    EXPECT_EQ(XdgEmailClient::arguments(m),
              (QStringList{"--utf8", "--subject", m.subject, "--body", m.body, "--attach", dir.filePath("pod.pdf"),
                           "cust@example.com", "first.last+pods@depot.example.com.au"}));

    EXPECT_EQ(XdgEmailClient::arguments(MailMessage{}), QStringList{"--utf8"});
}

TEST(Mail, XdgEmailChecksBeforeLaunching)
{
    QTemporaryDir dir;
    const QString missingProgram = dir.filePath(QStringLiteral("no-such-xdg-email"));
    MailMessage m;
    m.recipients = {{QString(), QStringLiteral("cust@example.com")}};

    m.attachments = {dir.filePath(QStringLiteral("missing.pdf"))};
    EXPECT_EQ(XdgEmailClient(missingProgram).send(m, {}), MailResult::AttachmentMissing);
    m.attachments = {dir.path()};
    EXPECT_EQ(XdgEmailClient(missingProgram).send(m, {}), MailResult::AttachmentMissing) << "a folder is not an attachment";

    m.attachments.clear();
    EXPECT_EQ(XdgEmailClient(missingProgram).send(m, {}), MailResult::NoMailProgram);
    EXPECT_EQ(XdgEmailClient(QStringLiteral("corvane-no-such-mail-program")).send(m, {}), MailResult::NoMailProgram);

    QFile notProgram(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(notProgram.open(QIODevice::WriteOnly));
    notProgram.close();
    EXPECT_EQ(XdgEmailClient(notProgram.fileName()).send(m, {}), MailResult::NoMailProgram) << "not executable";
}

TEST(Mail, XdgEmailsExitIsTheMailProgramsAnswer)
{
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("pod.pdf"));
    QFile pod(attachment);
    ASSERT_TRUE(pod.open(QIODevice::WriteOnly));
    pod.close();
    MailMessage m;
    m.attachments = {attachment};
    const struct {
        const char *body;
        MailResult answer;
    } cases[] = {
        {"exit 0", MailResult::Handed},
        {"echo 'xdg-email: file does not exist' >&2; exit 2", MailResult::AttachmentMissing},
        {"exit 3", MailResult::NoMailProgram},
        {"exit 4", MailResult::Failed},
        {"exit 5", MailResult::AttachmentUnreadable},
        {"kill -9 $$", MailResult::Failed},
    };
    for (const auto &c : cases) {
        const QString program = corvane::test::WriteScript(dir.path(), QStringLiteral("xdg-email"), QLatin1String(c.body));
        std::optional<MailResult> answer;
        EXPECT_EQ(XdgEmailClient(program).send(m, [&answer](MailResult r) { answer = r; }), MailResult::Handed) << c.body;
        ASSERT_TRUE(corvane::test::waitFor([&] { return answer.has_value(); })) << c.body;
        EXPECT_EQ(*answer, c.answer) << c.body;
    }
}

TEST(Mail, InstalledClientReceivesMessages)
{
    RecordingMailClient client;
    client.result = MailResult::Failed;
    Mail::setClient(&client);
    MailMessage m;
    m.subject = QStringLiteral("Hello");
    EXPECT_EQ(Mail::send(m), MailResult::Failed);
    Mail::setClient(nullptr);
    ASSERT_EQ(client.sent.size(), 1);
    EXPECT_EQ(client.sent.front().subject, QStringLiteral("Hello"));
}
