/*
 * Carries the driver list's options between the fields of the struct and the per-user settings
 * store. Loading gives each read the field's present value as its last resort, so an option stored
 * nowhere keeps what the struct held before. Sizes and the view number are brought into range
 * while loading, and saving writes the fields as they stand. The two methods are tied together by
 * the entry names, which have to agree for a value to come back.
 */
#include "drivers/DriverListOptions.h"

#include "link/Globals.h"
#include "platform/Registry.h"

#include <algorithm>

void DriverListOptions::load(const platform::Registry &reg)
{
    // The third argument names the site's layout default; nullptr marks an option that has none,
    // so only the panel's own entry or the present value can supply it.
    selectedColour = ReadStoredInt(reg, "CLDSelected", "driverlist.cldselected", selectedColour);
    width = ReadStoredInt(reg, "width", nullptr, width);
    height = ReadStoredInt(reg, "height", nullptr, height);
    vacantCars = ReadStoredBool(reg, "vacantcars", "driverlist.vacantcars", vacantCars);
    // The limits apply to whichever source supplied the value: a stored 40 becomes 15 and a stored
    // 0 becomes 3.
    detailFontSize = std::clamp(ReadStoredInt(reg, "detailfontsize", nullptr, detailFontSize), 3, 15);
    detailRowHeight = std::clamp(ReadStoredInt(reg, "detailrowheight", nullptr, detailRowHeight), 5, 50);
    showHints = ReadStoredBool(reg, "showhints", "driverlist.showhints", showHints);
    loggedOnOnly = ReadStoredBool(reg, "loggedononly", "driverlist.loggedononly", loggedOnOnly);
    showPrealloc = ReadStoredBool(reg, "showprealloc", "driverlist.showprealloc", showPrealloc);
    groupedShowSuburb = ReadStoredBool(reg, "groupedShowSuburb", "driverlist.groupedShowSuburb", groupedShowSuburb);
    groupedShowGPSSuburb =
        ReadStoredBool(reg, "groupedShowGPSSuburb", "driverlist.groupedShowGPSSuburb", groupedShowGPSSuburb);
    groupedShowDestinationSuburb =
        ReadStoredBool(reg, "groupedShowDestinationSuburb", "driverlist.groupedShowDestinationSuburb",
                       groupedShowDestinationSuburb);
    groupedShowDestinationState =
        ReadStoredBool(reg, "groupedShowDestinationState", "driverlist.groupedShowDestinationState",
                       groupedShowDestinationState);
    showName = ReadStoredBool(reg, "showname", "driverlist.showname", showName);
    hideVehicle = ReadStoredBool(reg, "hidevehicle", "driverlist.hidevehicle", hideVehicle);
    onlyMyVacant = ReadStoredBool(reg, "onlymyvacant", "driverlist.onlymyvacant", onlyMyVacant);
    vacantIgnoreAdvanced =
        ReadStoredBool(reg, "vacantignoreadvanced", "driverlist.vacantignoreadvanced", vacantIgnoreAdvanced);
    // The three-way entry wins whenever it exists. Without it the yes/no setting can only choose
    // between 1 and 0, so a view of 2 held before the call comes out as 0 when nothing is stored.
    if (reg.valueExists(QStringLiteral("driverdetailview")))
        view = reg.readInteger(QStringLiteral("driverdetailview"));
    else
        view = ReadStoredBool(reg, "detaileddrivers", "driverlist.detaileddrivers", view == 1) ? 1 : 0;
    // A stored number outside the three views goes to the nearest one: 7 becomes 2 and -3 becomes
    // 0.
    view = std::clamp(view, 0, 2);
    showGPSSuburb = ReadStoredBool(reg, "showGPSSuburb", "driverlist.showgpssuburb", showGPSSuburb);
    vacantDriversFirst = ReadStoredBool(reg, "vacantDriversFirst", "driverlist.vacantdriversfirst", vacantDriversFirst);
    vacantCarsBottom = ReadStoredBool(reg, "vacantcarsBottom", nullptr, vacantCarsBottom);
    // Negative sizes become 0 here, while width and height above stay unlimited because -1 is
    // their mark for "not stored".
    vcWidth = std::max(0, ReadStoredInt(reg, "vcwidth", nullptr, vcWidth));
    vcHeight = std::max(0, ReadStoredInt(reg, "vcheight", nullptr, vcHeight));
    fontSize = std::clamp(ReadStoredInt(reg, "fontsize", "driverlist.fontsize", fontSize), 5, 15);
}

// Each name written here is also read by load, so a new option needs a line in both methods.
void DriverListOptions::save(platform::Registry &reg) const
{
    // An unset size is written as -1 and reads back as -1, which keeps its meaning.
    reg.writeInteger(QStringLiteral("width"), width);
    reg.writeInteger(QStringLiteral("height"), height);
    reg.writeBool(QStringLiteral("vacantcars"), vacantCars);
    reg.writeBool(QStringLiteral("showhints"), showHints);
    reg.writeBool(QStringLiteral("loggedononly"), loggedOnOnly);
    // Once this is written, load no longer consults "detaileddrivers", which is not saved here.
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
