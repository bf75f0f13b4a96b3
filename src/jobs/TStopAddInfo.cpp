/*
 * Copies one key and value of a stop, with its sequence number and kind, from its element.
 */
#include "jobs/TStopAddInfo.h"

#include "link/XMLValues.h"

TStopAddInfo TStopAddInfo::fromXML(const pugi::xml_node &xml)
{
    TStopAddInfo i;
    i.key = XMLGetNodeString(xml, "key");
    i.seq = XMLGetNodeInteger(xml, "seq");
    i.value = XMLGetNodeString(xml, "value");
    i.kind = XMLGetNodeString(xml, "kind");
    return i;
}
