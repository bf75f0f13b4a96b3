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

// By the form's class, each row with named fields: what a row leaves out is
// the common rule. Most forms are filled in box by box, and Enter moves on
// through them to the buttons, pressing the one it is on; only where a
// form's own description gives Enter a button does it press that one, on
// the controls the description names. Where a form's description is silent,
// Enter never sends or saves what is half typed: it moves on.
constexpr EnterRule Rules[] = {
    // Start-up
    {.form = "TFLogin", .windowsOwn = O::LogsIn},
    {.form = "TFSetup"},
    {.form = "TFConnectionClosed"},
    {.form = "TFDownload"},
    // The board and its windows
    {.form = "TFLaunch", .windowsOwn = O::PanelsKey},
    {.form = "TFJobSearch", .own = TFJobSearchOwn},
    {.form = "TFMapMain", .own = TFMapMainOwn},
    {.form = "TFgeocodeAddLocation"},
    {.form = "TFGeofenceReport"},
    {.form = "TFServZoneMaint", .own = TFServZoneMaintOwn},
    {.form = "TFServAreaZoneMap", .own = TFServAreaZoneMapOwn},
    {.form = "TFServAreaNames"},
    {.form = "TFGeofence"},
    {.form = "TFAddressErrors"},
    {.form = "TFStatus"},
    // Booking and changing jobs
    {.form = "TFJobMod"},
    {.form = "TFJobModGlimstrow"},
    {.form = "TFSetTimeBrox"},
    {.form = "TFSetTimeDWE"},
    {.form = "TFSetTimeOGU"},
    {.form = "TFSetTimeSollen"},
    {.form = "TFCubicDimentions"},
    // The job's actions
    {.form = "TFCancelJob", .textBoxes = D::MovesOn},
    {.form = "TFFutileJob"},
    {.form = "TFSetPickupTime"},
    {.form = "TFSetPOD"},
    {.form = "TFDespatchNote", .boxes = D::PressesButton},
    {.form = "TFVehicle", .boxes = D::PressesButton},
    {.form = "TFDelayJob"},
    {.form = "TFSetJobETD"},
    {.form = "TFSetCompleteTime"},
    {.form = "TFSetSuburb"},
    {.form = "TFEventCodeEntry"},
    {.form = "TFDriverSplitJob"},
    {.form = "TFDriverSplitJobAdvanced"},
    {.form = "TFNote", .textBoxes = D::MovesOn},
    {.form = "TFZELSearchCustomer", .windowsOwn = O::Chooses},
    {.form = "TFAddressSearch", .boxes = D::PressesButton, .others = D::PressesButton},
    {.form = "TFJobModSetSuburb", .boxes = D::PressesButton},
    {.form = "TFModifyStopTimes", .cells = CellEnter::MovesOn},
    {.form = "TFProjectInfo"},
    {.form = "TFFrmJobDetailsEMail"},
    {.form = "TFGeneratePermanents"},
    {.form = "TFSetadvanceTime"},
    {.form = "TFRecommend"},
    // Times and prices
    {.form = "TFSetTime"},
    {.form = "TFSetTimeOrvel"},
    {.form = "TFSetTimeVKR"},
    {.form = "TFSetTimeWithReturn"},
    {.form = "TFpricingSummaryPelko"},
    // Drivers and messages
    {.form = "TFSendSMS"},
    {.form = "TFMessageDriver", .textBoxes = D::PressesButton},
    {.form = "TFMessageAllDrivers", .textBoxes = D::PressesButton},
    {.form = "TFDirectDriver", .textBoxes = D::PressesButton},
    {.form = "TFAcceptReject", .textBoxes = D::MovesOn},
    {.form = "TFMobileInfo", .others = D::PressesButton},
    {.form = "TFAddSignature"},
    {.form = "TFVehicleInfo"},
    {.form = "TFDeviceAccess"},
    {.form = "TFDriverDetails"},
    {.form = "TFDriverHours"},
    {.form = "TFDriverMods"},
    {.form = "TFDriverFullDetails"},
    {.form = "TFDriverSnail"},
    {.form = "TFDeviceHistory"},
    {.form = "TFJobAssetSearch"},
    {.form = "TFAssetSearch", .windowsOwn = O::Chooses},
    // Work lists and queries
    {.form = "TFQueryJob", .textBoxes = D::MovesOn},
    {.form = "TFQueryHandler", .textBoxes = D::MovesOn},
    {.form = "TFQueryHandleNotify", .textBoxes = D::MovesOn},
    {.form = "TFLastAllocated"},
    {.form = "TFLateJobs"},
    {.form = "TFCheckCompleted"},
    {.form = "TFQueryList"},
    // Manifests and run sheets
    {.form = "TFManifestBuilder", .own = TFManifestBuilderOwn},
    {.form = "TFNewManifest", .textBoxes = D::MovesOn},
    {.form = "TFNewAutoManifest"},
    {.form = "TFNewManifestStop"},
    {.form = "TFManifestAllocate", .boxes = D::PressesButton},
    {.form = "TFManifestJobFilter", .boxes = D::PressesButton, .others = D::PressesButton},
    {.form = "TFManifestSendSMS"},
    {.form = "TFManifestBuilderPTVImport"},
    {.form = "TFManifestDocket"},
    {.form = "TFManifestBilling"},
    {.form = "TFManifestHistory"},
    {.form = "TFManifestSearch"},
    {.form = "TFManifestMapJobs"},
    {.form = "TFrunSheetBuilder"},
    {.form = "TFrunSheetSearch"},
    {.form = "TFrsStopEdit"},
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
