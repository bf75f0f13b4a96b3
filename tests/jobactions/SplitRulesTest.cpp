#include "jobactions/SplitRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitRules, DefaultSharesFollowThePreferenceList)
{
    struct Case {
        int pref;
        std::optional<int> first;
        std::optional<int> simple;
    };
    const Case cases[] = {
        {0, 50, 0}, {1, 50, 50}, {2, 30, 30}, // a configured 30/70 opens at 30, not 20
        {3, 70, 70}, {4, 20, 20}, {5, 80, 80}, {6, std::nullopt, std::nullopt}, {-1, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DefaultFirstDriverShare(c.pref), c.first) << c.pref;
        EXPECT_EQ(SimpleSplitDefaultPercentage(c.pref), c.simple) << c.pref;
    }
}

}
