#include "jobs/RecyclingAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <set>

namespace {

struct Payload {
    int id = 0;
    std::array<char, 200> bytes{};
};
using PayloadList = std::list<Payload, RecyclingAllocator<Payload>>;

// A reload after a clear is served from the freed nodes; nodes move between
// lists; giving memory back leaves the nodes still in use alone.
TEST(RecyclingAllocator, ReloadsReuseNodesAndInUseNodesSurviveRelease)
{
    std::set<const Payload *> first;
    {
        PayloadList jobs;
        for (int i = 0; i < 100; ++i)
            first.insert(&jobs.emplace_back(Payload{i, {}}));
    }
    PayloadList jobs;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(first.count(&jobs.emplace_back(Payload{i, {}}))) << i;

    PayloadList other;
    other.splice(other.end(), jobs, jobs.begin());
    ASSERT_EQ(other.front().id, 0);
    jobs.clear();

    recycling::release();
    other.front().bytes.fill('x');
    EXPECT_EQ(other.front().id, 0);
    EXPECT_EQ(other.front().bytes[199], 'x');
    other.clear();
    recycling::release();

    PayloadList again;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(again.emplace_back(Payload{i, {}}).id, i);
}

}
