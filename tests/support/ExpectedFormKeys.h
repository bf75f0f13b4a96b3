#pragma once

// What the keys do in each form of the console, as each form's own
// description gives them: written here apart from the console's table of
// forms (platform/EnterKey.h), which the sweeps (FormEnter.h) test against
// it, so that a wrong row of that table shows as a form doing what its
// description does not say.
//
// Where a form's description is silent, Enter moves on as Tab does in its
// boxes and on its other controls, and starts a new line in a text box of
// several lines; Left, Right and a typed digit send nothing.

#include <optional>
#include <span>

namespace corvane::test::formkeys {

enum class Enter : unsigned char {
    MovesOn,  // the keyboard goes on to the next control, as Tab takes it
    Finishes, // the form's finishing button is pressed (OK, Send, Select, Add)
    NewLine,  // a text box's own new line
};

// An Enter of the form's own, in a control or in the whole window.
enum class Own : unsigned char {
    Searches,  // looks up what the box holds; the form stays
    TakesRow,  // takes the value for the chosen row; the form stays, nothing sent
    MovesRow,  // moves the chosen row into the other list, which may send
    ShowsRow,  // shows the chosen row's job on the board; nothing sent
    LogsIn,    // the login's name, then password and log in; the form closes
    Chooses,   // takes the row chosen, closing the form
    PanelsKey, // the hosted panel's key, which may send
};

struct OwnControl {
    const char *name; // the control's object name
    Own does;
};

struct Form {
    const char *form; // the form's class
    Enter boxes = Enter::MovesOn;
    Enter textBoxes = Enter::NewLine;
    Enter others = Enter::MovesOn;
    // In a cell of a grid being typed into: the edit ends, checked as it
    // ends, and the keyboard goes on from the grid; else the cell takes it.
    bool cellsMoveOn = false;
    std::optional<Own> window = std::nullopt;
    std::span<const OwnControl> own = {};
    // What its description has the form send as a key reaches it ("element
    // command" of the request): as a box is left (Tab, or Enter moving on),
    // as a key is typed into a box (a search as the despatcher types), or
    // as a list's choice moved by a key is taken at once.
    std::span<const char *const> sends = {};
};

namespace byform {

constexpr OwnControl JobSearch[] = {{"JobNo", Own::Searches}, {"Grid", Own::ShowsRow}};
constexpr OwnControl MapMain[] = {{"Edit1", Own::Searches}, {"Edit2", Own::Searches}};
constexpr OwnControl ZoneMaint[] = {{"availableGrid", Own::MovesRow}, {"zoneGrid", Own::MovesRow}};
constexpr OwnControl AreaZoneMap[] = {{"areaEdit", Own::TakesRow}};
constexpr OwnControl AreaMapping[] = {{"entry", Own::TakesRow}};
constexpr OwnControl ManifestBuilder[] = {{"AvailableJobs", Own::MovesRow}, {"currentManifest", Own::MovesRow}};
// "Double-click or Enter in Available Suburbs ... in the group grid".
constexpr OwnControl SuburbGroups[] = {{"availableGrid", Own::MovesRow}, {"groupGrid", Own::MovesRow}};

// A box of the time forms and the docket left prices the job anew.
constexpr const char *Priced[] = {"pricepay"};
// A box of the job forms left asks the server for the job's price.
constexpr const char *Quoted[] = {"pricepay", "booking QUOTE"};
// A job of a builder's lists taking the keyboard shows its details.
constexpr const char *JobShown[] = {"version"};
// The customer search looks up what is typed as the despatcher types.
constexpr const char *Searched[] = {"SEARCH"};

}

// Every form, and what its description gives its keys.
inline std::span<const Form> Forms()
{
    using namespace byform;
    static constexpr Form forms[] = {
        // Start-up: the login sees every key first; Enter takes the name,
        // then with the password logs in.
        {.form = "TFLogin", .window = Own::LogsIn},
        {.form = "TFSetup"},
        // "Enter in any field moves the focus to the next control."
        {.form = "TFConnectionClosed"},
        {.form = "TFDownload"},
        // The floating window's key preview offers every character,
        // Enter's included, to its panel.
        {.form = "TFLaunch", .window = Own::PanelsKey},
        // Enter in the job number runs the search; on a result chosen it
        // shows it, as a click does; elsewhere it moves on.
        {.form = "TFJobSearch", .own = JobSearch},
        // Enter in the address or city box finds the place.
        {.form = "TFMapMain", .own = MapMain},
        // "Enter moves to the next field."
        {.form = "TFgeocodeAddLocation"},
        {.form = "TFGeofenceReport"},
        // Enter on either grid moves the suburb across.
        {.form = "TFServZoneMaint", .own = ZoneMaint},
        // Enter in the area box takes the area for the chosen pair.
        {.form = "TFServAreaZoneMap", .own = AreaZoneMap},
        // "In the service-area dialog Enter moves to the next control."
        {.form = "TFServAreaNames"},
        {.form = "TFGeofence"},
        {.form = "TFAddressErrors"},
        {.form = "TFStatus"},
        // "Enter anywhere on the form is swallowed and moves the focus to
        // the next control."
        {.form = "TFJobMod", .sends = Quoted},
        {.form = "TFJobModGlimstrow", .sends = Quoted},
        // The firms' forms turn Enter into a move to the next control.
        {.form = "TFSetTimeBrox", .sends = Priced},
        {.form = "TFSetTimeDWE", .sends = Priced},
        {.form = "TFSetTimeOGU", .sends = Priced},
        {.form = "TFSetTimeSollen", .sends = Priced},
        // "The form sees key presses first, and Enter moves the focus to
        // the next control."
        {.form = "TFCubicDimentions"},
        // The action dialogs' key preview: Enter moves on in the futile,
        // ready-time, cancel and proof-of-delivery dialogs, their reason
        // boxes too.
        {.form = "TFCancelJob", .textBoxes = Enter::MovesOn},
        {.form = "TFFutileJob"},
        {.form = "TFSetPickupTime"},
        {.form = "TFSetPOD"},
        // "In the despatch-note and vehicle dialogs Enter presses the
        // default Ok."
        {.form = "TFDespatchNote", .boxes = Enter::Finishes},
        {.form = "TFVehicle", .boxes = Enter::Finishes},
        // "In all three the Enter key moves the focus to the next field."
        {.form = "TFDelayJob"},
        {.form = "TFSetJobETD"},
        {.form = "TFSetCompleteTime"},
        // A tool window with key preview: Enter moves on.
        {.form = "TFSetSuburb"},
        {.form = "TFEventCodeEntry"},
        // "Enter in any field moves the focus to the next control."
        {.form = "TFDriverSplitJob"},
        {.form = "TFDriverSplitJobAdvanced"},
        // "Key preview turns Enter into a move to the next control, in the
        // memo as well."
        {.form = "TFNote", .textBoxes = Enter::MovesOn},
        // Key preview: releasing Enter confirms the customer chosen; typed
        // keys search as the despatcher types.
        {.form = "TFZELSearchCustomer", .window = Own::Chooses, .sends = Searched},
        // Key preview off; "Select" is the default button.
        {.form = "TFAddressSearch", .boxes = Enter::Finishes, .others = Enter::Finishes},
        // "&Ok" is the default button of "Set Suburb".
        {.form = "TFJobModSetSuburb", .boxes = Enter::Finishes},
        // "Enter anywhere in the window moves the focus to the next
        // control"; a cell's edit ends and is checked as it ends.
        {.form = "TFModifyStopTimes", .cellsMoveOn = true},
        {.form = "TFProjectInfo"},
        {.form = "TFFrmJobDetailsEMail"},
        {.form = "TFGeneratePermanents"},
        {.form = "TFSetadvanceTime"},
        {.form = "TFRecommend"},
        // "Enter anywhere in the form (the form previews keys) is swallowed
        // and moves the focus to the next control, as Tab does."
        {.form = "TFSetTime", .sends = Priced},
        {.form = "TFSetTimeOrvel", .sends = Priced},
        {.form = "TFSetTimeVKR", .sends = Priced},
        {.form = "TFSetTimeWithReturn", .sends = Priced},
        // "Enter in the window or in a filter field moves the focus to the
        // next control"; Enter in the grid sends the cell.
        {.form = "TFpricingSummaryPelko"},
        {.form = "TFSendSMS"},
        // "Send" is the default button: Enter in the message sends.
        {.form = "TFMessageDriver", .textBoxes = Enter::Finishes},
        {.form = "TFMessageAllDrivers", .textBoxes = Enter::Finishes},
        {.form = "TFDirectDriver", .textBoxes = Enter::Finishes},
        // The reply box takes no Enter line break.
        {.form = "TFAcceptReject", .textBoxes = Enter::MovesOn},
        // "Clear Info" is the default button.
        {.form = "TFMobileInfo", .others = Enter::Finishes},
        // "Keys: Enter moves the focus to the next control."
        {.form = "TFAddSignature"},
        // "Enter in the dialog moves the focus to the next control."
        {.form = "TFVehicleInfo"},
        // Enter in the pop-up or its grid accepts the asset chosen.
        {.form = "TFAssetSearch", .window = Own::Chooses},
        {.form = "TFDeviceAccess"},
        // "Enter (character 13) is consumed and moves the focus to the next
        // control."
        {.form = "TFDriverDetails"},
        {.form = "TFDriverHours"},
        {.form = "TFDriverMods"},
        {.form = "TFDriverFullDetails"},
        {.form = "TFDriverSnail"},
        {.form = "TFDeviceHistory"},
        // "Enter moves the focus to the next control."
        {.form = "TFJobAssetSearch"},
        // The query memos take no Enter line break: "Enter moves the focus
        // to the next control and is not passed on."
        {.form = "TFQueryJob", .textBoxes = Enter::MovesOn},
        {.form = "TFQueryHandler", .textBoxes = Enter::MovesOn},
        {.form = "TFQueryHandleNotify", .textBoxes = Enter::MovesOn},
        // "Enter is consumed and moves the focus to the next control."
        {.form = "TFLastAllocated"},
        {.form = "TFLateJobs"},
        {.form = "TFCheckCompleted"},
        {.form = "TFQueryList"},
        // Enter typed anywhere moves on; the grids' own Enter moves a job
        // on or off the manifest.
        {.form = "TFManifestBuilder", .own = ManifestBuilder, .sends = JobShown},
        // "The Enter key moves the focus to the next control (the dialog
        // sees keys before its controls)."
        {.form = "TFNewManifest", .textBoxes = Enter::MovesOn},
        {.form = "TFNewAutoManifest"},
        {.form = "TFNewManifestStop"},
        // "OK is the default button": Enter in the driver field presses it.
        {.form = "TFManifestAllocate", .boxes = Enter::Finishes},
        // "Add" is the default button.
        {.form = "TFManifestJobFilter", .boxes = Enter::Finishes, .others = Enter::Finishes},
        {.form = "TFManifestSendSMS"},
        {.form = "TFManifestBuilderPTVImport"},
        // "Enter moves to the next control."
        {.form = "TFManifestDocket", .sends = Priced},
        {.form = "TFManifestBilling"},
        {.form = "TFManifestHistory"},
        {.form = "TFManifestSearch"},
        {.form = "TFManifestMapJobs"},
        // "Enter typed anywhere in the window moves the focus to the next
        // control."
        {.form = "TFrunSheetBuilder", .sends = JobShown},
        {.form = "TFrunSheetSearch"},
        {.form = "TFrsStopEdit"},
        {.form = "TFPreferences"},
        {.form = "TFChannelSelectPasswd"},
        {.form = "TFShowCalOptions"},
        {.form = "TFChannelSelect"},
        {.form = "TFDespatchCalendar"},
        {.form = "TFDespatcherCheckList"},
        // Double-click or Enter in either grid moves the suburb across.
        {.form = "TFZoneColourDef", .own = SuburbGroups},
        {.form = "TFRankMaint", .own = SuburbGroups},
        // Enter in the entry takes the target for the chosen row.
        {.form = "TFServAreaMapping", .own = AreaMapping},
    };
    return forms;
}

}
