/*
 * Plays scripted keys and axes to a walking player and reads the result from the motor, the
 * movement controller, the status and the animator. The world advances only through frames() or
 * seconds(), so each check is about the state after a known time. Cases that share a test also
 * share the player, its stamina and its place in the air, which is why waits stand between them.
 */
#include <cmath>

#include "tests/game/onfoot/onfoot_fixture.h"

using namespace engine;
using test::OnFootFixture;

// The expected length is the squared push, capped at 1: (0.3, 0.4) is a push of 0.5 and gives
// 0.25, while (1, 1) is about 1.41 long and still gives 1.
TEST_F(OnFootFixture, StickGivesTheSquareOfItsPushAlongThePlayersOwnAxes) {
    struct Case {
        float h, v, length;
    };
    for (const Case c : {Case{0.3f, 0.4f, 0.25f}, Case{0.6f, 0.8f, 1.0f}, Case{1.0f, 1.0f, 1.0f},
                         Case{0.0f, 0.0f, 0.0f}}) {
        keys->holdAxis("Horizontal", c.h);
        keys->holdAxis("Vertical", c.v);
        seconds(1.0); // the axes ease in
        EXPECT_NEAR(magnitude(motor->inputMoveDirection), c.length, 1e-3f) << c.h << "," << c.v;
    }
    // Turned by the player's own rotation: facing +x, forward input goes +x.
    keys->holdAxis("Horizontal", 0.0f);
    keys->holdAxis("Vertical", 1.0f);
    player->transform().setEulerAngles({0, 90, 0});
    seconds(0.5);
    // Without the turn the same push would give x 0 and z 1, so the pair of checks tells the
    // player's axes from the world's.
    EXPECT_NEAR(motor->inputMoveDirection.x, 1.0f, 1e-3f);
    EXPECT_NEAR(motor->inputMoveDirection.z, 0.0f, 1e-3f);
}

TEST_F(OnFootFixture, DoubleJumpOncePerTimeInTheAirAndOnlyWhenAllowed) {
    // Neither the controller's flag nor the hidden stat: a second press only jumps the motor.
    takeOff();
    keys->pressKey(KeyCode::Space);
    frames(2);
    EXPECT_FALSE(input->airMove);
    EXPECT_TRUE(motor->inputJump || !motor->grounded);
    seconds(2.0);
    // takeOff() waits for nothing when the player is already in the air, so each pass below has to
    // begin on the ground.
    ASSERT_TRUE(motor->grounded);

    // Just one of the two permissions is set on each pass, so either must be enough alone.
    for (bool viaHiddenStat : {false, true}) {
        input->doubleJump = !viaHiddenStat;
        status->hiddenStatus.doubleJump = viaHiddenStat;
        takeOff();
        const float before = height();
        const Vec3 dirBefore = motor->inputMoveDirection;
        keys->holdAxis("Jump", 1.0f);
        frames(2);
        EXPECT_TRUE(input->airMove) << viaHiddenStat;
        EXPECT_TRUE(input->airJump);
        EXPECT_TRUE(motor->freezeGravity);
        EXPECT_EQ(motor->inputMoveDirection, dirBefore) << "the boost leaves the motor's input";
        keys->releaseAxis("Jump");
        seconds(0.3);
        EXPECT_FALSE(input->airJump);
        EXPECT_FALSE(motor->freezeGravity);
        EXPECT_GT(height() - before, 1.2f) << "the boost lifts about 2 m";
        // A second double jump in the same time in the air does nothing.
        const float top = height();
        keys->pressKey(KeyCode::Space);
        frames(3);
        EXPECT_FALSE(input->airJump);
        EXPECT_LE(height(), top + 0.05f);
        seconds(2.5);
        EXPECT_TRUE(motor->grounded);
        EXPECT_FALSE(input->airMove) << "landing allows the next one";
    }
}

TEST_F(OnFootFixture, SprintDrainsAtTheWrittenRateAndRecovers) {
    // Seconds per point: 1 / 0.04 gives 25 points a second. Waiting whole frames for each point
    // would take three frames, 0.05 s, and give 20, outside the tolerance below.
    input->useStamina = 0.04f;
    keys->holdKey(KeyCode::LeftShift);
    keys->holdAxis("Vertical", 1.0f);
    frames(1);
    EXPECT_TRUE(input->sprint);
    const double started = Time::timeAsDouble();
    frames(1);
    EXPECT_FLOAT_EQ(motor->maxForwardSpeed, 12.0f);
    EXPECT_FLOAT_EQ(motor->maxSidewaysSpeed, 12.0f);
    const float s0 = input->stamina;
    seconds(1.0);
    EXPECT_NEAR(s0 - input->stamina, 25.0f, 1.5f) << "one point every 0.04 s";
    // The limit of 600 frames, 10 s, makes a sprint that does not end fail the checks instead of
    // hanging the test.
    for (int i = 0; i < 600 && input->sprint; ++i)
        frames(1);
    EXPECT_NEAR(Time::timeAsDouble() - started, 4.0, 0.1) << "100 points last 4 s";
    EXPECT_FLOAT_EQ(input->stamina, 0.0f);
    EXPECT_FALSE(input->sprint) << "running out ends the sprint";
    EXPECT_FLOAT_EQ(motor->maxForwardSpeed, input->walkSpeed);

    frames(30);
    EXPECT_FALSE(input->sprint) << "Shift still held: a new sprint needs a new press";
    keys->releaseKey(KeyCode::LeftShift);
    // The 30 frames and this 0.8 s make 1.3 s since the sprint ended, just short of the 1.4 s
    // wait. The next 1.1 s reaches 2.4 s, so one second of recovery has given 20 points.
    seconds(0.8);
    EXPECT_LT(input->stamina, 1.0f) << "recovery waits 1.4 s";
    seconds(1.1);
    // 20 points a second at 60 frames per second once it has begun.
    EXPECT_NEAR(input->stamina, 20.0f, 3.0f);
    seconds(6.0);
    EXPECT_FLOAT_EQ(input->stamina, 100.0f);
    EXPECT_FALSE(input->recover);
}

TEST_F(OnFootFixture, NoSprintStandingBackingInTheAirOrWithoutStamina) {
    struct Case {
        const char* what;
        float vertical;
        bool air;
        float stamina;
    };
    for (const Case c :
         {Case{"standing", 0.0f, false, 100.0f}, Case{"backing", -1.0f, false, 100.0f},
          Case{"in the air", 1.0f, true, 100.0f}, Case{"no stamina", 1.0f, false, 0.0f}}) {
        keys->releaseKey(KeyCode::LeftShift);
        keys->holdAxis("Vertical", c.vertical);
        seconds(2.5);
        ASSERT_FALSE(input->sprint);
        input->stamina = c.stamina;
        input->recover = false;
        if (c.air) takeOff();
        keys->holdKey(KeyCode::LeftShift);
        frames(c.air ? 1 : 3);
        EXPECT_FALSE(input->sprint) << c.what;
    }
}

TEST_F(OnFootFixture, FrozenWhileRidingGivesAZeroDirectionAndStartsNothing) {
    GlobalConditionC::freezePlayer = true;
    input->doubleJump = true;
    keys->holdAxis("Vertical", 1.0f);
    keys->holdKey(KeyCode::LeftShift);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_EQ(motor->inputMoveDirection, Vec3(0.0f));
    }
    keys->holdAxis("Jump", 1.0f);
    frames(5);
    EXPECT_FALSE(input->sprint);
    EXPECT_FALSE(input->airMove);
    // The keys stay down through the release, so the direction has to come back without a new
    // press.
    GlobalConditionC::freezePlayer = false;
    frames(30);
    EXPECT_GT(magnitude(motor->inputMoveDirection), 0.5f);
}

TEST_F(OnFootFixture, DodgeRollSpendsStaminaAndArmsRecovery) {
    input->dodgeRollSetting.canDodgeRoll = true;
    input->dodgeRollSetting.dodgeForward = "roll";
    keys->pressKey(KeyCode::LeftControl);
    frames(2);
    EXPECT_TRUE(input->dodging);
    EXPECT_TRUE(status->dodge);
    EXPECT_FALSE(motor->canControl);
    EXPECT_FLOAT_EQ(input->stamina, 75.0f);
    EXPECT_EQ(animator->currentStateName(), "roll");
    seconds(0.6);
    EXPECT_FALSE(input->dodging);
    EXPECT_TRUE(motor->canControl);
    EXPECT_TRUE(input->recover);
    // Recovery is armed here, but two frames of it at about 20 points a second add less than 1, so
    // stamina stays under 25.
    input->stamina = 20.0f;
    keys->pressKey(KeyCode::LeftControl);
    frames(2);
    EXPECT_FALSE(input->dodging) << "below 25 stamina no roll";
}
