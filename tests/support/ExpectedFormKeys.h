#pragma once

// What the keys do in each form of the console, as each form's own
// description gives them, form by form in the order the descriptions come:
// written here in the descriptions' own terms, apart from the console's
// table of forms (platform/EnterKey.h), which the sweeps (FormEnter.h) test
// against it, so that a wrong row of that table shows as a form doing what
// its description does not say.
//
// A description says one of three things of Enter: nothing; that Enter
// moves the focus to the next control wherever the keyboard is ("anywhere",
// "in any field", "in the window", or the form's key preview turning Enter
// into a move); or that it presses the form's finishing button (its default
// OK, Send, Select or Add). Where Enter moves on anywhere, a button is
// passed over as any other control, and pressed by Space or its Alt letter.
// Where the description says nothing, Enter moves on as Tab does from the
// form's boxes, as everywhere in the console, starts a new line in a text
// box of several lines and presses the button the hand is on. Left, Right
// and a typed digit send nothing.

#include <optional>
#include <span>

namespace corvane::test::formkeys {

// What the description says Enter does, apart from the controls and windows
// it gives an Enter of their own.
enum class Said : unsigned char {
    // Nothing: Enter moves on as Tab does; a text box of several lines
    // takes it as a new line, and a button the hand is on is pressed.
    Nothing,
    // Enter moves the focus to the next control wherever the keyboard is: on
    // a button, and in a text box of several lines too (Ctrl+Enter is still
    // its new line).
    MovesOnAnywhere,
    // Enter presses the form's finishing button from the controls named in
    // `from`; a button the hand is on is pressed itself; anywhere else Enter
    // moves on as Tab does.
    PressesItsButton,
};

// The controls from which Enter presses the form's finishing button.
enum From : unsigned char {
    Boxes = 1,     // its one-line boxes (line, spin, date and time boxes, lists typed into)
    TextBoxes = 2, // its text box of several lines
    Others = 4,    // its lists, grids, tick boxes, drop-down lists and boxes that take no typing
};

// What the description says Enter does in a cell of a grid being typed into.
enum class Cell : unsigned char {
    // Nothing of its own: where Enter moves on anywhere the cell's edit ends
    // and the keyboard goes on; elsewhere the cell takes it.
    AsTheForm,
    // The cell's edit ends, checked as it ends, and the keyboard goes on
    // from the grid; the form has such a cell.
    MovesOn,
    // The cell is taken and sent as the form sends it; the cell stays chosen.
    Sends,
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
    Said enter = Said::Nothing;
    // With PressesItsButton: the controls it presses the button from.
    unsigned char from = 0;
    // "Enter does not start a new line" in its text box, where the
    // description says nothing else of Enter: it moves on there.
    bool noNewLine = false;
    Cell cells = Cell::AsTheForm;
    // The window sees every key first and takes Enter as its own.
    std::optional<Own> window = std::nullopt;
    std::span<const OwnControl> own = {};
    // What its description has the form send as a key reaches it ("element
    // command" of the request): as a box is left (Tab, or Enter moving on),
    // as a key is typed into a box (a search as the despatcher types), or
    // as a list's choice moved by a key is taken at once.
    std::span<const char *const> sends = {};
};

namespace byform {

// "Enter in the job number edit runs the search"; a result the keys choose
// is shown on the board as a click on it shows it.
constexpr OwnControl JobSearch[] = {{"JobNo", Own::Searches}, {"Grid", Own::ShowsRow}};
// "Enter in the address or the city box ... finds the location".
constexpr OwnControl MapMain[] = {{"Edit1", Own::Searches}, {"Edit2", Own::Searches}};
// "Double-click or Enter on the available grid ... on the zone grid" moves
// the suburb across.
constexpr OwnControl ZoneMaint[] = {{"availableGrid", Own::MovesRow}, {"zoneGrid", Own::MovesRow}};
// "Enter in the edit": the pair's area taken, the next row chosen, the
// edit keeping the keyboard.
constexpr OwnControl AreaZoneMap[] = {{"areaEdit", Own::TakesRow}};
// "Enter in the entry field": the row's target taken, the next row chosen.
constexpr OwnControl AreaMapping[] = {{"entry", Own::TakesRow}};
// "Enter on the grid" puts the job on the chosen manifest, or takes it off.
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
    constexpr Said Anywhere = Said::MovesOnAnywhere;
    constexpr Said Button = Said::PressesItsButton;
    static constexpr Form forms[] = {
        // --- Start-up and the server link

        // The login window sees every key first: Enter takes the name, then
        // with the password logs in.
        {.form = "TFLogin", .window = Own::LogsIn},
        // The update's window says nothing of Enter.
        {.form = "TFDownload"},
        // Setup: "Enter in any field moves the focus to the next control",
        // its default "&Ok" notwithstanding.
        {.form = "TFSetup", .enter = Anywhere},
        // The connection-lost dialog says nothing of Enter.
        {.form = "TFConnectionClosed"},

        // --- Service areas and zones

        // Service Area Definition says nothing of Enter.
        {.form = "TFServAreaNames"},
        {.form = "TFServZoneMaint", .own = ZoneMaint},
        {.form = "TFServAreaZoneMap", .own = AreaZoneMap},

        // --- The board's windows

        // A floating panel's window offers every character typed in it,
        // Enter's included, to its panel.
        {.form = "TFLaunch", .window = Own::PanelsKey},
        // Job search: "in every case the key is swallowed and the focus
        // moves to the next control"; in the job number it also searches.
        {.form = "TFJobSearch", .enter = Anywhere, .own = JobSearch},
        {.form = "TFMapMain", .own = MapMain},
        // The drivers' address errors and the status window say nothing.
        {.form = "TFAddressErrors"},
        {.form = "TFStatus"},
        // The geofence editor says nothing of Enter; its location dialog:
        // "Enter moves to the next field (the key is consumed)".
        {.form = "TFGeofence"},
        {.form = "TFgeocodeAddLocation", .enter = Anywhere},
        {.form = "TFGeofenceReport"},

        // --- Booking and changing jobs

        // The job form: "Enter anywhere on the form is swallowed and moves
        // the focus to the next control".
        {.form = "TFJobMod", .enter = Anywhere, .sends = Quoted},
        // The cubic calculator: "the form sees key presses first, and Enter
        // moves the focus to the next control".
        {.form = "TFCubicDimentions", .enter = Anywhere},
        // The Glimstrow form is the job form, its keys too.
        {.form = "TFJobModGlimstrow", .enter = Anywhere, .sends = Quoted},
        // The firms' job-modify forms: key preview, and "FormKeyPress turns
        // Enter into a move to the next control", in all four.
        {.form = "TFSetTimeBrox", .enter = Anywhere, .sends = Priced},
        {.form = "TFSetTimeDWE", .enter = Anywhere, .sends = Priced},
        {.form = "TFSetTimeOGU", .enter = Anywhere, .sends = Priced},
        {.form = "TFSetTimeSollen", .enter = Anywhere, .sends = Priced},

        // --- The job's actions

        // Simple split: "Enter in any field moves the focus to the next
        // control instead of closing the dialog".
        {.form = "TFDriverSplitJob", .enter = Anywhere},
        // Advanced split: "Enter moves the focus to the next control".
        {.form = "TFDriverSplitJobAdvanced", .enter = Anywhere},
        // Recommend Job says nothing of Enter.
        {.form = "TFRecommend"},
        // Set Suburb of a stop: "&Ok" is its default button.
        {.form = "TFJobModSetSuburb", .enter = Button, .from = Boxes | Others},
        // Customer search: its key preview confirms on Enter's release, and
        // what is typed is searched as it is typed.
        {.form = "TFZELSearchCustomer", .window = Own::Chooses, .sends = Searched},
        // Frequent address search: key preview off, "Select" the default.
        {.form = "TFAddressSearch", .enter = Button, .from = Boxes | Others},
        // The note: "key preview turns Enter into a move to the next
        // control, in the memo as well".
        {.form = "TFNote", .enter = Anywhere},
        // The action dialogs: "with the form's key preview on, Enter moves
        // to the next control" in the futile, ready-time, cancel and
        // proof-of-delivery dialogs; "in the despatch-note and vehicle
        // dialogs Enter presses the default &Ok".
        {.form = "TFFutileJob", .enter = Anywhere},
        {.form = "TFDespatchNote", .enter = Button, .from = Boxes | Others},
        {.form = "TFVehicle", .enter = Button, .from = Boxes | Others},
        {.form = "TFSetPickupTime", .enter = Anywhere},
        {.form = "TFCancelJob", .enter = Anywhere},
        {.form = "TFSetPOD", .enter = Anywhere},
        // The driver's suburb: "a tool window with key preview on, so Enter
        // moves to the next control".
        {.form = "TFSetSuburb", .enter = Anywhere},
        // The project and e-mail windows say nothing of Enter.
        {.form = "TFProjectInfo"},
        {.form = "TFFrmJobDetailsEMail"},
        // Modify stop times: "Enter anywhere in the window moves the focus
        // to the next control", out of a time being typed into too.
        {.form = "TFModifyStopTimes", .enter = Anywhere, .cells = Cell::MovesOn},
        // Event codes, permanents and advance times say nothing of Enter.
        {.form = "TFEventCodeEntry"},
        {.form = "TFGeneratePermanents"},
        {.form = "TFSetadvanceTime"},
        // ETD, delay and completion time: "in all three the Enter key moves
        // the focus to the next field instead of closing the dialog".
        {.form = "TFSetJobETD", .enter = Anywhere},
        {.form = "TFDelayJob", .enter = Anywhere},
        {.form = "TFSetCompleteTime", .enter = Anywhere},

        // --- Times and prices

        // Set Time: "Enter anywhere in the form (the form previews keys) is
        // swallowed and moves the focus to the next control, as Tab does".
        {.form = "TFSetTime", .enter = Anywhere, .sends = Priced},
        // The pricing summary: "Enter in the window or in a filter field
        // moves the focus to the next control, as Tab does"; Enter in a
        // cell of its grid sends the cell.
        {.form = "TFpricingSummaryPelko", .enter = Anywhere, .cells = Cell::Sends},
        // The Orvel, return-times and VKR forms keep Set Time's keys.
        {.form = "TFSetTimeOrvel", .enter = Anywhere, .sends = Priced},
        {.form = "TFSetTimeWithReturn", .enter = Anywhere, .sends = Priced},
        {.form = "TFSetTimeVKR", .enter = Anywhere, .sends = Priced},

        // --- Drivers and messages

        // Driver Details: "Enter (character 13) is consumed and moves the
        // focus to the next control".
        {.form = "TFDriverDetails", .enter = Anywhere},
        // Message Driver: "Enter does not start a new line" in the message;
        // its Send takes it, as the broadcast's does.
        {.form = "TFMessageDriver", .enter = Button, .from = TextBoxes},
        // Message All Drivers: "&Send is the default button, so Enter in the
        // text box sends the broadcast".
        {.form = "TFMessageAllDrivers", .enter = Button, .from = TextBoxes},
        // Request From Driver: the reply box takes a new line only on
        // Control-Enter.
        {.form = "TFAcceptReject", .noNewLine = true},
        // Direct Driver: "&Send (default button, so Enter in the reply box
        // sends)".
        {.form = "TFDirectDriver", .enter = Button, .from = TextBoxes},
        // Mobile Information: "Clear Info (the default button)".
        {.form = "TFMobileInfo", .enter = Button, .from = Boxes | Others},
        // SMS, device access and its history, the hours board and driver
        // modifications say nothing of Enter.
        {.form = "TFSendSMS"},
        {.form = "TFDeviceAccess"},
        {.form = "TFDeviceHistory"},
        {.form = "TFDriverHours"},
        {.form = "TFDriverMods"},
        // Signature upload: "Keys: Enter moves the focus to the next control".
        {.form = "TFAddSignature", .enter = Anywhere},
        // The GPS trail and the full details say nothing of Enter.
        {.form = "TFDriverSnail"},
        {.form = "TFDriverFullDetails"},
        // The asset pop-up: "Enter (in the pop-up or its grid) ... accepts
        // the selection".
        {.form = "TFAssetSearch", .window = Own::Chooses},
        // Change Vehicle Info: "Enter in the dialog moves the focus to the
        // next control".
        {.form = "TFVehicleInfo", .enter = Anywhere},
        // Jobs by asset: "Enter moves the focus to the next control".
        {.form = "TFJobAssetSearch", .enter = Anywhere},

        // --- Work lists and queries

        // The completed job check says nothing of Enter.
        {.form = "TFCheckCompleted"},
        // Last allocated jobs: "Enter is consumed and moves the focus to the
        // next control".
        {.form = "TFLastAllocated", .enter = Anywhere},
        // The late jobs window says nothing of Enter.
        {.form = "TFLateJobs"},
        // Query Job, the Query Handler and the extra charges: "Enter moves
        // the focus to the next control and is not passed on"; their memos
        // take no Enter line break.
        {.form = "TFQueryJob", .enter = Anywhere},
        {.form = "TFQueryHandler", .enter = Anywhere},
        // A job's queries say nothing of Enter.
        {.form = "TFQueryList"},
        {.form = "TFQueryHandleNotify", .enter = Anywhere},

        // --- Manifests and run sheets

        // The manifest builder: "Enter typed anywhere in the window moves
        // the focus to the next control; the grids' own Enter handling
        // comes first".
        {.form = "TFManifestBuilder", .enter = Anywhere, .own = ManifestBuilder, .sends = JobShown},
        // New Manifest: "The Enter key moves the focus to the next control
        // (the dialog sees keys before its controls)". The automatic
        // manifest and the search say nothing of Enter.
        {.form = "TFNewManifest", .enter = Anywhere},
        {.form = "TFNewAutoManifest"},
        {.form = "TFManifestSearch"},
        // New Manifest Stop: "The Enter key moves the focus to the next
        // control".
        {.form = "TFNewManifestStop", .enter = Anywhere},
        // Allocate Manifest: "pressing Enter in the field (OK is the default
        // button)".
        {.form = "TFManifestAllocate", .enter = Button, .from = Boxes | Others},
        // Manifest History and the customers' SMS say nothing of Enter.
        {.form = "TFManifestHistory"},
        {.form = "TFManifestSendSMS"},
        // The job filter: "Add" is the default button.
        {.form = "TFManifestJobFilter", .enter = Button, .from = Boxes | Others},
        // The map of jobs and the tour import say nothing of Enter.
        {.form = "TFManifestMapJobs"},
        {.form = "TFManifestBuilderPTVImport"},
        // Create Docket: "Enter moves to the next control".
        {.form = "TFManifestDocket", .enter = Anywhere, .sends = Priced},
        // Manifest billing says nothing of Enter.
        {.form = "TFManifestBilling"},
        // The run sheet builder: "Enter typed anywhere in the window moves
        // the focus to the next control"; its search and stop edit: "Enter
        // in any field moves the focus to the next control".
        {.form = "TFrunSheetBuilder", .enter = Anywhere, .sends = JobShown},
        {.form = "TFrunSheetSearch", .enter = Anywhere},
        {.form = "TFrsStopEdit", .enter = Anywhere},

        // --- Settings

        // Preferences and the check list say nothing of Enter.
        {.form = "TFPreferences"},
        {.form = "TFDespatcherCheckList"},
        {.form = "TFServAreaMapping", .own = AreaMapping},
        {.form = "TFZoneColourDef", .own = SuburbGroups},
        {.form = "TFRankMaint", .own = SuburbGroups},
        // Channel selection, its password, the calendar and its diary entry
        // say nothing of Enter.
        {.form = "TFChannelSelect"},
        {.form = "TFChannelSelectPasswd"},
        {.form = "TFDespatchCalendar"},
        {.form = "TFShowCalOptions"},
    };
    return forms;
}

}
