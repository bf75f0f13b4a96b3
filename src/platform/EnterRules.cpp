#include "platform/EnterKey.h"

namespace platform {
namespace {

using D = EnterDoes;
using T = TextBoxEnter;
using O = OwnEnter;

// By the form's class. Most forms are filled in box by box, and Enter moves
// on through them to the buttons; only a form whose own description gives
// Enter a button presses it. Where a form's description is silent, Enter in
// a box never sends or saves what is half typed: it moves on.
constexpr EnterRule Rules[] = {
    // Start-up
    {"TFLogin", D::MovesOn, T::NewLine, false, "Edit", O::LogsIn},
    {"TFSetup", D::MovesOn},
    // The board and its windows
    {"TFLaunch", D::PanelsKey},
    {"TFJobSearch", D::MovesOn, T::NewLine, false, "JobNo", O::Searches},
    {"TFMapMain", D::MovesOn, T::NewLine, false, "Edit1|Edit2", O::Searches},
    {"TFgeocodeAddLocation", D::MovesOn},
    {"TFGeofenceReport", D::MovesOn},
    {"TFServZoneMaint", D::MovesOn},
    {"TFServAreaZoneMap", D::MovesOn, T::NewLine, false, "areaEdit", O::TakesRow},
    // Booking and changing jobs
    {"TFJobMod", D::MovesOn},
    {"TFJobModGlimstrow", D::MovesOn},
    {"TFSetTimeBrox", D::MovesOn},
    {"TFSetTimeDWE", D::MovesOn},
    {"TFSetTimeOGU", D::MovesOn},
    {"TFSetTimeSollen", D::MovesOn},
    {"TFCubicDimentions", D::MovesOn},
    // The job's actions
    {"TFCancelJob", D::MovesOn},
    {"TFFutileJob", D::MovesOn},
    {"TFSetPickupTime", D::MovesOn},
    {"TFSetPOD", D::MovesOn},
    {"TFDespatchNote", D::PressesButton},
    {"TFVehicle", D::PressesButton},
    {"TFDelayJob", D::MovesOn},
    {"TFSetJobETD", D::MovesOn},
    {"TFSetCompleteTime", D::MovesOn},
    {"TFSetSuburb", D::MovesOn},
    {"TFEventCodeEntry", D::MovesOn},
    {"TFDriverSplitJob", D::MovesOn},
    {"TFDriverSplitJobAdvanced", D::MovesOn},
    {"TFNote", D::MovesOn, T::MovesOn},
    {"TFZELSearchCustomer", D::MovesOn, T::NewLine, false, "CustomerCode|CustomerName|CustomerPhone", O::Chooses},
    {"TFAddressSearch", D::PressesButton},
    {"TFJobModSetSuburb", D::PressesButton},
    {"TFModifyStopTimes", D::MovesOn, T::NewLine, true},
    {"TFProjectInfo", D::MovesOn},
    {"TFFrmJobDetailsEMail", D::MovesOn},
    {"TFGeneratePermanents", D::MovesOn},
    {"TFSetadvanceTime", D::MovesOn},
    {"TFRecommend", D::MovesOn},
    // Times and prices
    {"TFSetTime", D::MovesOn},
    {"TFSetTimeOrvel", D::MovesOn},
    {"TFSetTimeVKR", D::MovesOn},
    {"TFSetTimeWithReturn", D::MovesOn},
    {"TFpricingSummaryPelko", D::MovesOn},
    // Drivers and messages
    {"TFSendSMS", D::MovesOn},
    {"TFMessageDriver", D::PressesButton, T::FormsOwn},
    {"TFMessageAllDrivers", D::PressesButton, T::FormsOwn},
    {"TFDirectDriver", D::PressesButton, T::FormsOwn},
    {"TFAcceptReject", D::MovesOn, T::FormsOwn},
    {"TFAddSignature", D::MovesOn},
    {"TFVehicleInfo", D::MovesOn},
    {"TFDeviceAccess", D::MovesOn},
    {"TFDriverDetails", D::MovesOn},
    {"TFDriverHours", D::MovesOn},
    {"TFDriverMods", D::MovesOn},
    // Work lists and queries
    {"TFQueryJob", D::MovesOn, T::MovesOn},
    {"TFQueryHandler", D::MovesOn, T::MovesOn},
    {"TFQueryHandleNotify", D::MovesOn, T::MovesOn},
    {"TFLastAllocated", D::MovesOn},
    {"TFLateJobs", D::MovesOn},
    // Manifests and run sheets
    {"TFManifestBuilder", D::MovesOn},
    {"TFNewManifest", D::MovesOn, T::MovesOn},
    {"TFNewAutoManifest", D::MovesOn},
    {"TFNewManifestStop", D::MovesOn},
    {"TFManifestAllocate", D::PressesButton},
    {"TFManifestJobFilter", D::PressesButton},
    {"TFManifestSendSMS", D::MovesOn},
    {"TFManifestBuilderPTVImport", D::MovesOn},
    {"TFManifestDocket", D::MovesOn},
    {"TFManifestBilling", D::MovesOn},
    {"TFrunSheetBuilder", D::MovesOn},
    {"TFrunSheetSearch", D::MovesOn},
    {"TFrsStopEdit", D::MovesOn},
    // Settings
    {"TFPreferences", D::MovesOn},
    {"TFChannelSelectPasswd", D::MovesOn},
    {"TFShowCalOptions", D::MovesOn},
    {"TFServAreaMapping", D::MovesOn, T::NewLine, false, "entry", O::TakesRow},
};

}

std::span<const EnterRule> EnterRules()
{
    return Rules;
}

}
