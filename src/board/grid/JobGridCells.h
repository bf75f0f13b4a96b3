#pragma once

#include "board/BoardColours.h"
#include "board/grid/GridCells.h"
#include "board/grid/SJob.h"

class TListJob;

// What one panel's job grid shows (texts, styles, headings, icons, the
// detail row), by column kind.
using JobGridCells = ItemCells<SJob, TListJob>;
extern template class ItemCells<SJob, TListJob>;

// The fill of a selected job's detail row: the site's selected-job colour,
// else the console's own blue.
QColor SelectedJobFill();

// What a job grid's look depends on besides the job: the panel's options
// and its current sort.
struct JobLook {
    int sortorder = 1;
    int bgColour = boardcolour::CreamValue; // 0x00BBGGRR
    int textColour = 0;
    int headingColour = 0x1FFFFFFF; // none: the grid's colour
    bool hideIcons = false;
    bool hideMapIcon = false;
    bool toolbarVisible = false;
};

// The work panels' column headings and group rows: the grids' sky-blue
// headings, and group rows in the look's heading colour (its background
// when none) under its text colour.
CellStyle PanelHeadingStyle();
CellStyle PanelGroupStyle(const JobLook &look);

// The cells of a work panel's job grid over its look (a JobLook with the
// panel's own options), whose expanded rows stand 95 high.
template <class Look>
class PanelJobCells : public JobGridCells {
public:
    static constexpr int JobExpandedHeight = 95;
    Look look;

    int expandedHeight() const override { return JobExpandedHeight; }
    CellStyle headingStyle() const override { return PanelHeadingStyle(); }
    CellStyle groupStyle() const override { return PanelGroupStyle(look); }
};
