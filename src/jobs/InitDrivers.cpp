// The driver load of the login, the driver file and what the server adds to
// it, and the same load again when the lists come back from an outage.
#include "jobs/TDriverListHandler.h"

#include "jobs/DriverListHandlers.h"
#include "jobs/FieldText.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"

#include <QSet>

#include <pugixml.hpp>

namespace {

constexpr int kTimeout = 25;

// Reads the driver file batch by batch into cache; false when a read got no reply.
bool readDriverFile(TDriverListHandler &cache)
{
    for (;;) {
        DespatchCommand request(QStringLiteral("zelpisam"), "driver", QStringLiteral("read"), kTimeout);
        request.reads();
        request.attribute("resultcount", QStringLiteral("100"))
            .attribute("seek", QStringLiteral("next"))
            .attribute("key", QStringLiteral("dr_number"));
        if (!request.send(DCConvention::Sent))
            return false;
        const pugi::xml_node reply = request.reply();
        if (!HasStatus(reply, u"Success"))
            return true;
        int read = 0;
        for (const pugi::xml_node r : reply.children()) {
            if (r.type() != pugi::node_element || !XMLNameIs(r, "record"))
                continue;
            cache.AddDriver(std::make_unique<TdriverDetails>(r));
            ++read;
        }
        // A server that keeps answering with nothing would keep us here for ever.
        if (read == 0)
            return true;
    }
}

void loadVehicles(TDriverListHandler &cache, bool &replied)
{
    DespatchCommand cmd(QStringLiteral("loadvehicles"), "loadvehicles");
    cmd.reads();
    replied = cmd.send(DCConvention::Sent);
    if (!replied)
        return;
    for (const pugi::xml_node d : cmd.reply().children()) {
        if (!XMLNameIs(d, "d"))
            continue;
        if (TdriverDetails *driver = cache.GetDriverDetails(XMLGetNodeInteger(d, "drno")))
            driver->drclass = FieldText(XMLGetNodeString(d, "veh"), 50);
    }
}

void loadAvailableDrivers(TDriverListHandler &cache, TFZELP &z)
{
    pugi::xml_document data;
    if (!z.LoadFile(QStringLiteral("despatchAvailableDrivers.xml"), data))
        return;
    const pugi::xml_node zel = XMLFindChild(XMLFindChild(data, "xmlload"), "zel");
    if (!zel)
        return;
    // Every record of a listed number, out-of-range and repeated numbers included.
    QSet<int> listed;
    for (const pugi::xml_node e : zel.children())
        if (XMLNameIs(e, "driver"))
            listed.insert(XMLGetNodeInteger(e, "no"));
    for (const auto &d : cache.driverList())
        d->drAvailable = listed.contains(d->drNumber);
}

void loadTopUps(TDriverListHandler &cache)
{
    DespatchCommand cmd(QStringLiteral("load"), "drivertopup");
    cmd.reads();
    if (!cmd.send(DCConvention::Sent))
        return;
    for (const pugi::xml_node d : cmd.reply().children()) {
        if (!XMLNameIs(d, "d"))
            continue;
        TdriverDetails *driver = cache.GetDriverDetails(XMLGetNodeInteger(d, "drno"));
        if (!driver)
            continue;
        driver->drMinPay = XMLGetNodeCents(d, "min");
        driver->drDailyRate = XMLGetNodeCents(d, "dr");
        driver->drHourlyRate = XMLGetNodeCents(d, "hr");
        driver->drWeeklyCustCharge = XMLGetNodeCents(d, "charge");
        driver->drPHours = XMLGetNodeCurrency(d, "tothours").dividedBy(60);
        driver->drPCharge = XMLGetNodeCents(d, "charge");
        driver->drPPay = XMLGetNodeCents(d, "min");
        driver->drDaysWorked = XMLGetNodeInteger(d, "daysworked");
        driver->drMaxCarryWeight = XMLGetNodeInteger(d, "maxweight");
    }
}

// What the server adds to the driver file read into cache.
void loadAdditions(TDriverListHandler &cache)
{
    bool replied = false;
    loadVehicles(cache, replied);
    // Without the vehicle reply the server is taken to be gone: the rest is skipped.
    if (!replied)
        return;
    loadAvailableDrivers(cache, *FZELP);
    loadTopUps(cache);
}

}

bool InitDrivers()
{
    ResetDriverListHandler();
    if (!FZELP || !readDriverFile(*dlHandler))
        return false;
    loadAdditions(*dlHandler);
    return true;
}

bool ReloadDrivers()
{
    if (!FZELP || !dlHandler)
        return false;
    TDriverListHandler fresh;
    // A read that ends at once tells nothing: the server keeps the reading
    // position of this login, which a server that never went away has at
    // the end of its file.
    if (!readDriverFile(fresh) || fresh.driverList().empty())
        return false;
    loadAdditions(fresh);
    DriversReloaded(dlHandler->TakeRecords(fresh));
    return true;
}
