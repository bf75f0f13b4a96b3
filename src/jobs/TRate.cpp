/*
 * Fills one customer rate from its element, holding each text to the length its field allows; the
 * amounts and numbers are taken as they come, with no check between them.
 */
#include "jobs/TRate.h"

#include "jobs/FieldText.h"
#include "link/XMLValues.h"

TRate TRate::fromXML(const pugi::xml_node &xml)
{
    TRate r;
    r.code = FieldText(XMLGetNodeString(xml, "code"), 10);
    r.desc = FieldText(XMLGetNodeString(xml, "desc"), 30);
    r.base = FieldText(XMLGetNodeString(xml, "base"), 10);
    r.addrop = FieldText(XMLGetNodeString(xml, "addrop"), 10);
    r.nextchg = FieldText(XMLGetNodeString(xml, "nextchg"), 10);
    r.rateno = XMLGetNodeInteger(xml, "rateno");
    r.prepaid = XMLGetNodeBoolean(xml, "prepaid");
    r.cost = XMLGetNodeInteger(xml, "cost");
    r.per = XMLGetNodeInteger(xml, "per");
    return r;
}
