/*
 * Sends text messages to the server and reads the numbers a job offers for them. Both senders pass
 * the text through SmsWireText and let ReadSendReply judge the reply. FetchSmsNumbers leaves the
 * reading to ReadSmsNumbers, which works on any document handed to it.
 */
#include "drivers/SmsRequests.h"

#include "drivers/MessageToDriverRules.h"
#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

CommandAnswer SendSms(const SmsToSend &sms)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "sms", QString(), -1);
    cmd.attribute("phone", sms.phone).attribute("text", messagetodriver::SmsWireText(sms.text));
    // A known driver takes precedence: replyTo goes out only when there is none.
    if (sms.driver > 0)
        cmd.number("driver", sms.driver);
    else
        cmd.text("replyTo", sms.replyTo);
    // The job is named by number and day together; with either missing, neither is sent.
    if (sms.book > 0 && sms.bday > 0)
        cmd.number("book", sms.book).number("bday", sms.bday);
    cmd.optr().flag("setcontacted", true).flag("addnote", true);
    const bool answered = cmd.send(DCConvention::Sent);
    return ReadSendReply(answered, cmd.replyRoot(), u"sms");
}

CommandAnswer SendDriverSms(const std::vector<DriverSms> &messages)
{
    // Nothing is sent for an empty list, and the answer is a default one.
    if (messages.empty())
        return {};
    DespatchCommand cmd(QStringLiteral("despatch"), "sms", QString(), -1);
    for (size_t i = 0; i < messages.size(); ++i) {
        // The command already starts with one sms element, so three messages add two more.
        if (i > 0)
            cmd.addElement("sms");
        const DriverSms &m = messages[i];
        cmd.attribute("phone", m.phone).attribute("text", messagetodriver::SmsWireText(m.text)).text("driver", m.driver).optr();
    }
    const bool answered = cmd.send(DCConvention::Sent);
    return ReadSendReply(answered, cmd.replyRoot(), u"sms");
}

std::optional<std::vector<SmsNumber>> FetchSmsNumbers(int book, int bday)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "job", QStringLiteral("smsnumbers"), -1);
    cmd.reads();
    cmd.number("book", book).number("bday", bday);
    if (!cmd.send(DCConvention::Sent))
        return std::nullopt;
    const pugi::xml_node root = cmd.replyRoot();
    // ReadSmsNumbers starts from the document's first child, so it needs the root's parent. An
    // empty root is passed on and gives an empty list.
    return ReadSmsNumbers(root ? root.parent() : root);
}

std::vector<SmsNumber> ReadSmsNumbers(const pugi::xml_node &document)
{
    std::vector<SmsNumber> out;
    pugi::xml_node n = document.first_child();
    // A declaration comes first when the reply kept one.
    if (n && n.next_sibling())
        n = n.next_sibling();
    // Steps from the root to its first child, and through a job element if there is one, so
    // numbers directly under the root and those inside a job are both found.
    if (n.first_child())
        n = n.first_child();
    if (XMLNameIs(n, u"job"))
        n = n.first_child();
    for (; n; n = n.next_sibling())
        if (n.type() == pugi::node_element && XMLNameIs(n, u"sms"))
            out.push_back({XMLGetNodeString(n, u"number"), XMLGetNodeString(n, u"desc")});
    return out;
}
