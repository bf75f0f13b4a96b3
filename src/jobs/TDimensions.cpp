/*
 * Reads one goods line from XML and settles its total weight, preferring the weight per item times
 * the count over the total that was sent.
 */
#include "jobs/TDimensions.h"

#include "link/XMLValues.h"

namespace {

QString kgText(float kg)
{
    return QString::asprintf("%.1f kg", double(kg));
}

}

TDimensions TDimensions::fromXML(const pugi::xml_node &xml)
{
    TDimensions d;
    d.item = XMLGetNodeInteger(xml, "line");
    d.items = XMLGetNodeInteger(xml, "count");
    d.x = float(XMLGetNodeDouble(xml, "x"));
    d.y = float(XMLGetNodeDouble(xml, "y"));
    d.z = float(XMLGetNodeDouble(xml, "z"));
    d.itemkg = float(XMLGetNodeDouble(xml, "itemkg"));
    // The total starts as the weight of one item: itemkg 2.5 with count 4 gives kg 10 and the text
    // "10.0 kg".
    d.kg = d.itemkg;
    if (d.kg > 0 && d.items > 0) {
        d.kg *= float(d.items);
        d.weight = kgText(d.kg);
    }
    // The sent total is read only when no item weight was given; if that is not above 0 either,
    // the weight text stays empty.
    if (d.kg == 0) {
        d.kg = float(XMLGetNodeDouble(xml, "kg"));
        if (d.kg > 0)
            d.weight = kgText(d.kg);
    }
    d.description = XMLGetNodeString(xml, "description");
    d.instructions = XMLGetNodeString(xml, "instruction");
    d.dgclass = XMLGetNodeString(xml, "dgclass");
    d.dgUN = XMLGetNodeString(xml, "dgunnumber");
    d.dgqty = XMLGetNodeString(xml, "dgqty");
    return d;
}
