#include "jobactions/SplitRules.h"

std::optional<int> DefaultFirstDriverShare(int defaultSplit)
{
    switch (defaultSplit) {
    case 0:
    case 1:
        return 50;
    case 2:
        return 30;
    case 3:
        return 70;
    case 4:
        return 20;
    case 5:
        return 80;
    default:
        return std::nullopt;
    }
}

std::optional<int> SimpleSplitDefaultPercentage(int defaultSplit)
{
    if (defaultSplit == 0)
        return 0;
    return DefaultFirstDriverShare(defaultSplit);
}
