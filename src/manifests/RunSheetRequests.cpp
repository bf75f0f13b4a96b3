/*
 * Asks the server for run sheets and turns the XML replies into records. ListRunSheets() and
 * LoadRunSheet() send the same list command, the second narrowed to one sheet, and pass the reply
 * root to ReadRunSheets() or ReadRunSheetStops(). The readers need only an XML node, so they work
 * without a connection.
 */
#include "manifests/RunSheetRequests.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"
#include "manifests/RunSheetRules.h"

#include <QTimeZone>

namespace {

// The type test skips text and comment nodes; the name test takes "RS" as well as "rs".
bool namedRunSheet(const pugi::xml_node &e, const char *name)
{
    return e.type() == pugi::node_element && QString::fromUtf8(e.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Seconds since 1970 as the server keeps them: its own wall clock, shown
// as it is without moving it between time zones.
QDateTime RunSheetTime(const pugi::xml_node &e)
{
    bool whole = false;
    const qint64 seconds = XMLGetNodeString(e, "lastupdate").toLongLong(&whole);
    // Splitting in UTC and rebuilding as local time keeps the clock reading: 3600 shows 01:00 in
    // whatever zone the program runs. Text that is no whole number counts as 0, midnight at the
    // start of 1970.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(whole ? seconds : 0, Qt::UTC);
    return QDateTime(utc.date(), utc.time());
}

TRunSheet ReadRunSheet(const pugi::xml_node &e)
{
    TRunSheet rs;
    rs.driver = XMLGetNodeString(e, "driver");
    rs.lastUpdate = RunSheetTime(e);
    rs.date = XMLGetZELNodeDate(e, "date");
    rs.active = XMLGetNodeBoolean(e, "active");
    rs.ID = XMLGetNodeInteger(e, "rsid");
    return rs;
}

}

namespace RunSheetRequests {

std::vector<TRunSheet> ReadRunSheets(const pugi::xml_node &root)
{
    std::vector<TRunSheet> list;
    for (const pugi::xml_node &child : root.children()) {
        if (namedRunSheet(child, "runsheet")) {
            for (const pugi::xml_node &inner : child.children())
                if (namedRunSheet(inner, "rs"))
                    list.push_back(ReadRunSheet(inner));
        } else if (namedRunSheet(child, "rs")) {
            list.push_back(ReadRunSheet(child));
        }
    }
    return list;
}

std::vector<std::unique_ptr<TrsStop>> ReadRunSheetStops(const pugi::xml_node &root)
{
    std::vector<std::unique_ptr<TrsStop>> stops;
    pugi::xml_node sheet;
    for (const pugi::xml_node &child : root.children())
        if (namedRunSheet(child, "runsheet")) {
            sheet = child.first_child();
            // Takes the first element whatever its name, stepping over text or comments before it.
            // Only the first runsheet element is looked at.
            while (sheet && sheet.type() != pugi::node_element)
                sheet = sheet.next_sibling();
            break;
        }
    if (!sheet)
        return stops;
    // Unlike namedRunSheet(), this lookup is case-sensitive, as is the one for rsa below.
    for (const pugi::xml_node &rss : sheet.children("rss")) {
        auto stop = std::make_unique<TrsStop>();
        stop->sequence = XMLGetNodeInteger(rss, "seq");
        stop->address1 = XMLGetNodeString(rss, "address");
        stop->address2 = XMLGetNodeString(rss, "address2");
        stop->address3 = XMLGetNodeString(rss, "address3");
        stop->suburb = XMLGetNodeString(rss, "suburb");
        stop->state = XMLGetNodeString(rss, "state");
        for (const pugi::xml_node &rsa : rss.children("rsa")) {
            auto semr = std::make_shared<TrsSEMR>();
            semr->id = XMLGetNodeInteger(rsa, "id");
            semr->address = XMLGetNodeString(rsa, "address");
            semr->suburb = XMLGetNodeString(rsa, "suburb");
            semr->postcode = XMLGetNodeInteger(rsa, "postcode");
            auto action = std::make_unique<TrsAction>();
            action->sequence = XMLGetNodeInteger(rsa, "seq");
            action->stopSequence = stop->sequence;
            action->actionType = actionSEMR;
            // The any must hold exactly a shared_ptr<TrsSEMR>, because ActionSEMR() casts to that
            // type.
            action->actionObject = std::move(semr);
            stop->actionsList.push_back(std::move(action));
        }
        // Has to follow the rsa loop, since the totals are taken from actionsList.
        RunSheetRules::CountActions(*stop);
        stops.push_back(std::move(stop));
    }
    return stops;
}

std::optional<std::vector<TRunSheet>> ListRunSheets()
{
    DespatchCommand cmd(QStringLiteral("runsheet"), "runsheet", QStringLiteral("list"), -1);
    cmd.reads();
    // An empty optional means no reply; a reply without run sheets gives an empty vector instead.
    if (!cmd.send(DCConvention::Sent))
        return std::nullopt;
    return ReadRunSheets(cmd.replyRoot());
}

std::optional<std::vector<std::unique_ptr<TrsStop>>> LoadRunSheet(int rsid)
{
    DespatchCommand cmd(QStringLiteral("runsheet"), "runsheet", QStringLiteral("list"), -1);
    cmd.reads();
    // These two values are what sets this request apart from the one in ListRunSheets().
    cmd.number("rsid", rsid).attribute("dumpall", QStringLiteral("True"));
    if (!cmd.send(DCConvention::Sent))
        return std::nullopt;
    return ReadRunSheetStops(cmd.replyRoot());
}

}
