#pragma once

namespace platform {
class Registry;
}

// The driver list's per-user options as they are stored: each value of the
// panel's key wins, else the site's layout default, else what the panel
// starts with.
struct DriverListOptions {
    static constexpr int Cream = 0x00F0FBFF;

    int selectedColour = Cream; // "Selected Dr:", 0x00BBGGRR
    int width = -1, height = -1; // the panel's size; -1 when not stored
    bool vacantCars = false;
    int detailFontSize = 9;
    int detailRowHeight = 19;
    bool showHints = false;
    bool loggedOnOnly = false;
    bool showPrealloc = false;
    bool groupedShowSuburb = false;
    bool groupedShowGPSSuburb = false;
    bool groupedShowDestinationSuburb = false;
    bool groupedShowDestinationState = false;
    bool showName = false;
    bool hideVehicle = false;
    bool onlyMyVacant = false;
    bool vacantIgnoreAdvanced = false;
    int view = 0; // 0 grouped, 1 detailed, 2 list
    bool showGPSSuburb = false;
    bool vacantDriversFirst = false;
    bool vacantCarsBottom = false;
    int vcWidth = 230, vcHeight = 160;
    int fontSize = 8;

    // Reads every stored value over the current ones.
    void load(const platform::Registry &reg);
    // Writes every stored value.
    void save(platform::Registry &reg) const;
};
