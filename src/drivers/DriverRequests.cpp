#include "drivers/DriverRequests.h"

#include "jobs/TDriverListHandler.h"
#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"

namespace {

const char kZoneMoveKind[] = "driver-zone";

}

void SendDriverZoneCommand(const QString &command, int drno, int list, const QString &details)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "mydrvs", command, -1);
    cmd.number("driver", drno).number("list", list).attribute("details", details).optr();
    cmd.send(DCConvention::Sent);
}

bool RequestDriverInZoneList(int drno, int list)
{
    if (!DListComms || !DListComms->IsOpen())
        return false;
    return DListComms->WriteRequest(
        QStringLiteral("<client2brelvin type=\"request\" list=\"mydrvs\"><dr driver=\"%1\" list=\"%2\"/></client2brelvin>")
            .arg(drno)
            .arg(list));
}

void SendZoneChanges(int drno, const zonemoves::ZoneChanges &changes, const QString &details)
{
    using zonemoves::ZoneChange;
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
    const int zone = subno >= 0 && size_t(subno) < __global_zonemap.size() ? __global_zonemap[size_t(subno)] : -1;
    const QString key = QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
    const zonemoves::ZoneChanges changes = zonemoves::MoveToSuburbZone(
        [&key](int i) { return dlHandler && dlHandler->ChannelHolds(i, key); }, int(__global_sazones.size()), zone);
    SendZoneChanges(drno, changes, details);
}

unanswered::Part ZoneMovePart(int drno, int subno, const QString &suburb)
{
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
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
