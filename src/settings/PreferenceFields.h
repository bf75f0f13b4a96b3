#pragma once

// Where the Preferences window shows each scalar preference: the field rows
// of the site preference table (link/PreferenceTable.inc) and the sections
// of the pages they stand in. Data only; the window builds its controls
// from them.

#include "link/PrefVariable.h"

#include <QString>
#include <QTime>

#include <span>

// The kind of control of a field and the conversion it applies.
enum class FieldKind {
    Switch,
    Colour,
    SelectedColour,     // no colour stands for the console's own blue
    Text,
    Text3,              // at most 3 characters
    Text50,             // at most 50
    // Numbers, one rule per kind of setting (link/FieldRules.h): minutes of
    // lateness before or after a job's time (-1,440 to 1,440), minutes of a
    // day (0 to 1,440), a count, a weight. A value is shown as it is stored.
    UnsetMinutes,       // lateness minutes; -9999 = not set
    UnsetDriverMinutes, // minutes of a day; 9999 = not set
    Count,              // a count of pieces; 0 = not set
    Weight,             // a weight; 0 = not set
    PositiveMinutes,    // minutes of a day; 0 = not set
    DayMinutes,         // minutes of a day
    TidyDayMinutes,     // as DayMinutes, rewritten as its number when left
    NoticeMinutes,      // as TidyDayMinutes, 60 when empty on OK
    LatePickupMinutes,  // minutes of a day; 0 shows "N/A"
    Money,
    GstRate,            // money text: a rate of tax in percent, 0 to 100
    GstDivisor,         // money text; must be above 0, at most 10,001 (a rate of 0.01 %)
    SplitChoice,
    ClockHHMM,          // hours x 100 + minutes, typed
    ClockPicker,        // a time of day
    VehicleType,
    MapColour,
    VacantColour,
    CodeList,           // services to ignore on the map
    CustomerList,       // customers whose freight is not mixed
    AreaFlags,          // the 101 service-area flags of a family
    SmsFormat,
};

struct PreferenceField {
    int page;
    const char *section; // heading of the section it stands in
    int column;          // within the section
    FieldKind kind;
    const char *caption;
    PrefVariable var;    // the variable it edits, of the type its kind converts
    const char *name;    // the preference (with its member number): the control's object name
};

// How a section lays its fields out: rows in columns (a switch as its check
// box, anything else as caption and control), or a grid under column titles.
enum class SectionLayout { Rows, Grid, MapIcons };

struct PreferenceSection {
    int page;
    const char *heading;
    SectionLayout layout;
    int side;           // -1 the page's full width, else its left (0) or right (1) half
    const char *titles; // a grid's column titles, separated by '|'
};

std::span<const PreferenceField> PreferenceFields();
std::span<const PreferenceSection> PreferenceSections();
// The hint a field's control carries; empty when none.
QString PreferenceHint(const char *name);
