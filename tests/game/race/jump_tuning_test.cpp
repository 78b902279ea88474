#include <gtest/gtest.h>

#include "engine/input/virtual_input.h"
#include "game/race/obstacles_collision_manager.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
#include "race_fixture.h"

using namespace engine;

namespace {
struct JumpTuningTest : test::RaceFixture {};
} // namespace

// The mount rides straight at the first obstacle at a steady speed and takes
// off when the rods are `lead` metres ahead: a jump at the right moment clears
// them at cruising and at top speed, one too early or too late knocks a rod.
TEST_F(JumpTuningTest, ARightlyTimedJumpClearsTheRodsAtCruisingAndTopSpeed) {
    struct Case {
        float speed, lead;
        bool perfect;
    };
    const Case cases[] = {
        {9.0f, 9.0f * 0.42f + 1.0f, true},
        {15.0f, 15.0f * 0.42f + 1.0f, true}, // well timed
        {9.0f, 14.0f, false},
        {15.0f, 21.0f, false}, // too early
        {9.0f, 1.3f, false},
        {15.0f, 1.6f, false}, // too late
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, lead " << c.lead);
        SetUp();
        QuestManager& q = open(1);
        frames(2);
        MountControllerC& mount = *MountControllerC::ins;
        const float rodsAt = savanaTrack().obstacles.front().at;
        const Vec3 rods = savanaTrack().line().pointAt(rodsAt);
        mount.transform().setPosition(savanaTrack().line().pointAt(rodsAt - 40.0f));
        mount.StartRace = true;
        mount.runSpeed = mount.MaxRunSpeed = mount.EasySpeed = c.speed; // hold the speed steady
        mount.setSpeed(c.speed);
        seconds(1.0);
        bool jumped = false;
        // Only as far as the first obstacle: the next one is not jumped.
        for (int f = 0; f < 60 * 8 && rods.z - mount.transform().position().z > -12.0f; ++f) {
            const float ahead = rods.z - mount.transform().position().z;
            VirtualInput::setAxis("Jump", (!jumped && ahead <= c.lead) ? 1.0f : 0.0f,
                                  InputSource::Script);
            if (ahead <= c.lead) jumped = true;
            frames(1);
        }
        EXPECT_TRUE(jumped);
        bool knocked = false;
        for (auto* judge : engine->findObjectsOfType<ObstaclesCollisionManager>())
            if (judge->isRod && judge->Hit) knocked = true;
        EXPECT_EQ(knocked, !c.perfect);
        EXPECT_EQ(q.excellentCount, c.perfect ? 1 : 0);
        if (c.perfect) {
            EXPECT_EQ(q.jumpCount, 1);
        }
        EXPECT_GT(mount.transform().position().z, rods.z + 10.0f) << "and the mount goes on";
        TearDown();
    }
}
