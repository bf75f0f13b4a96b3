/*
 * Turns changes to a driver's zone lists into server traffic, either `mydrvs` despatch commands or
 * requests on the list channel. A suburb move is worked out from the lists the driver stands in at
 * that moment and then sent change by change. The Part functions describe such work as journal
 * entries whose request values hold what is needed to repeat it, and the Register functions
 * install the senders that read those values back. Both sides must therefore keep their kind
 * strings and value names in step.
 */
#include "drivers/DriverRequests.h"

#include "jobs/TDriverListHandler.h"
#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"

namespace {

// These strings tie a stored part to its sender. Parts stay on file between runs, so changing one
// would leave the parts already stored without a sender.
const char kZoneMoveKind[] = "driver-zone";
const char kZoneCommandKind[] = "driver-zone-command";

QString DriverText(int drno)
{
    return GetDriverDisplayNumber(drno).trimmed();
}

QString ZoneName(int list)
{
    // The list number is an index into the zones. A number outside them still gives a readable
    // name: 99 becomes "list 99".
    return list >= 0 && list < __global_sazones.size() ? __global_sazones[list].name : QStringLiteral("list %1").arg(list);
}

QString CommandOf(zonemoves::ZoneChange::Kind kind)
{
    // Every kind but Delete becomes "insert", Request included, so a change meant for the list
    // channel must not come through here.
    return kind == zonemoves::ZoneChange::Delete ? QStringLiteral("delete") : QStringLiteral("insert");
}

}

CommandAnswer SendDriverZoneCommand(const QString &command, int drno, int list, const QString &details)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "mydrvs", command, -1);
    cmd.number("driver", drno).number("list", list).attribute("details", details).optr();
    CommandAnswer a;
    // Both flags take the one result of the send, so accepted says no more than answered does: the
    // server's verdict on the change is not read.
    a.answered = a.accepted = cmd.send(DCConvention::Sent);
    return a;
}

bool RequestDriverInZoneList(int drno, int list)
{
    if (!DListComms || !DListComms->IsOpen())
        return false;
    // Only integers go into the text, so nothing in it needs XML escaping. The result tells of the
    // write alone, not of the driver being put into the list.
    return DListComms->WriteRequest(
        QStringLiteral("<client2brelvin type=\"request\" list=\"mydrvs\"><dr driver=\"%1\" list=\"%2\"/></client2brelvin>")
            .arg(drno)
            .arg(list));
}

void SendZoneChanges(int drno, const zonemoves::ZoneChanges &changes, const QString &details)
{
    using zonemoves::ZoneChange;
    // The result of each send is dropped, so a change that fails does not stop those after it.
    for (const ZoneChange &c : changes) {
        switch (c.kind) {
        case ZoneChange::Delete: SendDriverZoneCommand(QStringLiteral("delete"), drno, c.list, details); break;
        case ZoneChange::Insert: SendDriverZoneCommand(QStringLiteral("insert"), drno, c.list, details); break;
        case ZoneChange::Request: RequestDriverInZoneList(drno, c.list); break;
        }
    }
}

void MoveDriverToSuburbZone(int drno, int subno, const QString &details)
{
    // The sign is tested before the cast, because a negative subno would turn into a huge size_t.
    // A suburb outside the map gives zone -1.
    const int zone = subno >= 0 && size_t(subno) < __global_zonemap.size() ? __global_zonemap[size_t(subno)] : -1;
    // The zone lists are asked by a key padded to four digits: driver 12 is looked up as "0012",
    // and a longer number keeps all its digits.
    const QString key = QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
    // The callback tells whether the driver is in list i now. Without a list handler he counts as
    // being in none.
    const zonemoves::ZoneChanges changes = zonemoves::MoveToSuburbZone(
        [&key](int i) { return dlHandler && dlHandler->ChannelHolds(i, key); }, int(__global_sazones.size()), zone);
    SendZoneChanges(drno, changes, details);
}

unanswered::Part ZoneMovePart(int drno, int subno, const QString &suburb)
{
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
    // The suburb's name serves the wording only; the sender reads driver and subno. The zone is
    // not stored, so it is looked up when the move is made.
    return {QStringLiteral("the move of driver %1 to the zone of %2").arg(driver, suburb),
            QStringLiteral("the move of driver %1 into the zone list of %2").arg(driver, suburb),
            unanswered::PartState::NotSent,
            QString(),
            QLatin1String(kZoneMoveKind),
            {{QStringLiteral("driver"), drno}, {QStringLiteral("subno"), subno}}};
}

void RegisterZoneMoveSender()
{
    unanswered::RegisterPartSender(QLatin1String(kZoneMoveKind), [](const unanswered::Part &part) {
        MoveDriverToSuburbZone(part.request.value(QStringLiteral("driver")).toInt(),
                               part.request.value(QStringLiteral("subno")).toInt(),
                               QStringLiteral("from direct driver window"));
        // The zone commands' replies are not read.
        return GoneUnread();
    });
}

UnansweredSend::Send ZoneChoiceWords(const QString &change, const std::vector<int> &drivers, const QString &zone)
{
    QStringList numbers, keys;
    for (const int drno : drivers) {
        numbers << DriverText(drno);
        keys << QString::number(drno);
    }
    // Drivers 12 and 15 with the change "move" read as "the move of drivers 12, 15 to zone
    // \"North\"".
    const QString who = (drivers.size() == 1 ? QStringLiteral("driver %1") : QStringLiteral("drivers %1"))
                            .arg(numbers.join(QStringLiteral(", ")));
    // Only "removal" takes "from"; any other change takes "to". The three values go in with one
    // arg call, so a "%1" inside a zone's name stays plain text.
    const QString what = (change == QLatin1String("removal") ? QStringLiteral("the %1 of %2 from %3")
                                                              : QStringLiteral("the %1 of %2 to %3"))
                             .arg(change, who, zone);
    return {.fields = {{drivers.size() == 1 ? QStringLiteral("Driver") : QStringLiteral("Drivers"), numbers.join(QStringLiteral(", "))},
                       {QStringLiteral("Change"), change},
                       {QStringLiteral("Zone"), zone}},
            .what = what,
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send"),
            // Named in full, so that another choice for the same drivers,
            // asked about, names both.
            .inFull = what};
}

CommandAnswer SendDriverZoneCommand(const DriverZoneCommand &command, const QString &details)
{
    return SendDriverZoneCommand(CommandOf(command.change.kind), command.drno, command.change.list, details);
}

unanswered::Part ZoneCommandPart(const DriverZoneCommand &command, const QString &details)
{
    const QString driver = DriverText(command.drno);
    const QString zone = ZoneName(command.change.list);
    const bool out = command.change.kind == zonemoves::ZoneChange::Delete;
    // The command is stored as the server's word and not as the enum's number, so stored parts do
    // not depend on the order of the enum.
    return {(out ? QStringLiteral("driver %1 out of %2") : QStringLiteral("driver %1 into %2")).arg(driver, zone),
            (out ? QStringLiteral("driver %1 out of the zone list of %2") : QStringLiteral("driver %1 into the zone list of %2"))
                .arg(driver, zone),
            unanswered::PartState::NotSent,
            QString(),
            QLatin1String(kZoneCommandKind),
            {{QStringLiteral("command"), CommandOf(command.change.kind)},
             {QStringLiteral("driver"), command.drno},
             {QStringLiteral("list"), command.change.list},
             {QStringLiteral("details"), details}}};
}

void RegisterZoneCommandSender()
{
    unanswered::RegisterPartSender(QLatin1String(kZoneCommandKind), [](const unanswered::Part &part) {
        // The part names its command as the server does ("delete", "insert").
        const bool out = part.request.value(QStringLiteral("command")).toString() == QLatin1String("delete");
        // Any word but "delete" is read as an insert, the mirror of CommandOf.
        const DriverZoneCommand command{part.request.value(QStringLiteral("driver")).toInt(),
                                        {out ? zonemoves::ZoneChange::Delete : zonemoves::ZoneChange::Insert,
                                         part.request.value(QStringLiteral("list")).toInt()}};
        // One part is one command here, so its own answer goes back to the journal, whereas a
        // suburb move may take several sends and reports GoneUnread.
        return SendDriverZoneCommand(command, part.request.value(QStringLiteral("details")).toString());
    });
}
