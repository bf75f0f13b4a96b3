/*
 * Reads one reported stop event: its type as text, its time and the position given.
 */
#include "jobs/TStopTime.h"

#include "link/XMLValues.h"

TStopTime TStopTime::fromXML(const pugi::xml_node &xml)
{
    TStopTime t;
    t.sttype = XMLGetNodeString(xml, "type");
    t.timestamp = XMLGetZELNodeDateTime(xml, "time");
    t.lat = XMLGetNodeDouble(xml, "lat");
    t.lon = XMLGetNodeDouble(xml, "lon");
    return t;
}
