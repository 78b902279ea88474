/*
 * Checks how a started mount answers its keys frame by frame: galloping on P, easing on E, the
 * boost, jumping and steering, together with the stamina, animator flags and speed effect that go
 * with them. The fixture builds the mount, runs one frame for set-up and then sets StartRace,
 * without which input is ignored. The tests hold virtual keys and step a fixed 60 frames a second,
 * and the expected numbers rest on that step because speed ramps by the frame while stamina drains
 * by the second. Virtual input is shared between tests, so it is reset before and after each one.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "game/mount/mount_controller_c.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The mount alone on flat ground with a camera behind it, stepped frame by
// frame with scripted keys.
struct RidingTest : ::testing::Test {
    Engine engine;
    MountControllerC* mount = nullptr;
    CharacterMotor* motor = nullptr;
    Animator* animator = nullptr;
    GameObject* effect = nullptr;
    // Presses and releases go through the same source, so letting a key go undoes exactly the
    // press made before.
    const InputSource keys = InputSource::Script;

    void SetUp() override {
        VirtualInput::reset();
        createObject("Ground").addComponent<PlaneCollider>();
        GameObject& cam = createObject("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        cam.transform().setPosition({0, 3, -8});
        GameObject& m = createObject("Mount");
        m.setTag("Player");
        m.addComponent<CharacterController>(0.6f, 2.6f).setCenter({0, 1.3f, 0});
        motor = &m.addComponent<CharacterMotor>();
        auto graph = std::make_shared<AnimatorController>("Racer");
        // The mount writes these flags by name, and the tests read "run" and "Faster" back to see
        // what it chose.
        graph->addBool("run").addBool("Faster").addTrigger("End");
        graph->addState("Run", 1.0f, true).addState("Jump", 0.5f, false);
        animator = &m.addComponent<Animator>(graph);
        effect = &createObject("SpeedParticles", &m.transform());
        // Starts switched off, so finding it on later shows that the mount did it.
        effect->setActive(false);
        mount = &m.addComponent<MountControllerC>();
        mount->RacerAnimator = Ref<Animator>(animator);
        mount->speedParticles = Ref<GameObject>(*effect);
        mount->useGraph = true;
        engine.runFrame(kFrame); // set-up before the first frame
        mount->StartRace = true;
    }
    void TearDown() override { VirtualInput::reset(); }
    // The key stays as set over any number of frames until hold() is called again.
    void hold(KeyCode k, bool down) { VirtualInput::setKey(k, down, keys); }
    void frames(int n) { engine.runFrames(n, kFrame); }
};
} // namespace

TEST_F(RidingTest, SpeedKeysRampEaseAndReturnToCruising) {
    EXPECT_FLOAT_EQ(mount->speed(), 9.0f);
    EXPECT_FLOAT_EQ(mount->Stamina, 50.0f);
    hold(KeyCode::P, true);
    frames(40);
    EXPECT_FLOAT_EQ(mount->speed(), 15.0f) << "0.15 per frame from 9: top speed at frame 40";
    // Galloping costs 2 stamina a second: 40 frames are two thirds of a second, so 50 falls to
    // about 48.67. The tolerance covers one frame more or less, about 0.03.
    EXPECT_NEAR(mount->Stamina, 50.0f - 2.0f * 40.0f / 60.0f, 0.05f);
    EXPECT_TRUE(animator->getBool("Faster"));
    EXPECT_TRUE(effect->activeSelf());

    hold(KeyCode::P, false);
    frames(1);
    EXPECT_FALSE(animator->getBool("Faster"));
    EXPECT_FALSE(effect->activeSelf()) << "releasing P switches the effect off at once";
    const float before = mount->speed();
    frames(1);
    // Without P the speed closes a share of its gap to 9 each frame, 0.5 / 60. With a gap of 6
    // that is a drop of 0.05, so it slows gently instead of snapping back.
    EXPECT_NEAR(mount->speed(), before + (9.0f - before) * (0.5f / 60.0f), 1e-3f);
    EXPECT_GT(mount->Stamina, 50.0f - 2.0f * 40.0f / 60.0f) << "stamina comes back";
}

TEST_F(RidingTest, NoGallopAtTenStaminaAndNoRecoveryWhileHeld) {
    // Exactly 10 is already too little to gallop. The speed starts above cruising so that the
    // drift down is visible.
    mount->Stamina = 10.0f;
    mount->setSpeed(12.0f);
    hold(KeyCode::P, true);
    frames(30);
    EXPECT_LT(mount->speed(), 12.0f) << "drifts back to cruising";
    // Holding P without galloping neither spends stamina nor lets it recover.
    EXPECT_FLOAT_EQ(mount->Stamina, 10.0f);
}

TEST_F(RidingTest, EasingAtCruisingChangesOnlyTheAnimator) {
    // Set by hand so that E has something to clear.
    animator->setBool("run", true);
    hold(KeyCode::E, true);
    frames(10);
    // With the default EasySpeed, E does not slow the mount from 9; the next test sets a lower
    // one.
    EXPECT_FLOAT_EQ(mount->speed(), 9.0f);
    EXPECT_FALSE(animator->getBool("run"));
    EXPECT_FALSE(animator->getBool("Faster"));
    hold(KeyCode::E, false);
    frames(1);
    EXPECT_TRUE(animator->getBool("run"));
}

TEST_F(RidingTest, HoldingEEasesDownToTheEasySpeedAndNoFurther) {
    struct Case {
        float runSpeed, easySpeed;
        int frames; // 0.1 a frame from cruising
    };
    // From 9 to 7 is 2 at 0.1 a frame, hence 20 frames; from 10 to 8.5 it is 15.
    for (const Case c : {Case{9, 7, 20}, Case{6, 4, 20}, Case{10, 8.5f, 15}}) {
        SCOPED_TRACE(testing::Message() << c.runSpeed << " to " << c.easySpeed);
        mount->runSpeed = c.runSpeed;
        mount->EasySpeed = c.easySpeed;
        // The previous case ended at its easy speed, so each one has to start again from its own
        // cruising speed.
        mount->setSpeed(c.runSpeed);
        hold(KeyCode::E, true);
        frames(c.frames);
        EXPECT_NEAR(mount->speed(), c.easySpeed, 1e-4f);
        // Without a floor, 30 more frames would take off another 3.
        frames(30);
        EXPECT_NEAR(mount->speed(), c.easySpeed, 1e-4f) << "it stays there while E is held";
        hold(KeyCode::E, false);
        // One frame with E up, so that the release is noticed before the next case starts.
        frames(1);
    }
}

TEST_F(RidingTest, ABoostHoldsTopSpeedForFiveSecondsEvenWhileEasing) {
    mount->boost = true;
    hold(KeyCode::E, true);
    frames(60);
    EXPECT_FLOAT_EQ(mount->speed(), 15.0f);
    EXPECT_TRUE(effect->activeSelf());
    hold(KeyCode::E, false);
    // 60 + 245 = 305 frames, five past the 300 that make five seconds.
    frames(4 * 60 + 5);
    EXPECT_FALSE(mount->boost);
    EXPECT_FALSE(animator->getBool("Faster"));
    frames(60);
    EXPECT_LT(mount->speed(), 15.0f);
    // At the easing rate checked in the first test, 60 frames leave over half of the gap of 6, so
    // the speed is still near 12.5.
    EXPECT_GT(mount->speed(), 9.0f) << "eases back, not at once";
}

TEST_F(RidingTest, JumpingAndSteering) {
    VirtualInput::setAxis("Jump", 1.0f, keys);
    frames(1);
    EXPECT_TRUE(mount->inAir);
    EXPECT_TRUE(motor->inputJump);
    frames(30);
    EXPECT_TRUE(mount->inAir) << "two seconds in the air";
    EXPECT_TRUE(motor->inputJump) << "the motor still hears the button";
    VirtualInput::setAxis("Jump", 0.0f, keys);
    // 131 frames since the jump, more than the 120 that make two seconds.
    frames(100);
    EXPECT_FALSE(mount->inAir);

    VirtualInput::setAxis("Horizontal", 1.0f, keys);
    frames(30);
    EXPECT_NEAR(mount->moveHorizontal, 0.4f, 1e-4f) << "full steering is 0.4";
    // The mount started out facing +z, so a positive x means it has really turned to the right and
    // not just stored the steering value.
    EXPECT_GT(mount->transform().forward().x, 0.2f);
}

TEST_F(RidingTest, InputDoesNothingBeforeTheStart) {
    mount->StartRace = false;
    // Kept for comparison: before the start the mount must leave the motor's direction exactly as
    // it was, not merely small.
    const Vec3 before = motor->inputMoveDirection;
    hold(KeyCode::P, true);
    VirtualInput::setAxis("Jump", 1.0f, keys);
    frames(20);
    EXPECT_FLOAT_EQ(mount->speed(), 9.0f);
    EXPECT_FALSE(mount->inAir);
    EXPECT_EQ(motor->inputMoveDirection, before);
}
