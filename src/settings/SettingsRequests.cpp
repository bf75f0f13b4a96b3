/*
 * Carries the settings windows' requests to the server and turns each result into a value the
 * window can act on. The check list and diary requests go out as a DespatchCommand, and answerOf
 * folds the outcome into a CommandAnswer. The check list note goes through FZELP instead, and the
 * suburb lookup is an HTTP post whose body ParseLocateReply reads. Nothing is kept here between
 * calls.
 */
#include "settings/SettingsRequests.h"

#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"
#include "link/ProxySettings.h"
#include "platform/HttpPost.h"

#include <QUrl>

namespace {

constexpr int CalendarTimeout = 25;
constexpr int LocateTimeoutMs = 15000;

}

namespace {

// The reason a refusing reply gives, or why there is none.
QString RefusalReason(const DespatchCommand &cmd)
{
    if (!cmd.answered())
        return QStringLiteral("No reply from the server");
    // The first of these fields that holds text wins, so a reply with both an ERROR and a message
    // gives the ERROR.
    for (const char *name : {"REASON", "ERROR", "message"}) {
        const QString reason = cmd.replyText(QLatin1String(name));
        if (!reason.isEmpty())
            return reason;
    }
    return QStringLiteral("The server refused");
}

CommandAnswer answerOf(const DespatchCommand &cmd, bool taken)
{
    CommandAnswer a;
    a.answered = cmd.answered();
    a.accepted = taken;
    // A reason is looked for only when a reply came and did not count as taken. Callers test
    // answered before they rely on reason.
    if (a.answered && !taken)
        a.reason = RefusalReason(cmd);
    return a;
}

}

CommandAnswer SendCheckListConfirm(int book, int bday, int driver)
{
    DespatchCommand cmd(QStringLiteral("mask"));
    cmd.book(book).bday(bday).driver(driver).optr().attribute("mask", QStringLiteral("clear"))
        .attribute("mode", QStringLiteral("despatchchecklist"));
    return answerOf(cmd, cmd.send(DCConvention::RefusedOnly));
}

QString CheckListNoteText()
{
    return QStringLiteral("Despatcher %1 checked job off despatcher check list").arg(__global_zelusername);
}

CommandAnswer AddCheckListNote(int book, int bday)
{
    CommandAnswer a;
    // Without FZELP no note is added, and the answer goes back as it was constructed.
    if (!FZELP)
        return a;
    TFZELP::Note note;
    note.created = GetTimeNow();
    // The code is cut to 10 characters and the operator to 20; the note's text still holds the
    // user name in full.
    note.code = PrefDefaultNoteCode.left(10);
    note.optr = __global_zelusername.left(20);
    note.note = CheckListNoteText();
    a.accepted = FZELP->AddZELPNote(book, bday, &note, &a.answered);
    return a;
}

CommandAnswer SendDiaryEntry(const DiaryEntry &entry)
{
    // An entry without days sends nothing and counts as answered and accepted.
    if (entry.days.isEmpty()) {
        CommandAnswer nothing;
        nothing.answered = nothing.accepted = true;
        return nothing;
    }
    DespatchCommand cmd(QStringLiteral("calendar"), "add", QString(), CalendarTimeout);
    bool first = true;
    for (const calendarrules::DiaryDay &d : entry.days) {
        // The command is constructed with its first "add" element, so only the later days open
        // another: three days make two addElement calls.
        if (!first)
            cmd.addElement("add");
        first = false;
        cmd.number("subid", 0)
            .attribute("date", XMLGetStringZELDateYYYMMDD(d.date))
            .text("name", entry.name)
            .text("detail", entry.detail)
            .text("createdby", __global_zelusername)
            .attribute("anyonechange", entry.anyoneChange ? QStringLiteral("True") : QStringLiteral("False"))
            .number("group", entry.group);
        // The attribute is left out for a timed entry, not sent as False; start and finish go with
        // both kinds.
        if (d.allDay)
            cmd.attribute("allday", QStringLiteral("True"));
        cmd.dateTime("start", d.start).dateTime("finish", d.finish);
    }
    return answerOf(cmd, cmd.send(DCConvention::RefusedOnly));
}

QString SuburbLocateAddress()
{
    return BrelvinKey().readString(QStringLiteral("SuburbLocateUrl")).trimmed();
}

std::optional<QPair<QString, QString>> ParseLocateReply(const QByteArray &reply)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(reply.constData(), size_t(reply.size())) || !doc.document_element())
        return std::nullopt;
    std::optional<QPair<QString, QString>> place;
    // Each child replaces the one before it, so the loop must run to the end; a root without
    // children leaves place empty.
    for (const pugi::xml_node &c : XMLChildElements(doc.document_element()))
        place = qMakePair(XMLGetNodeString(c, "lat"), XMLGetNodeString(c, "lon"));
    return place;
}

std::optional<QPair<QString, QString>> LocateSuburb(const QString &service, const QString &suburb,
                                                    const QString &postcode)
{
    if (service.isEmpty())
        return std::nullopt;
    const platform::HttpReply reply =
        platform::HttpPost(platform::HttpPost::serviceUrl(service, QStringLiteral("/locate-suburb")))
            .field(QStringLiteral("suburb"), suburb)
            .field(QStringLiteral("postcode"), postcode)
            .timeout(LocateTimeoutMs)
            .proxy(SystemHttpProxy())
            .reads()
            .send();
    // A failed request gives the same empty result as a reply without a place, so the caller
    // cannot tell them apart.
    if (!reply.ok)
        return std::nullopt;
    return ParseLocateReply(reply.body);
}
