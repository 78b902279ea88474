/*
 * Runs whole races and checks what comes out of them: jumps, perfects, finishing order and times.
 * Two of the tests fill in a RaceRun, hand it to rideRace and read the RaceReport it returns. The
 * camera test opens the level itself, puts a BotRider on the rider and steps frames, because it
 * has to act after the finish. A test that rides more than once calls SetUp itself before the next
 * ride, since gtest does so only once per test.
 */
#include <gtest/gtest.h>

#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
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
    // The level stays 1, so the rider's style is the only setting that differs between the two
    // rides.
    run.rider = BotRider::Style::Late;
    const RaceReport late = rideRace(*engine, run);
    ASSERT_TRUE(late.finished);
    EXPECT_EQ(late.jumps, 4);
    EXPECT_EQ(late.perfects, 0);
    EXPECT_EQ(late.texts.at("JumpCountText"), "Jumps: 4\\3");
}

TEST_F(RideTest, AtTheFinishTheFinishCameraTakesOverAndSteeringStops) {
    QuestManager& q = open(1);
    BotRider& bot = engine::createObject("Rider").addComponent<BotRider>(savanaTrack().line(),
                                                                         BotRider::Style::Bot);
    start();
    MountControllerC& mount = *MountControllerC::ins;
    ASSERT_TRUE(q.OtherCam && q.MainCam);
    // Stops at the first frame with the finish camera on, and gives up after 12000 frames so a
    // stuck race fails instead of hanging.
    for (int i = 0; i < 200 * 60 && !q.OtherCam->activeSelf(); ++i)
        frames(1);
    ASSERT_TRUE(q.OtherCam->activeSelf()) << "the race never reached its end";
    EXPECT_FALSE(q.MainCam->activeSelf()) << "the riding camera is off";
    EXPECT_TRUE(mount.enabled()) << "the mount still rides out its last second";

    // A player holding a steering key after the line turns nothing.
    bot.setEnabled(false);
    // Read only after the bot is off, so that a later change of heading could not be the bot's
    // steering.
    const float heading = mount.transform().eulerAngles().y;
    engine::VirtualInput::setAxis("Horizontal", 1.0f, engine::InputSource::Script);
    seconds(0.4);
    EXPECT_NEAR(mount.transform().eulerAngles().y, heading, 1e-3f);
}

// The seed a race is given decides it alone: not the scenery the scene builds,
// not the sparks a frame rate happens to draw.
TEST_F(RideTest, TheSeedDecidesTheRaceAtEveryFrameRate) {
    auto ride = [&](unsigned seed, double fps, bool everyone) {
        SetUp();
        RaceRun run;
        run.level = 4; // three laps against a full field
        run.seed = seed;
        run.fixedDt = 1.0 / fps;
        run.waitForEveryone = everyone;
        RaceReport report = rideRace(*engine, run);
        // Not an ASSERT: that returns without a value, which won't compile in a lambda that
        // returns a report.
        EXPECT_TRUE(report.finished);
        return report;
    };
    auto describe = [](const RaceReport& r) {
        std::string s = "place " + std::to_string(r.place) + ":";
        for (const RaceArrival& a : r.arrivals)
            s += " " + a.racer + "@" + std::to_string(a.seconds);
        return s;
    };
    const RaceReport one = ride(1, 60.0, true), two = ride(2, 60.0, true);
    EXPECT_EQ(one.arrivals.size(), 5u);
    EXPECT_NE(describe(one), describe(two)) << "different seeds, different races";

    for (unsigned seed : {1u, 2u, 3u}) {
        // The 60 fps ride is the yardstick for its seed, ridden once and compared with 30 and 144
        // fps.
        const RaceReport at60 = ride(seed, 60.0, false);
        for (double fps : {30.0, 144.0}) {
            const RaceReport other = ride(seed, fps, false);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << fps << " fps: "
                                            << describe(other) << " / " << describe(at60));
            EXPECT_EQ(other.place, at60.place);
            EXPECT_EQ(other.stars, at60.stars);
            // Fatal, because the loop below indexes both lists by the length of one.
            ASSERT_EQ(other.arrivals.size(), at60.arrivals.size());
            // The order must match exactly, the times within one percent: an arrival at 120 s may
            // shift by 1.2 s.
            for (std::size_t i = 0; i < at60.arrivals.size(); ++i) {
                EXPECT_EQ(other.arrivals[i].racer, at60.arrivals[i].racer);
                // Speed keys act per frame, so finish times differ a little with the rate.
                EXPECT_NEAR(other.arrivals[i].seconds, at60.arrivals[i].seconds,
                            0.01 * at60.arrivals[i].seconds);
            }
        }
    }
}
