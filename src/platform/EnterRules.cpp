#include "platform/EnterKey.h"

namespace platform {
namespace {

using D = EnterDoes;
using O = OwnEnter;

// The controls whose Enter is their form's own, by object name: the sweep
// of the table fails a form that no longer has one of them.
constexpr OwnEnterControl TFJobSearchOwn[] = {{"JobNo", O::Searches}, {"Grid", O::ShowsRow}};
constexpr OwnEnterControl TFMapMainOwn[] = {{"Edit1", O::Searches}, {"Edit2", O::Searches}};
constexpr OwnEnterControl TFServZoneMaintOwn[] = {{"availableGrid", O::MovesRow}, {"zoneGrid", O::MovesRow}};
constexpr OwnEnterControl TFServAreaZoneMapOwn[] = {{"areaEdit", O::TakesRow}};
constexpr OwnEnterControl TFServAreaMappingOwn[] = {{"entry", O::TakesRow}};
constexpr OwnEnterControl TFManifestBuilderOwn[] = {{"AvailableJobs", O::MovesRow}, {"currentManifest", O::MovesRow}};
constexpr OwnEnterControl SuburbGroupEditorOwn[] = {{"availableGrid", O::MovesRow}, {"groupGrid", O::MovesRow}};

// A form whose description has Enter move the focus on wherever the
// keyboard is: out of a text box of several lines, past a button and out of
// a cell being typed into as well (Ctrl+Enter stays a text box's new line).
constexpr EnterRule Anywhere(const char *form, std::span<const OwnEnterControl> own = {})
{
    return {.form = form,
            .textBoxes = D::MovesOn,
            .buttons = ButtonEnter::MovesOn,
            .cells = CellEnter::MovesOn,
            .own = own};
}

// A form whose description gives Enter its finishing button (its default OK,
// Send, Select, Add): Enter presses it from the controls named.
constexpr EnterRule PressesItsButton(const char *form, bool boxes, bool textBoxes, bool others)
{
    return {.form = form,
            .boxes = boxes ? D::PressesButton : D::MovesOn,
            .textBoxes = textBoxes ? D::PressesButton : D::NewLine,
            .others = others ? D::PressesButton : D::MovesOn};
}

// By the form's class, each row with named fields: what a row leaves out is
// the common rule. Most forms are filled in box by box, and Enter moves on
// through them to the buttons, pressing the one it is on; where a form's
// own description has Enter move on anywhere, it moves on past the buttons
// too; only where a description gives Enter a button does it press that
// one, on the controls the description names. Where a form's description
// is silent, Enter never sends or saves what is half typed: it moves on,
// and a text box of several lines takes it as a new line.
constexpr EnterRule Rules[] = {
    // Start-up
    {.form = "TFLogin", .windowsOwn = O::LogsIn},
    Anywhere("TFSetup"),
    {.form = "TFConnectionClosed"},
    {.form = "TFDownload"},
    // The board and its windows
    {.form = "TFLaunch", .windowsOwn = O::PanelsKey},
    Anywhere("TFJobSearch", TFJobSearchOwn),
    {.form = "TFMapMain", .own = TFMapMainOwn},
    Anywhere("TFgeocodeAddLocation"),
    {.form = "TFGeofenceReport"},
    {.form = "TFServZoneMaint", .own = TFServZoneMaintOwn},
    {.form = "TFServAreaZoneMap", .own = TFServAreaZoneMapOwn},
    {.form = "TFServAreaNames"},
    {.form = "TFGeofence"},
    {.form = "TFAddressErrors"},
    {.form = "TFStatus"},
    // Booking and changing jobs
    Anywhere("TFJobMod"),
    Anywhere("TFJobModGlimstrow"),
    Anywhere("TFSetTimeBrox"),
    Anywhere("TFSetTimeDWE"),
    Anywhere("TFSetTimeOGU"),
    Anywhere("TFSetTimeSollen"),
    Anywhere("TFCubicDimentions"),
    // The job's actions
    Anywhere("TFCancelJob"),
    Anywhere("TFFutileJob"),
    Anywhere("TFSetPickupTime"),
    Anywhere("TFSetPOD"),
    PressesItsButton("TFDespatchNote", true, false, true),
    PressesItsButton("TFVehicle", true, false, true),
    Anywhere("TFDelayJob"),
    Anywhere("TFSetJobETD"),
    Anywhere("TFSetCompleteTime"),
    Anywhere("TFSetSuburb"),
    {.form = "TFEventCodeEntry"},
    Anywhere("TFDriverSplitJob"),
    Anywhere("TFDriverSplitJobAdvanced"),
    Anywhere("TFNote"),
    {.form = "TFZELSearchCustomer", .windowsOwn = O::Chooses},
    PressesItsButton("TFAddressSearch", true, false, true),
    PressesItsButton("TFJobModSetSuburb", true, false, true),
    Anywhere("TFModifyStopTimes"),
    {.form = "TFProjectInfo"},
    {.form = "TFFrmJobDetailsEMail"},
    {.form = "TFGeneratePermanents"},
    {.form = "TFSetadvanceTime"},
    {.form = "TFRecommend"},
    // Times and prices
    Anywhere("TFSetTime"),
    Anywhere("TFSetTimeOrvel"),
    Anywhere("TFSetTimeVKR"),
    Anywhere("TFSetTimeWithReturn"),
    // Enter moves on anywhere but in a cell, which is sent as Enter takes it.
    {.form = "TFpricingSummaryPelko", .textBoxes = D::MovesOn, .buttons = ButtonEnter::MovesOn},
    // Drivers and messages
    {.form = "TFSendSMS"},
    PressesItsButton("TFMessageDriver", false, true, false),
    PressesItsButton("TFMessageAllDrivers", false, true, false),
    PressesItsButton("TFDirectDriver", false, true, false),
    {.form = "TFAcceptReject", .textBoxes = D::MovesOn},
    PressesItsButton("TFMobileInfo", true, false, true),
    Anywhere("TFAddSignature"),
    Anywhere("TFVehicleInfo"),
    {.form = "TFDeviceAccess"},
    Anywhere("TFDriverDetails"),
    {.form = "TFDriverHours"},
    {.form = "TFDriverMods"},
    {.form = "TFDriverFullDetails"},
    {.form = "TFDriverSnail"},
    {.form = "TFDeviceHistory"},
    Anywhere("TFJobAssetSearch"),
    {.form = "TFAssetSearch", .windowsOwn = O::Chooses},
    // Work lists and queries
    Anywhere("TFQueryJob"),
    Anywhere("TFQueryHandler"),
    Anywhere("TFQueryHandleNotify"),
    Anywhere("TFLastAllocated"),
    {.form = "TFLateJobs"},
    {.form = "TFCheckCompleted"},
    {.form = "TFQueryList"},
    // Manifests and run sheets
    Anywhere("TFManifestBuilder", TFManifestBuilderOwn),
    Anywhere("TFNewManifest"),
    {.form = "TFNewAutoManifest"},
    Anywhere("TFNewManifestStop"),
    PressesItsButton("TFManifestAllocate", true, false, true),
    PressesItsButton("TFManifestJobFilter", true, false, true),
    {.form = "TFManifestSendSMS"},
    {.form = "TFManifestBuilderPTVImport"},
    Anywhere("TFManifestDocket"),
    {.form = "TFManifestBilling"},
    {.form = "TFManifestHistory"},
    {.form = "TFManifestSearch"},
    {.form = "TFManifestMapJobs"},
    Anywhere("TFrunSheetBuilder"),
    Anywhere("TFrunSheetSearch"),
    Anywhere("TFrsStopEdit"),
    // Settings
    {.form = "TFPreferences"},
    {.form = "TFChannelSelectPasswd"},
    {.form = "TFShowCalOptions"},
    {.form = "TFChannelSelect"},
    {.form = "TFDespatchCalendar"},
    {.form = "TFDespatcherCheckList"},
    {.form = "TFZoneColourDef", .own = SuburbGroupEditorOwn},
    {.form = "TFRankMaint", .own = SuburbGroupEditorOwn},
    {.form = "TFServAreaMapping", .own = TFServAreaMappingOwn},
};

}

std::span<const EnterRule> EnterRules()
{
    return Rules;
}

}
