// The earnings panel's sums, kept from the job lists' pushes.
#include "board/Frames/EarningsTally.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using List = EarningsTally::List;

constexpr int kDay = 124'03'14;

TListJob AllocatedJob(int drno, int payCents, QDateTime allocated = QDateTime(QDate(2024, 3, 14), QTime(9, 30)))
{
    TListJob job;
    job.drno = drno;
    job.pay = Currency::fromCents(payCents);
    job.time_a = allocated;
    return job;
}

// Cents of drAEarn and drEarn.
struct Paid {
    qint64 active = 0, completed = 0;
    friend bool operator==(const Paid &, const Paid &) = default;
};

void PrintTo(const Paid &p, std::ostream *out)
{
    *out << "{" << p.active << ", " << p.completed << "}";
}

class EarningsTallyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int drno : {7, 8, 9})
            addDriver(drno);
    }
    void addDriver(int drno)
    {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = drno;
        drivers.AddDriver(std::move(d));
    }
    // The figures apply() gives drivers 7, 8 and 9.
    std::vector<Paid> paid()
    {
        tally.apply(drivers);
        std::vector<Paid> out;
        for (int drno : {7, 8, 9}) {
            const TdriverDetails *d = drivers.GetDriverDetails(drno);
            out.push_back(Paid{d->drAEarn.raw() / 100, d->drEarn.raw() / 100});
        }
        return out;
    }

    TDriverListHandler drivers;
    EarningsTally tally;
};

// Each push takes back what the job added before: the sums after every step
// are those of the jobs the lists hold at that moment.
TEST_F(EarningsTallyTest, EachPushReplacesWhatTheJobAddedBefore)
{
    struct Step {
        const char *what;
        List list;
        JobKey key;
        std::optional<TListJob> job; // none: the job left the list
        std::vector<Paid> want;      // drivers 7, 8, 9
    };
    const Step steps[] = {
        {"an allocated job", List::Active, {101, kDay}, AllocatedJob(7, 2500), {{2500, 0}, {}, {}}},
        {"another of the same driver", List::Active, {102, kDay}, AllocatedJob(7, 1000), {{3500, 0}, {}, {}}},
        {"pay changed", List::Active, {101, kDay}, AllocatedJob(7, 3000), {{4000, 0}, {}, {}}},
        {"moved to another driver", List::Active, {102, kDay}, AllocatedJob(8, 1000), {{3000, 0}, {1000, 0}, {}}},
        {"the same number on another day", List::Active, {101, kDay + 1}, AllocatedJob(7, 600),
         {{3600, 0}, {1000, 0}, {}}},
        {"no longer allocated", List::Active, {101, kDay}, AllocatedJob(7, 3000, QDateTime()),
         {{600, 0}, {1000, 0}, {}}},
        {"allocated at time zero counts as not allocated", List::Active, {103, kDay},
         AllocatedJob(9, 700, QDateTime::fromMSecsSinceEpoch(0)), {{600, 0}, {1000, 0}, {}}},
        {"a driver not in the cache", List::Active, {104, kDay}, AllocatedJob(99, 800), {{600, 0}, {1000, 0}, {}}},
        {"left the active list", List::Active, {102, kDay}, std::nullopt, {{600, 0}, {}, {}}},
        {"completed", List::Completed, {102, kDay}, AllocatedJob(8, 1000), {{600, 0}, {0, 1000}, {}}},
        {"the same key in both lists", List::Active, {102, kDay}, AllocatedJob(8, 500), {{600, 0}, {500, 1000}, {}}},
        {"a job never held leaves", List::Completed, {555, kDay}, std::nullopt, {{600, 0}, {500, 1000}, {}}},
        {"left the completed list", List::Completed, {102, kDay}, std::nullopt, {{600, 0}, {500, 0}, {}}},
    };
    for (const Step &s : steps) {
        tally.jobChanged(s.list, s.key, s.job ? &*s.job : nullptr);
        EXPECT_EQ(paid(), s.want) << s.what;
    }
}

// A list's clear drops only its own sums; figures of drivers left without
// work go back to nothing; a driver who reaches the cache later is given what
// his jobs already added.
TEST_F(EarningsTallyTest, ClearAndDriversComingLater)
{
    const TListJob active = AllocatedJob(7, 2000), completed = AllocatedJob(7, 300), unknown = AllocatedJob(42, 900);
    tally.jobChanged(List::Active, {1, kDay}, &active);
    tally.jobChanged(List::Completed, {2, kDay}, &completed);
    tally.jobChanged(List::Active, {3, kDay}, &unknown);
    ASSERT_EQ(paid(), (std::vector<Paid>{{2000, 300}, {}, {}}));

    tally.clear(List::Active);
    EXPECT_EQ(paid(), (std::vector<Paid>{{0, 300}, {}, {}}));

    tally.jobChanged(List::Active, {3, kDay}, &unknown);
    addDriver(42);
    tally.apply(drivers);
    EXPECT_EQ(drivers.GetDriverDetails(42)->drAEarn, Currency::fromCents(900));

    tally.clear(List::Completed);
    EXPECT_EQ(paid(), (std::vector<Paid>{{}, {}, {}}));
}

}
