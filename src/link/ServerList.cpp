/*
 * Turns the local XML server list into tcompany records, reading the whole file into memory before
 * parsing it there.
 */
#include "link/ServerList.h"

#include "link/XMLValues.h"

#include <QFile>

QList<tcompany> ReadServerList(const QString &path)
{
    QList<tcompany> list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QByteArray bytes = file.readAll();
    pugi::xml_document doc;
    // A parse error gives up the whole list, including entries that stand before the fault.
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return list;
    for (pugi::xml_node e = doc.document_element().first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element || !XMLNameIs(e, u"company"))
            continue;
        tcompany c;
        c.name = XMLGetNodeString(e, u"name");
        c.ip = XMLGetNodeString(e, u"ip");
        // Only a fallback: an entry with both keeps its ip.
        if (c.ip.isEmpty())
            c.ip = XMLGetNodeString(e, u"hostname");
        if (c.ip.isEmpty())
            continue;
        c.setting = XMLGetNodeString(e, u"setting");
        c.kavr = XMLGetNodeInteger(e, u"kavr");
        c.zelp = XMLGetNodeInteger(e, u"zelp");
        list << c;
    }
    return list;
}
