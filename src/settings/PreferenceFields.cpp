/*
 * Builds two constant tables at compile time, the fields and the sections of the preference pages,
 * and hands them out as read-only spans. The field rows come from the included preference table,
 * through macros defined just for that include; the section rows are written out here. A field
 * refers to its section by page and heading text, so a heading changed in one place must be
 * changed in the other.
 */
#include "settings/PreferenceFields.h"

#include "link/Preferences.h"

#include <cstring>

namespace {

// Each macro turns one kind of table row into an initializer or into nothing: the four empty ones
// drop rows that carry no page placement. PREF_PAGE_AT points at member n of a family and joins
// its name and number, so var PrefX with n 3 is named "PrefX3".
constexpr PreferenceField fieldTable[] = {
#define PREF_BOOL(var)
#define PREF(type, var, attr, def, flags)
#define PREF_SHARED(type, var, attr, def, flags)
#define PREF_FAMILY(type, var, size, first, last, name, def, flags)
#define PREF_PAGE(page, section, column, kind, caption, var) \
    {page, section, column, FieldKind::kind, caption, PrefVariable(&var), #var},
#define PREF_PAGE_AT(page, section, column, kind, caption, var, n) \
    {page, section, column, FieldKind::kind, caption, PrefVariable(var.data() + n), #var #n},
#include "link/PreferenceTable.inc"
#undef PREF_BOOL
#undef PREF
#undef PREF_SHARED
#undef PREF_FAMILY
#undef PREF_PAGE
#undef PREF_PAGE_AT
};

// Sections that share a page and have sides 0 and 1 stand next to each other: on page 1 the vacant
// car colour rows take the left half and the two-column grid the right. Rows sections leave the
// titles empty, as they have no column headings.
constexpr PreferenceSection sectionTable[] = {
    {0, "Behaviour", SectionLayout::Rows, -1, ""},
    {0, "Job Modifications", SectionLayout::Rows, -1, ""},
    {1, "Vehicle Identification", SectionLayout::MapIcons, -1, "Map Icon|Colour|Vehicle Type"},
    {1, "Map Vacant Car Colour", SectionLayout::Rows, 0, ""},
    {1, "Vacant Car List Colours", SectionLayout::Grid, 1, "Vehicle Type|Vacant Car Colour"},
    {2, "Job Times", SectionLayout::Rows, -1, ""},
    {3, "Query Behavior", SectionLayout::Rows, -1, ""},
    {3, "Highlight Queries", SectionLayout::Grid, -1, "Contains Text|Text Colour|Background Colour"},
    {4, "Job List Display", SectionLayout::Rows, -1, ""},
    {4, "Plotting jobs on the map", SectionLayout::Rows, -1, ""},
    {4, "Job Display", SectionLayout::Rows, -1, ""},
    {5, "Highlighting", SectionLayout::Rows, 0, ""},
    {5, "Late Un-Allocated Jobs", SectionLayout::Rows, 0, ""},
    {5, "Map Options", SectionLayout::Rows, 0, ""},
    {5, "Job Details Options", SectionLayout::Rows, 0, ""},
    {5, "Configuration Details", SectionLayout::Rows, 1, ""},
    {5, "Mobile Status Characters", SectionLayout::Rows, 1, ""},
    {5, "Label Printing", SectionLayout::Rows, 1, ""},
    {5, "No Mixed Freight", SectionLayout::Rows, -1, ""},
    {8, "Manifest Generation", SectionLayout::Rows, 0, ""},
    {8, "Manifest Service Areas to Monitor", SectionLayout::Rows, 1, ""},
    {14, "Default Quick Direct Driver Message", SectionLayout::Rows, -1, ""},
    {14, "Direct Driver Messages", SectionLayout::Rows, 0, ""},
    {14, "General Messages", SectionLayout::Rows, 1, ""},
    {14, "Query Responses", SectionLayout::Rows, 0, ""},
    {14, "Bulk Driver Messages", SectionLayout::Rows, 1, ""},
    {18, "SMS Job Format", SectionLayout::Rows, -1, ""},
};

}

std::span<const PreferenceField> PreferenceFields()
{
    // The span views a static array, so callers may keep it for as long as the program runs.
    return fieldTable;
}

std::span<const PreferenceSection> PreferenceSections()
{
    return sectionTable;
}

// The name must not be null and is matched exactly, case included.
QString PreferenceHint(const char *name)
{
    if (std::strcmp(name, "PrefNoPreDisplay") == 0)
        return QStringLiteral("When scrolling through jobs this will turn \r\noff the forced display of the job details "
                              "for \r\neach job. This may speed up scrolling through \r\nallocated and unallocated work.");
    if (std::strcmp(name, "PrefIgnoreOverrideColourIfVacant") == 0)
        return QStringLiteral("When checked, if a driver has an override colour on their number it will be ignored when "
                              "the driver has no jobs.");
    return QString();
}
