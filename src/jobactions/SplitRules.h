#pragma once

#include <optional>

// The first driver's default share of a split job by the site's default
// split, in the order the Preferences window lists it: "Manual Split",
// "Even Split (50/50)", "Local -> Remote (30/70)", "Remote -> Local (70/30)",
// "Local -> Remote (20/80)", "Remote -> Local (80/20)". Manual gives an even
// share; nothing for a value outside the list.
std::optional<int> DefaultFirstDriverShare(int defaultSplit);

// The pickup driver's percentage the simple split opens with: 0 for a
// manual split, else the share above; nothing for a value outside the list.
std::optional<int> SimpleSplitDefaultPercentage(int defaultSplit);
