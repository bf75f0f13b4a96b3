#include "drivers/DriverListOptions.h"

#include "link/Globals.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

bool Bool(const platform::Registry &reg, const char *name, const char *def, bool current)
{
    const QString n = QString::fromLatin1(name);
    if (reg.valueExists(n))
        return reg.readBool(n);
    return def ? ReadDefaultBool(QString::fromLatin1(def), current) : current;
}

int Int(const platform::Registry &reg, const char *name, const char *def, int current)
{
    const QString n = QString::fromLatin1(name);
    if (reg.valueExists(n))
        return reg.readInteger(n);
    return def ? ReadDefaultInt(QString::fromLatin1(def), current) : current;
}

}

void DriverListOptions::load(const platform::Registry &reg)
{
    selectedColour = Int(reg, "CLDSelected", "driverlist.cldselected", selectedColour);
    width = Int(reg, "width", nullptr, width);
    height = Int(reg, "height", nullptr, height);
    vacantCars = Bool(reg, "vacantcars", "driverlist.vacantcars", vacantCars);
    detailFontSize = std::clamp(Int(reg, "detailfontsize", nullptr, detailFontSize), 3, 15);
    detailRowHeight = std::clamp(Int(reg, "detailrowheight", nullptr, detailRowHeight), 5, 50);
    showHints = Bool(reg, "showhints", "driverlist.showhints", showHints);
    loggedOnOnly = Bool(reg, "loggedononly", "driverlist.loggedononly", loggedOnOnly);
    showPrealloc = Bool(reg, "showprealloc", "driverlist.showprealloc", showPrealloc);
    groupedShowSuburb = Bool(reg, "groupedShowSuburb", "driverlist.groupedShowSuburb", groupedShowSuburb);
    groupedShowGPSSuburb = Bool(reg, "groupedShowGPSSuburb", "driverlist.groupedShowGPSSuburb", groupedShowGPSSuburb);
    groupedShowDestinationSuburb =
        Bool(reg, "groupedShowDestinationSuburb", "driverlist.groupedShowDestinationSuburb", groupedShowDestinationSuburb);
    groupedShowDestinationState =
        Bool(reg, "groupedShowDestinationState", "driverlist.groupedShowDestinationState", groupedShowDestinationState);
    showName = Bool(reg, "showname", "driverlist.showname", showName);
    hideVehicle = Bool(reg, "hidevehicle", "driverlist.hidevehicle", hideVehicle);
    onlyMyVacant = Bool(reg, "onlymyvacant", "driverlist.onlymyvacant", onlyMyVacant);
    vacantIgnoreAdvanced = Bool(reg, "vacantignoreadvanced", "driverlist.vacantignoreadvanced", vacantIgnoreAdvanced);
    if (reg.valueExists(QStringLiteral("driverdetailview")))
        view = reg.readInteger(QStringLiteral("driverdetailview"));
    else
        view = Bool(reg, "detaileddrivers", "driverlist.detaileddrivers", view == 1) ? 1 : 0;
    view = std::clamp(view, 0, 2);
    showGPSSuburb = Bool(reg, "showGPSSuburb", "driverlist.showgpssuburb", showGPSSuburb);
    vacantDriversFirst = Bool(reg, "vacantDriversFirst", "driverlist.vacantdriversfirst", vacantDriversFirst);
    vacantCarsBottom = Bool(reg, "vacantcarsBottom", nullptr, vacantCarsBottom);
    vcWidth = std::max(0, Int(reg, "vcwidth", nullptr, vcWidth));
    vcHeight = std::max(0, Int(reg, "vcheight", nullptr, vcHeight));
    fontSize = std::clamp(Int(reg, "fontsize", "driverlist.fontsize", fontSize), 5, 15);
}

void DriverListOptions::save(platform::Registry &reg) const
{
    reg.writeInteger(QStringLiteral("width"), width);
    reg.writeInteger(QStringLiteral("height"), height);
    reg.writeBool(QStringLiteral("vacantcars"), vacantCars);
    reg.writeBool(QStringLiteral("showhints"), showHints);
    reg.writeBool(QStringLiteral("loggedononly"), loggedOnOnly);
    reg.writeInteger(QStringLiteral("driverdetailview"), view);
    reg.writeBool(QStringLiteral("showprealloc"), showPrealloc);
    reg.writeBool(QStringLiteral("showname"), showName);
    reg.writeBool(QStringLiteral("hidevehicle"), hideVehicle);
    reg.writeBool(QStringLiteral("vacantcarsBottom"), vacantCarsBottom);
    reg.writeBool(QStringLiteral("vacantDriversFirst"), vacantDriversFirst);
    reg.writeInteger(QStringLiteral("vcwidth"), vcWidth);
    reg.writeInteger(QStringLiteral("vcheight"), vcHeight);
    reg.writeInteger(QStringLiteral("CLDSelected"), selectedColour);
    reg.writeInteger(QStringLiteral("fontsize"), fontSize);
    reg.writeBool(QStringLiteral("onlymyvacant"), onlyMyVacant);
    // The Windows registry ignores the case of names, so the original wrote
    // "showgpssuburb" and read "showGPSSuburb"; INI names keep their case.
    reg.writeBool(QStringLiteral("showGPSSuburb"), showGPSSuburb);
    reg.writeBool(QStringLiteral("vacantignoreadvanced"), vacantIgnoreAdvanced);
    reg.writeInteger(QStringLiteral("detailfontsize"), detailFontSize);
    reg.writeInteger(QStringLiteral("detailrowheight"), detailRowHeight);
    reg.writeBool(QStringLiteral("groupedShowGPSSuburb"), groupedShowGPSSuburb);
    reg.writeBool(QStringLiteral("groupedShowDestinationSuburb"), groupedShowDestinationSuburb);
    reg.writeBool(QStringLiteral("groupedShowDestinationState"), groupedShowDestinationState);
    reg.writeBool(QStringLiteral("groupedShowSuburb"), groupedShowSuburb);
}
