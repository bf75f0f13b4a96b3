/*
 * Builds the requests that message drivers or delete their messages, and turns the outcome into a
 * CommandAnswer. The two sending functions fill a DespatchCommand, send it and hand its reply root
 * to ReadSendReply, while the acknowledgement goes by the send's result alone. DriverMessagePart
 * stores a message as words plus request fields, and the sender set by RegisterDriverMessageSender
 * reads those fields back to repeat it. AcknowledgeWords composes text and sends nothing.
 */
#include "drivers/DriverMessageRequests.h"

#include "jobs/TDriverListHandler.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace {

const QString kMobileModule = QStringLiteral("brelvinmobile");

}

// Without an answer the reply is not looked at and the other fields keep their defaults. An answer
// that lacks the element counts as accepted, but is marked silent.
CommandAnswer ReadSendReply(bool answered, const pugi::xml_node &root, QAnyStringView element)
{
    CommandAnswer r;
    r.answered = answered;
    if (!answered)
        return r;
    // The element is looked for under the zel node, or under the root itself when there is none.
    const pugi::xml_node zel = XMLFindSelfOrSibling(root, u"zel");
    const pugi::xml_node e = XMLFindChild(zel ? zel : root, element);
    const QString status = XMLGetNodeString(e, u"STATUS");
    const bool error = XMLGetNodeString(e, u"command").compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0;
    // An empty STATUS is no refusal, and BOOKED counts as success just as SUCCESS does; a STATUS
    // of "FAILED" refuses.
    const bool refused = !status.isEmpty() && status.compare(QLatin1String("SUCCESS"), Qt::CaseInsensitive) != 0
                         && status.compare(QLatin1String("BOOKED"), Qt::CaseInsensitive) != 0;
    if (!error && !refused) {
        r.accepted = true;
        r.silent = !e;
        return r;
    }
    // The first of these that is not empty gives the reason. When all are empty, a STATUS of
    // "FAILED" becomes the reason itself.
    for (const char *name : {"ERROR", "REASON", "message"}) {
        r.reason = XMLGetNodeString(e, QLatin1StringView(name));
        if (!r.reason.isEmpty())
            break;
    }
    if (r.reason.isEmpty())
        r.reason = status.isEmpty() ? QStringLiteral("refused") : status;
    return r;
}

QString SendFailureText(const QString &what, const CommandAnswer &answer)
{
    // Both texts go in with one arg call, so a "%2" inside the first is not taken for a place
    // marker.
    return QStringLiteral("Failed to send %1 [%2]").arg(what, answer.reason);
}

namespace {

// Joins a stored part to its sender: DriverMessagePart and RegisterDriverMessageSender must use
// the same kind.
const char kDriverMessageKind[] = "driver-message";

}

unanswered::Part DriverMessagePart(int drno, const QString &text)
{
    // The words show the display number, but the request keeps drno, which SendDriverMessage
    // needs.
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
    // The wording trims the text, while the request fields keep it as given, so a repeat sends the
    // same text.
    return {QStringLiteral("the message to driver %1").arg(driver),
            QStringLiteral("the message \"%1\" to driver %2").arg(text.trimmed(), driver),
            unanswered::PartState::NotSent,
            QString(),
            QLatin1String(kDriverMessageKind),
            {{QStringLiteral("driver"), drno}, {QStringLiteral("text"), text}}};
}

void RegisterDriverMessageSender()
{
    unanswered::RegisterPartSender(QLatin1String(kDriverMessageKind), [](const unanswered::Part &part) {
        // The field names must match those DriverMessagePart writes; a name not found would read
        // as driver 0 or an empty text.
        return SendDriverMessage(part.request.value(QStringLiteral("driver")).toInt(),
                                 part.request.value(QStringLiteral("text")).toString());
    });
}

CommandAnswer SendDriverMessage(int drno, const QString &text)
{
    DespatchCommand cmd(kMobileModule, "sendmessage", QString(), -1);
    cmd.number("driver", drno).text("message", text).optr("username");
    const bool answered = cmd.send(DCConvention::Sent);
    return ReadSendReply(answered, cmd.replyRoot(), u"sendmessage");
}

CommandAnswer BroadcastDriverMessage(const QString &text, const QStringList &drivers)
{
    DespatchCommand cmd(kMobileModule, "broadcastmessage", QString(), -1);
    // The text and the drivers go in a second element of the same name.
    pugi::xml_node inner = cmd.element().append_child("broadcastmessage");
    XMLSetAttribute(inner, u"message", XMLGetString(text));
    XMLSetAttribute(inner, u"username", XMLGetString(__global_zelusername));
    // One child element per entry, in the order given and with repeats kept.
    for (const QString &drno : drivers)
        XMLSetAttribute(inner.append_child("driver"), u"drno", drno);
    const bool answered = cmd.send(DCConvention::Sent);
    return ReadSendReply(answered, cmd.replyRoot(), u"broadcastmessage");
}

CommandAnswer AcknowledgeDriverMessages(const std::vector<std::pair<int, int>> &keys)
{
    CommandAnswer a;
    // Nothing to delete counts as done, so the caller sees success without a request.
    if (keys.empty()) {
        a.answered = a.accepted = true;
        return a;
    }
    DespatchCommand cmd(QStringLiteral("despatch"), "drmsg", QString(), -1);
    // The command already holds the first drmsg element, so only later keys add one: three keys
    // make three elements.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            cmd.addElement("drmsg");
        cmd.number("id", keys[i].first).number("subid", keys[i].second);
    }
    a.answered = a.accepted = cmd.send(DCConvention::Sent);
    return a;
}

UnansweredSend::Send AcknowledgeWords(const std::vector<TDriverQuery> &messages, const QDateTime &now, bool usa)
{
    QStringList keys;
    QStringList drivers;
    unanswered::Fields fields;
    for (const TDriverQuery &m : messages) {
        keys << QStringLiteral("%1/%2").arg(m.id).arg(m.subid);
        const QString driver = drivermessages::CellText(m, drivermessages::ColDriver, now, usa).trimmed();
        // Names each driver once, in the order of first appearance.
        if (!driver.isEmpty() && !drivers.contains(driver))
            drivers << driver;
        const QString time = drivermessages::CellText(m, drivermessages::ColTime, now, usa);
        fields.push_back({time.isEmpty() ? QStringLiteral("Message") : QStringLiteral("Message at %1").arg(time),
                          drivermessages::CellText(m, drivermessages::ColMessage, now, usa).trimmed()});
    }
    // Drivers 12 and 15 give " from drivers 12, 15"; the phrase stays empty when no message names
    // a driver.
    const QString from = drivers.isEmpty()         ? QString()
                         : drivers.size() == 1 ? QStringLiteral(" from driver %1").arg(drivers.front())
                                               : QStringLiteral(" from drivers %1").arg(drivers.join(QStringLiteral(", ")));
    QString what;
    if (messages.size() == 1) {
        const QString time = drivermessages::CellText(messages.front(), drivermessages::ColTime, now, usa);
        what = QStringLiteral("the deletion of the message%1%2").arg(from, time.isEmpty() ? QString() : QStringLiteral(" at ") + time);
    } else {
        what = QStringLiteral("the deletion of the %1 messages%2").arg(messages.size()).arg(from);
    }
    // Put in front after the loop, because the drivers are known only once all messages are read.
    if (!drivers.isEmpty())
        fields.insert(fields.begin(), {drivers.size() == 1 ? QStringLiteral("Driver") : QStringLiteral("Drivers"),
                                       drivers.join(QStringLiteral(", "))});
    return {.fields = std::move(fields),
            .what = what,
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Delete")};
}
