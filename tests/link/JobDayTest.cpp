/*
 * Checks that dates and job day numbers convert both ways, with 0 for an invalid date.
 */
#include "link/JobDay.h"

#include <gtest/gtest.h>

TEST(JobDay, ConvertsBothWays)
{
    // 121 years after 1900, month 01, day 07.
    EXPECT_EQ(JobDayFromDate(QDate(2021, 1, 7)), 1210107);
    EXPECT_EQ(DateFromJobDay(1210107), QDate(2021, 1, 7));
    EXPECT_EQ(JobDayFromDate(QDate()), 0);
    EXPECT_FALSE(DateFromJobDay(0).isValid());
}
