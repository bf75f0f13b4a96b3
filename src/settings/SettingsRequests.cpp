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
    for (const char *name : {"REASON", "ERROR", "message"}) {
        const QString reason = cmd.replyText(QLatin1String(name));
        if (!reason.isEmpty())
            return reason;
    }
    return QStringLiteral("The server refused");
}

}

bool SendCheckListConfirm(int book, int bday, int driver, QString *error)
{
    DespatchCommand cmd(QStringLiteral("mask"));
    cmd.book(book).bday(bday).driver(driver).optr().attribute("mask", QStringLiteral("clear"))
        .attribute("mode", QStringLiteral("despatchchecklist"));
    if (cmd.send(DCConvention::RefusedOnly))
        return true;
    if (error)
        *error = RefusalReason(cmd);
    return false;
}

bool AddCheckListNote(int book, int bday)
{
    if (!FZELP)
        return false;
    TFZELP::Note note;
    note.created = GetTimeNow();
    note.code = PrefDefaultNoteCode.left(10);
    note.optr = __global_zelusername.left(20);
    note.note = QStringLiteral("Despatcher %1 checked job off despatcher check list").arg(__global_zelusername);
    return FZELP->AddZELPNote(book, bday, &note);
}

bool SendDiaryEntry(const DiaryEntry &entry, QString *error)
{
    if (entry.days.isEmpty())
        return true;
    DespatchCommand cmd(QStringLiteral("calendar"), "add", QString(), CalendarTimeout);
    bool first = true;
    for (const calendarrules::DiaryDay &d : entry.days) {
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
        if (d.allDay)
            cmd.attribute("allday", QStringLiteral("True"));
        cmd.dateTime("start", d.start).dateTime("finish", d.finish);
    }
    if (cmd.send(DCConvention::RefusedOnly))
        return true;
    if (error)
        *error = RefusalReason(cmd);
    return false;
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
            .send();
    if (!reply.ok)
        return std::nullopt;
    return ParseLocateReply(reply.body);
}
