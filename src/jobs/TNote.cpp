#include "jobs/TNote.h"

#include "jobs/FieldText.h"
#include "link/XMLValues.h"

TNote TNote::fromXML(const pugi::xml_node &xml)
{
    TNote n;
    n.code = FieldText(XMLGetNodeString(xml, "code"), 10);
    n.optr = FieldText(XMLGetNodeString(xml, "name"), 20);
    n.id = XMLGetNodeInteger(xml, "id");
    n.index = XMLGetNodeInteger(xml, "index");
    n.timestamp = XMLGetZELNodeDateTime(xml, "time");
    n.note = XMLGetNodeText(xml);
    return n;
}
