/*
 * Works out what the driver messages grid shows from the wording of a message: its kind, the
 * visibility box that governs it, its colour and its cell texts. Kinds come from the start of
 * mtype, compared without regard to case, with the log-off request tested apart because it is
 * itself a "MESSAGE:" text. The rest reads a message from XML, keeps and orders a list by a given
 * sequence of keys, and finds one driver's messages in it. The functions share no changing state;
 * the time and options they need are passed in.
 */
#include "drivers/DriverMessageRules.h"

#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QHash>

#include <pugixml.hpp>

#include <algorithm>

namespace drivermessages {

namespace {

// The first n characters of text are prefix (any case); a shorter text never matches.
bool StartsWithCut(const QString &text, QLatin1StringView prefix)
{
    return text.size() >= prefix.size() && QStringView(text).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

struct KindPrefix {
    Kind kind;
    QLatin1StringView prefix;
};

// In the order they are tried; trailing blanks belong to the prefixes.
constexpr KindPrefix KindPrefixes[] = {
    {Kind::Accept, QLatin1StringView("Accept ")},
    {Kind::Pickup, QLatin1StringView("Pickup ")},
    {Kind::LogOn, QLatin1StringView("Log On")},
    {Kind::CompleteJob, QLatin1StringView("Complete Job")},
    {Kind::CompleteStop, QLatin1StringView("Complete Stop")},
    {Kind::LogOff, QLatin1StringView("Log Off")},
    {Kind::Arrive, QLatin1StringView("Arrive ")},
    {Kind::Relocating, QLatin1StringView("Relocating To")},
    {Kind::CurrentSuburb, QLatin1StringView("Current Suburb")},
    {Kind::Message, QLatin1StringView("MESSAGE:")},
    {Kind::Clear, QLatin1StringView("CLEAR")},
};

}

bool IsLogOffRequest(const QString &mtype)
{
    // The marker is expected at index 9, after the eight characters of "MESSAGE:" and one more
    // that is not checked. Its 11 characters bring the length to 20, so "MESSAGE: !REQLOGOFF!"
    // just fits.
    return StartsWithCut(mtype, QLatin1StringView("MESSAGE:")) && mtype.size() >= 20
           && QStringView(mtype).mid(9, 11).compare(QLatin1StringView("!REQLOGOFF!"), Qt::CaseInsensitive) == 0;
}

Kind KindOf(const QString &mtype)
{
    // Must come before the table, where the same text would match "MESSAGE:" and become an
    // ordinary message.
    if (IsLogOffRequest(mtype))
        return Kind::LogOffRequest;
    for (const KindPrefix &k : KindPrefixes)
        if (StartsWithCut(mtype, k.prefix))
            return k.kind;
    return Kind::Other;
}

bool IsUnitStatus(const QString &data)
{
    return StartsWithCut(data, QLatin1StringView("Unit Status:"));
}

int BoxOf(Kind kind)
{
    switch (kind) {
    case Kind::Accept: return BoxAccept;
    case Kind::Pickup: return BoxPickup;
    case Kind::LogOn: return BoxLogOn;
    case Kind::CompleteJob: return BoxComplete;
    case Kind::CompleteStop: return BoxCompleteStop;
    case Kind::LogOff: return BoxLogOff;
    case Kind::Arrive: return BoxArrive;
    case Kind::Relocating: return BoxGoingTo;
    case Kind::CurrentSuburb: return BoxCurrentLocation;
    case Kind::Message: return BoxMessages;
    // These kinds have no box, which -1 tells Shown.
    case Kind::LogOffRequest:
    case Kind::Clear:
    case Kind::Other: return -1;
    }
    return -1;
}

bool Shown(const QString &mtype, const Boxes &boxes)
{
    const int box = BoxOf(KindOf(mtype));
    // A kind without a box is shown whatever the options say, so a log-off request stays visible
    // with the messages box off.
    return box < 0 || boxes[size_t(box)];
}

int KindColour(const QString &mtype, const Colours &colours)
{
    // Later matches win, as the prefixes are tried in this order.
    int colour = -1;
    if (StartsWithCut(mtype, QLatin1StringView("Accept ")))
        colour = colours.accept;
    if (StartsWithCut(mtype, QLatin1StringView("Pickup ")))
        colour = colours.pickup;
    // The shorter prefix covers both completed jobs and completed stops, which KindOf keeps apart.
    if (StartsWithCut(mtype, QLatin1StringView("Complete ")))
        colour = colours.drop;
    if (StartsWithCut(mtype, QLatin1StringView("CLEAR")))
        colour = colours.clear;
    // A log-off request starts this way too and takes the message colour.
    if (StartsWithCut(mtype, QLatin1StringView("MESSAGE:")))
        colour = colours.message;
    return colour;
}

QString Heading(int column)
{
    switch (column) {
    case ColTime: return QStringLiteral("Time");
    case ColDriver: return QStringLiteral("Driver");
    case ColJobno: return QStringLiteral("Jobno");
    case ColMessage: return QStringLiteral("Message");
    default: return {};
    }
}

int DesignWidth(int column)
{
    constexpr int widths[ColumnCount] = {63, 39, 50, 477};
    // A column outside the grid gets width 0 instead of reading past the array.
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

QString CellText(const TDriverQuery &m, int column, const QDateTime &now, bool usa)
{
    switch (column) {
    case ColTime:
        // Only a message of today goes without its date: one sent on the
        // same day of an earlier month must not pass for today's.
        return PrintListTime(m.time, m.time.date() == now.date(), usa);
    case ColDriver: return m.drno != 0 ? m.despno : QString();
    case ColJobno:
        if (IsLogOffRequest(m.mtype))
            return QStringLiteral("REQUEST");
        return m.jobno != 0 ? QString::number(m.jobno) : QString();
    case ColMessage:
        if (IsLogOffRequest(m.mtype))
            return QStringLiteral("Driver requests log off");
        // The blank is added even when suburb is empty, which is why AcknowledgeWords trims this
        // text.
        return m.mtype + QLatin1Char(' ') + m.suburb;
    default: return {};
    }
}

bool Recent(const TDriverQuery &m, int minutes, const QDateTime &now)
{
    // Whole minutes are compared, rounded toward zero: with minutes at 5, a message 299 seconds
    // old counts as 4 and is recent, one of 300 seconds is not. A time later than now gives a
    // negative age and is recent too.
    return minutes > 0 && m.time.isValid() && m.time.secsTo(now) / 60 < minutes;
}

TDriverQuery ReadDriverQuery(const pugi::xml_node &item, const std::function<QString(int)> &despno)
{
    TDriverQuery m;
    m.id = XMLGetNodeInteger(item, "id");
    m.subid = XMLGetNodeInteger(item, "subid");
    // The two ids that form the key sit on the item itself, the remaining values on its first
    // child element.
    const pugi::xml_node e = XMLFirstElement(item);
    m.cust = XMLGetNodeRawString(e, "cust").left(10);
    m.drno = XMLGetNodeInteger(e, "driver");
    m.jobno = XMLGetNodeInteger(e, "jobno");
    m.bday = XMLGetNodeInteger(e, "bday");
    m.suburb = XMLGetNodeRawString(e, "suburb");
    m.mtype = XMLGetNodeRawString(e, "mtype");
    m.data = XMLGetNodeString(e, "data");
    m.time = XMLGetNodeDateTime(e, "time");
    // The lookup is optional, and calling an empty std::function would throw; without one despno
    // is not filled.
    if (despno)
        m.despno = despno(m.drno).left(10);
    return m;
}

void KeepSent(std::vector<TDriverQuery> &messages, const QList<MessageKey> &order, bool newestFirst)
{
    QHash<MessageKey, qsizetype> place;
    // A key listed twice keeps its first place.
    for (qsizetype i = 0; i < order.size(); ++i)
        if (!place.contains(order[i]))
            place.insert(order[i], i);
    // Must run before the sort: value() gives 0 for a missing key, which would pass for the first
    // place.
    std::erase_if(messages, [&](const TDriverQuery &m) { return !place.contains({m.id, m.subid}); });
    // Stable, so messages with the same key keep their order among themselves in both directions.
    std::stable_sort(messages.begin(), messages.end(), [&](const TDriverQuery &a, const TDriverQuery &b) {
        const qsizetype pa = place.value({a.id, a.subid}), pb = place.value({b.id, b.subid});
        return newestFirst ? pa > pb : pa < pb;
    });
}

std::vector<int> MessagesOfDriver(const std::vector<TDriverQuery> &messages, int drno, int maxid)
{
    // Holds positions in messages, not ids, so the result is good only until the list changes, for
    // instance through KeepSent.
    std::vector<int> out;
    for (int i = 0; i < int(messages.size()); ++i) {
        const TDriverQuery &m = messages[size_t(i)];
        // A maxid below 1 sets no limit; with 40, id 40 still counts and 41 does not.
        if (m.drno == drno && (maxid < 1 || m.id <= maxid))
            out.push_back(i);
    }
    return out;
}

}
