/*
 * Turns a query element into a TQuery, taking the driver from the element first, because a log-off
 * request may afterwards replace that number with the driver named in the sender.
 */
#include "jobs/TQuery.h"

#include "jobs/FieldText.h"
#include "jobs/TDriverListHandler.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace query {

TQuery TQuery::fromXML(const pugi::xml_node &e)
{
    TQuery q;
    q.id = XMLGetNodeInteger(e, "id");
    q.subid = XMLGetNodeInteger(e, "subid");
    q.fromoptr = FieldText(XMLGetNodeString(e, "fromoptr"), 10);
    q.tooptr = FieldText(XMLGetNodeString(e, "tooptr"), 10);
    q.claimed = FieldText(XMLGetNodeString(e, "claimed"), 10);
    q.jobno = XMLGetNodeInteger(e, "book");
    q.date = JobDayFromYearFirst(XMLGetNodeInteger(e, "bday"));
    q.raised = XMLGetNodeInteger(e, "raised");
    q.destination = XMLGetNodeInteger(e, "destination");
    q.userno = FieldText(XMLGetNodeString(e, "ownno"), 30);

    const int driver = XMLGetNodeInteger(e, "drno");
    if (driver > 0) {
        q.dno = driver;
        q.drno = QString::number(driver);
        // The plain number stays as drno unless the driver is known and has a despno.
        if (const TdriverDetails *known = GetDriverDetails(driver); known && !known->despno.isEmpty())
            q.drno = FieldText(known->despno, 10);
    }
    q.flgNotify = XMLGetNodeString(e, "mask").contains(QLatin1Char('N'));

    q.data = XMLGetNodeString(e, "msg");
    if (q.data.compare(u"!REQLOGOFF!", Qt::CaseInsensitive) == 0) {
        // A sender of "Drv 12" passes "12" to GetDriverNumber; only dno changes, and drno keeps
        // its earlier value.
        if (q.fromoptr.left(4).compare(u"Drv ", Qt::CaseInsensitive) == 0)
            q.dno = GetDriverNumber(q.fromoptr.mid(4).trimmed());
        q.flgDriverRequest = true;
        // The marker is lost here, so later code must test flgDriverRequest instead of data.
        q.data = QStringLiteral("** DRIVER REQUESTING TO LOG OFF **");
    }
    q.time = XMLGetNodeDateTime(e, "time");
    q.opened = XMLGetNodeDateTime(e, "opened");
    return q;
}

}
