/*
 * Fills an event from its XML node, emptying the message list first so that loading again does not
 * pile up messages.
 */
#include "jobactions/TZELEvent.h"

#include "link/XMLValues.h"

void TZELEvent::LoadEvent(const pugi::xml_node &node)
{
    code = XMLGetNodeString(node, u"code");
    name = XMLGetNodeString(node, u"name");
    when = XMLGetNodeString(node, u"when");
    msgs.clear();
    for (pugi::xml_node m = XMLFindChild(node, u"msg"); m; m = XMLNextSibling(m, u"msg"))
        msgs.append(XMLGetNodeString(m, u"msg"));
}
