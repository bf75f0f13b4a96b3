#include "drivers/DriverRequests.h"

#include "link/DespatchCommand.h"
#include "link/TDListComms.h"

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
