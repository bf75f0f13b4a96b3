// The driver load of the login: the driver file and what the server adds to it.
#include "jobs/TDriverListHandler.h"

#include "link/TFZELP.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace {

constexpr int kTimeout = 25;

pugi::xml_node firstElement(const pugi::xml_node &n)
{
    return n.find_child([](const pugi::xml_node &c) { return c.type() == pugi::node_element; });
}

// The children of the reply's answer element, when the first element of the
// reply's "zel" is named name.
pugi::xml_node answerOf(TFZELP &z, const char *name)
{
    const pugi::xml_node zel = XMLFindSelfOrSibling(z.xml.document_element(), "zel");
    const pugi::xml_node first = firstElement(zel);
    return XMLNameIs(first, name) ? first : pugi::xml_node();
}

bool sendCommand(TFZELP &z, const char *element, const QString &command, const QString &module)
{
    z.InitXML();
    pugi::xml_node e = z.xml.document_element().append_child(element);
    XMLSetAttribute(e, "command", command);
    return z.MessageZEL(module, zelXML, zelXML, kTimeout);
}

// Reads the driver file batch by batch; false when a read got no reply.
bool readDriverFile(TFZELP &z)
{
    for (;;) {
        z.InitXML();
        pugi::xml_node e = z.xml.document_element().append_child("driver");
        XMLSetAttribute(e, "command", QStringLiteral("read"));
        XMLSetAttribute(e, "resultcount", QStringLiteral("100"));
        XMLSetAttribute(e, "seek", QStringLiteral("next"));
        XMLSetAttribute(e, "key", QStringLiteral("dr_number"));
        if (!z.MessageZEL(QStringLiteral("zelpisam"), zelXML, zelXML, kTimeout))
            return false;
        const pugi::xml_node reply = z.GetFirstNode(QStringLiteral("driver"));
        if (!reply || XMLGetNodeString(reply, "status").compare(QLatin1String("Success"), Qt::CaseInsensitive) != 0)
            return true;
        int read = 0;
        for (const pugi::xml_node r : reply.children()) {
            if (r.type() != pugi::node_element || !XMLNameIs(r, "record"))
                continue;
            dlHandler->AddDriver(std::make_unique<TdriverDetails>(r));
            ++read;
        }
        // A server that keeps answering with nothing would keep us here for ever.
        if (read == 0)
            return true;
    }
}

void loadVehicles(TFZELP &z, bool &replied)
{
    replied = sendCommand(z, "loadvehicles", QStringLiteral("loadvehicles"), QStringLiteral("despatch"));
    if (!replied)
        return;
    for (const pugi::xml_node d : answerOf(z, "loadvehicles").children()) {
        if (!XMLNameIs(d, "d"))
            continue;
        if (TdriverDetails *driver = dlHandler->GetDriverDetails(XMLGetNodeInteger(d, "drno")))
            driver->drclass = XMLGetNodeString(d, "veh").left(50);
    }
}

void loadAvailableDrivers(TFZELP &z)
{
    pugi::xml_document data;
    if (!z.LoadFile(QStringLiteral("despatchAvailableDrivers.xml"), data))
        return;
    const pugi::xml_node zel = XMLFindChild(XMLFindChild(data, "xmlload"), "zel");
    if (!zel)
        return;
    for (const auto &d : dlHandler->driverList())
        d->drAvailable = false;
    for (const pugi::xml_node e : zel.children()) {
        if (!XMLNameIs(e, "driver"))
            continue;
        const int no = XMLGetNodeInteger(e, "no");
        for (const auto &d : dlHandler->driverList())
            if (d->drNumber == no)
                d->drAvailable = true;
    }
}

Currency cents(const pugi::xml_node &e, const char *name)
{
    return XMLGetNodeCurrency(e, name).dividedBy(100);
}

void loadTopUps(TFZELP &z)
{
    if (!sendCommand(z, "drivertopup", QStringLiteral("load"), QStringLiteral("despatch")))
        return;
    for (const pugi::xml_node d : answerOf(z, "drivertopup").children()) {
        if (!XMLNameIs(d, "d"))
            continue;
        TdriverDetails *driver = dlHandler->GetDriverDetails(XMLGetNodeInteger(d, "drno"));
        if (!driver)
            continue;
        driver->drMinPay = cents(d, "min");
        driver->drDailyRate = cents(d, "dr");
        driver->drHourlyRate = cents(d, "hr");
        driver->drWeeklyCustCharge = cents(d, "charge");
        driver->drPHours = XMLGetNodeCurrency(d, "tothours").dividedBy(60);
        driver->drPCharge = cents(d, "charge");
        driver->drPPay = cents(d, "min");
        driver->drDaysWorked = XMLGetNodeInteger(d, "daysworked");
        driver->drMaxCarryWeight = XMLGetNodeInteger(d, "maxweight");
    }
}

}

bool InitDrivers()
{
    ResetDriverListHandler();
    if (!FZELP)
        return false;
    TFZELP &z = *FZELP;
    if (!readDriverFile(z))
        return false;
    bool replied = false;
    loadVehicles(z, replied);
    // Without the vehicle reply the server is taken to be gone: the rest is skipped.
    if (!replied)
        return true;
    loadAvailableDrivers(z);
    loadTopUps(z);
    return true;
}
