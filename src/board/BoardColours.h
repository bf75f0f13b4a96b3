#pragma once

#include <QColor>

// The board's own colours, named once for every panel and window of it.
// Colours a site or a despatcher chooses are kept as 0x00BBGGRR values (the
// form the settings and the server use); ColourOf turns one into a QColor.
namespace boardcolour {

// Grids: the cream background, the sky-blue headings with their frame.
inline constexpr QColor Cream(255, 251, 240);
inline constexpr QColor SkyBlue(166, 202, 240);
inline constexpr QColor HeadingFrame(127, 157, 185);
// The selected job or row; also the site's selected-job colour when it has none.
inline constexpr QColor SelectedBlue(61, 149, 255);

// Heading bars: the two work panels', and the other panels'.
inline constexpr QColor WorkHeading(58, 110, 165);
inline constexpr QColor PanelHeading(0, 70, 140);
// The main window and its heading bar.
inline constexpr QColor MainWindow(211, 225, 254);

// Job rows.
inline constexpr QColor ReadyToGo(130, 236, 162); // a retail job ready to go ("RTG")
inline constexpr QColor Green(0, 128, 0);         // the Windows standard green
inline constexpr QColor SuggestedDriver(177, 254, 175);
inline constexpr QColor SuggestedDriverOpen(117, 254, 114);
inline constexpr QColor ButtonShadow(160, 160, 160);

// Driver rows: a driver without jobs on hand.
inline constexpr QColor NoJobs(159, 208, 255);

// The heading bar's connection lamps and message mark.
inline constexpr QColor LampOn(40, 200, 60);
inline constexpr QColor LampOff(220, 40, 40);
inline constexpr QColor MailMark(255, 230, 120);
inline constexpr QColor MailMarkEdge(90, 70, 10);

// The driver map's vacant-car grid.
inline constexpr QColor VacantGrid(255, 250, 234);
inline constexpr QColor RankHeader(72, 121, 255);
inline constexpr QColor ClearCar(128, 0, 0);

// Colour values (0x00BBGGRR) of the colours above that settings default to.
inline constexpr int CreamValue = 0xF0FBFF;
inline constexpr int GreyValue = 0x808080;

}

// A colour value (0x00BBGGRR) as a colour; invalid for none and for values
// that are not colours.
inline QColor ColourOf(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return {};
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The same, or fallback when the value is none or not a colour.
inline QColor ColourOr(int value, const QColor &fallback)
{
    const QColor c = ColourOf(value);
    return c.isValid() ? c : fallback;
}
