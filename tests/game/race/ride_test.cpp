#include <gtest/gtest.h>

#include "race_fixture.h"

namespace {
struct RideTest : test::RaceFixture {};
} // namespace

TEST_F(RideTest, TheBotJumpsCleanlyAndTheLateRiderKnocksTheRods) {
    RaceRun run;
    run.level = 1; // one lap over four obstacles
    run.rider = BotRider::Style::Bot;
    const RaceReport bot = rideRace(*engine, run);
    ASSERT_TRUE(bot.finished);
    EXPECT_EQ(bot.jumps, 4);
    EXPECT_GE(bot.perfects, 3);

    SetUp();
    run.rider = BotRider::Style::Late;
    const RaceReport late = rideRace(*engine, run);
    ASSERT_TRUE(late.finished);
    EXPECT_EQ(late.jumps, 4);
    EXPECT_EQ(late.perfects, 0);
    EXPECT_EQ(late.texts.at("JumpCountText"), "Jumps: 4\\3");
}
