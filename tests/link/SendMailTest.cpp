/*
 * Checks how SendMAPI turns its seven strings into a platform::MailMessage, and how the mail
 * client's outcome comes back as a return code, an error dialog or both. The fixture installs a
 * recording client, so a test either reads the message from client.sent or sets the outcome
 * beforehand. client.result decides what SendMAPI returns, while client.answer is a refusal that
 * comes once 0 is already settled. The last test checks the texts for the codes alone and sends
 * nothing.
 */
#include "link/SendMail.h"
#include "platform/Mail.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

namespace {
// platform::Mail is given a pointer to this fixture's own member, so TearDown has to take it back
// before the fixture is destroyed.
struct SendMail : ::testing::Test {
    void SetUp() override { platform::Mail::setClient(&client); }
    void TearDown() override { platform::Mail::setClient(nullptr); }
    platform::RecordingMailClient client;
};
}

TEST_F(SendMail, HandsTheMessageToTheMailProgram)
{
    // The strings are subject, body, sender name and address, recipient name and address, and
    // attachment path. Both names are left empty here.
    EXPECT_EQ(SendMAPI(QStringLiteral("Job 123"), QStringLiteral("Delivered"), QString(), QStringLiteral("desk@example.com"),
                       QString(), QStringLiteral("cust@example.com"), QStringLiteral("/tmp/pod.pdf")),
              0);
    ASSERT_EQ(client.sent.size(), 1);
    const platform::MailMessage &m = client.sent.front();
    EXPECT_EQ(m.subject, QStringLiteral("Job 123"));
    EXPECT_EQ(m.body, QStringLiteral("Delivered"));
    EXPECT_EQ(m.sender.name, QStringLiteral("desk@example.com")) << "an empty name takes the address";
    ASSERT_EQ(m.recipients.size(), 1);
    EXPECT_EQ(m.recipients.front().address, QStringLiteral("cust@example.com"));
    EXPECT_EQ(m.attachments, QStringList{QStringLiteral("/tmp/pod.pdf")});
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

TEST_F(SendMail, LeavesOutBlankParts)
{
    // Blanks count as empty: the subject of two spaces arrives empty and the path of one space
    // adds no attachment. A name is no use without its address, so "Desk" is dropped from the
    // sender and "Customer" makes no recipient. The message still goes and the call still returns
    // 0.
    EXPECT_EQ(SendMAPI(QStringLiteral("  "), QString(), QStringLiteral("Desk"), QStringLiteral(" "),
                       QStringLiteral("Customer"), QString(), QStringLiteral(" ")),
              0);
    ASSERT_EQ(client.sent.size(), 1);
    const platform::MailMessage &m = client.sent.front();
    EXPECT_TRUE(m.subject.isEmpty());
    EXPECT_TRUE(m.sender.address.isEmpty());
    EXPECT_TRUE(m.sender.name.isEmpty());
    EXPECT_TRUE(m.recipients.isEmpty());
    EXPECT_TRUE(m.attachments.isEmpty());
}

TEST_F(SendMail, ReportsFailuresWithTheClientsText)
{
    // Each box is "Error Sending Mail: " and the text for the code, with a full stop added to the
    // one the text already has, hence the two dots at the end.
    const struct { platform::MailResult result; int code; const char *box; } cases[] = {
        {platform::MailResult::NoMailProgram, -1, "Error Sending Mail: MAPISendMail failed with an unknown error code.."},
        {platform::MailResult::AttachmentMissing, 11, "Error Sending Mail: The specified attachment was not found; no message was sent.."},
        {platform::MailResult::AttachmentUnreadable, 12, "Error Sending Mail: The specified attachment could not be opened; no message was sent.."},
        {platform::MailResult::Failed, 2, "Error Sending Mail: One or more unspecified errors occurred; no message was sent.."},
    };
    for (const auto &c : cases) {
        corvane::test::dialogs().clear();
        client.result = c.result;
        EXPECT_EQ(SendMAPI(QStringLiteral("s"), QString(), QString(), QString(), QString(), QStringLiteral("a@b.c"), QString()), c.code);
        ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u);
        EXPECT_EQ(corvane::test::dialogs().shown().front().kind, platform::DialogKind::Error);
        EXPECT_EQ(corvane::test::dialogs().shown().front().text, QString::fromLatin1(c.box));
    }
}

TEST_F(SendMail, AMailProgramThatRefusesOnceStartedIsReported)
{
    // Here the 0 says only that the message was handed over. The refusal can no longer change the
    // code, so the dialog is the one place it shows.
    client.answer = platform::MailResult::AttachmentUnreadable;
    EXPECT_EQ(SendMAPI(QStringLiteral("s"), QString(), QString(), QString(), QString(), QStringLiteral("a@b.c"),
                       QStringLiteral("/tmp/pod.pdf")),
              0) << "handed over";
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{"Error Sending Mail: The specified attachment could not be opened; no message was sent.."});
}

TEST_F(SendMail, ResultTexts)
{
    EXPECT_EQ(MAPIResultStr(0), QStringLiteral("MAPISendMail successfully sent the message."));
    EXPECT_EQ(MAPIResultStr(21), QStringLiteral("A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not set. No message was sent."));
    // The unknown codes lie on both sides of the known ones and between them: 4 falls between 2
    // and 11, which have texts, so a range check would not be enough.
    for (int unknown : {-1, 4, 99})
        EXPECT_EQ(MAPIResultStr(unknown), QStringLiteral("MAPISendMail failed with an unknown error code.")) << unknown;
}
