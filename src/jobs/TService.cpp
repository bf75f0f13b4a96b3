/*
 * Turns a service element into one priced line, with the money read in cents and the quantity as a
 * decimal, and tells which lines are charged by time.
 */
#include "jobs/TService.h"

#include "jobs/FieldText.h"
#include "link/XMLValues.h"

TService TService::fromXML(const pugi::xml_node &xml, bool)
{
    TService s;
    s.rateno = XMLGetNodeInteger(xml, "servno");
    s.Code = FieldText(XMLGetNodeString(xml, "code"), 10);
    s.desc = FieldText(XMLGetNodeString(xml, "name"), 20);
    const QChar b = XMLGetNodeChar(xml, "basis");
    // A line without a basis gets a blank, not a null character.
    s.basis = b.isNull() ? QLatin1Char(' ') : b;
    s.scharge = XMLGetNodeCents(xml, "schfee");
    s.charge = XMLGetNodeCents(xml, "fee");
    s.gst = XMLGetNodeCents(xml, "gst");
    // When pay is present it wins, even at zero; dpay is read only without it.
    s.dpay = XMLHasAttribute(xml, "pay") ? XMLGetNodeCents(xml, "pay") : XMLGetNodeCents(xml, "dpay");
    s.qty = Currency::fromDouble(XMLGetNodeDouble(xml, "units"));
    s.levy = XMLGetNodeCents(xml, "levy");
    s.levygst = XMLGetNodeCents(xml, "levygst");
    return s;
}

bool TService::IsTimeBased() const
{
    return basis == QLatin1Char('H') || basis == QLatin1Char('M') || basis == QLatin1Char('T');
}
