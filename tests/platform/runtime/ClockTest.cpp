/*
 * Checks that a time fixed with Clock::setFixed is what now and today give, until reset returns
 * the clock to real time.
 */
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedTimeFlowsThroughUntilReleased)
{
    const QDateTime fixed(QDate(2003, 3, 7), QTime(23, 59, 30));
    Clock::setFixed(fixed);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), fixed);
    EXPECT_EQ(Clock::today(), QDate(2003, 3, 7));
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_GT(Clock::now().date().year(), 2003);
}
