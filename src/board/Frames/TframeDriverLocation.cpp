/*
 * Fills a three-column driver list: heading, cell text and width are each looked up by the same
 * column index, and an index outside 0 to 2 gives an empty text or a zero width.
 */
#include "board/Frames/TframeDriverLocation.h"

#include "board/Frames/DriverShiftRules.h"
#include "link/Clock.h"
#include "link/Preferences.h"

void TframeDriverLocation::Install()
{
    TPanelFactory::install(QStringLiteral("location"), TPanelBase::Kind<TframeDriverLocation>());
}

TframeDriverLocation::TframeDriverLocation(QWidget *parent)
    : TDriverShiftPanel(QStringLiteral("  Driver Locations"), QStringLiteral("frmLocation"), parent)
{
}

QString TframeDriverLocation::heading(int column) const
{
    static const char *const kHeadings[] = {"Drno", "Updated", "Location"};
    return column >= 0 && column < 3 ? QString::fromLatin1(kHeadings[column]) : QString();
}

QString TframeDriverLocation::text(const TdriverDetails &d, int column) const
{
    switch (column) {
    case 0: return DriverDisplayNo(d);
    case 1: return DriverUpdatedText(d, LocalToday(), Pref24hour);
    // LocalToday() is asked again for each cell, so no date is kept here that could go stale past
    // midnight.
    case 2: return DriverLocationText(d, LocalToday());
    default: return {};
    }
}

int TframeDriverLocation::columnWidth(int column) const
{
    static const int kWidths[] = {49, 51, 409};
    return column >= 0 && column < 3 ? kWidths[column] : 0;
}
