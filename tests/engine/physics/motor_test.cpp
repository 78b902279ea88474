// The character motor on a controller over flat ground.
#include "engine/physics/character_motor.h"
#include "physics_test_support.h"

using namespace engine;
using namespace physics_test;

namespace {
// gtest builds a new fixture for each test, so each one gets its own engine and a motor that has
// already settled.
struct MotorTest : ::testing::Test {
    Engine engine;
    CharacterMotor* motor = nullptr;
    void SetUp() override {
        ground();
        CharacterController& cc = controller("Rider", {0.0f, 0.1f, 0.0f});
        motor = &cc.gameObject().addComponent<CharacterMotor>();
        // With both limits equal, full input gives 9 m/s in any horizontal direction. A test that
        // needs the two axes to differ lowers one of them itself.
        motor->maxForwardSpeed = motor->maxSidewaysSpeed = 9.0f;
        // The controller starts 0.1 m up, so it needs these 25 frames to land; the tests below
        // rely on starting grounded.
        engine.runFor(0.5, kFrame); // settle on the ground
    }
    Transform& body() { return motor->transform(); }
    // Multiplying by (1, 0, 1) drops the vertical part, so falling or jumping does not count as
    // speed.
    float speed() const { return glm::length(motor->velocity() * Vec3(1.0f, 0.0f, 1.0f)); }
    // Advances the simulation as well as measuring: the body keeps moving through these frames.
    // The starting height counts too, so the result is never below it.
    float peakOver(double seconds) {
        float peak = body().position().y;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            engine.runFrame(kFrame);
            peak = std::max(peak, body().position().y);
        }
        return peak;
    }
};
} // namespace

TEST_F(MotorTest, ReachesItsTopSpeedAlongItsFacingAndStopsWithoutInput) {
    ASSERT_TRUE(motor->grounded);
    body().setRotation(euler(0.0f, 90.0f, 0.0f)); // facing +x
    // The input is a world-space direction, so after the 90 degree turn the speed must show up on
    // x and not on z.
    motor->inputMoveDirection = body().forward();
    engine.runFor(1.0, kFrame);
    EXPECT_NEAR(motor->velocity().x, 9.0f, 1e-3f);
    EXPECT_NEAR(motor->velocity().z, 0.0f, 1e-3f);
    // Measured only once top speed is reached: one second at 9 m/s must cover 9 m, which ties the
    // reported velocity to the real movement.
    const float x = body().position().x;
    engine.runFor(1.0, kFrame);
    EXPECT_NEAR(body().position().x - x, 9.0f, 0.01f);
    EXPECT_TRUE(motor->grounded);

    motor->inputMoveDirection = Vec3(0.0f);
    engine.runFor(1.0, kFrame);
    // An exact comparison: the motor has to come to a full rest, not merely slow towards it.
    EXPECT_EQ(speed(), 0.0f);
    const Vec3 still = body().position();
    engine.runFor(0.5, kFrame);
    EXPECT_NEAR(glm::length(body().position() - still), 0.0f, 1e-4f);
}

TEST_F(MotorTest, HalfInputGivesHalfSpeedAndTheSidewaysLimitAppliesAcross) {
    motor->maxSidewaysSpeed = 3.0f;
    // The length of the input scales the speed: 0.5 * 9 = 4.5. The body is not turned here, so
    // kForward meets the forward limit and kRight the sideways limit of 3.
    motor->inputMoveDirection = kForward * 0.5f;
    engine.runFor(1.0, kFrame);
    EXPECT_NEAR(speed(), 4.5f, 1e-3f);
    motor->inputMoveDirection = kRight;
    engine.runFor(1.0, kFrame);
    EXPECT_NEAR(motor->velocity().x, 3.0f, 1e-3f);
}

TEST_F(MotorTest, JumpsOncePerGroundedPress) {
    motor->inputJump = true;
    const float ground = body().position().y;
    EXPECT_NEAR(peakOver(1.0) - ground, motor->jumpHeight, 0.1f);
    EXPECT_TRUE(motor->grounded);
    // inputJump is still true from the first press, so this second run covers a button that is
    // held through the landing.
    EXPECT_LT(peakOver(1.0) - ground, 0.01f) << "holding the button does not jump again";
    motor->inputJump = false;
    // The motor needs a frame with the button up, or the next true would look like the same press
    // still being held.
    engine.runFrame(kFrame);
    motor->inputJump = true;
    EXPECT_GT(peakOver(1.0) - ground, motor->jumpHeight - 0.1f) << "a new press does";
    motor->inputJump = false;
    motor->jumpingEnabled = false;
    engine.runFrame(kFrame);
    motor->inputJump = true;
    EXPECT_LT(peakOver(1.0) - ground, 0.01f) << "not while jumping is off";
}

TEST_F(MotorTest, APressBetweenTwoPhysicsStepsStillJumps) {
    // At 60 frames a second one frame in six holds no 0.02 s physics step: a
    // press held for just such a frame must not be lost. Each press lasts one
    // sixtieth of a second, so the presses meet every phase of the steps.
    const float ground = body().position().y;
    bool sawAFrameWithoutAStep = false;
    for (int phase = 0; phase < 6; ++phase) {
        // fixedTime moves only when a physics step runs, so an unchanged value marks a frame
        // without one.
        const double before = engine.clock().fixedTime;
        motor->inputJump = true;
        engine.runFrame(1.0 / 60.0);
        if (engine.clock().fixedTime == before) sawAFrameWithoutAStep = true;
        motor->inputJump = false;
        // These frames last exactly one step and leave the phase alone; only the 1/60 s press
        // shifts it, by 1/300 s. Six presses make 0.1 s, or five steps, so one press falls between
        // steps. The 1.2 s also lets the body land before the next press.
        EXPECT_GT(peakOver(1.2) - ground, motor->jumpHeight - 0.1f) << "phase " << phase;
    }
    EXPECT_TRUE(sawAFrameWithoutAStep);
}

TEST_F(MotorTest, FrozenGravityHoldsItsHeight) {
    body().setPosition({0.0f, 3.0f, 0.0f});
    motor->freezeGravity = true;
    engine.runFor(0.5, kFrame);
    EXPECT_NEAR(body().position().y, 3.0f, 1e-4f);
    motor->freezeGravity = false;
    engine.runFor(1.5, kFrame);
    EXPECT_TRUE(motor->grounded);
    EXPECT_LT(body().position().y, 0.1f);
}

TEST_F(MotorTest, StandsStillWhileDisabledAndIgnoresInputWithoutControl) {
    motor->inputMoveDirection = kForward;
    motor->setEnabled(false);
    const Vec3 start = body().position();
    engine.runFor(1.0, kFrame);
    // Compared exactly, because a disabled motor must not touch the position at all, even with
    // forward input set.
    EXPECT_EQ(body().position(), start);

    motor->setEnabled(true);
    motor->canControl = false;
    // Both kinds of input are now held, so neither walking nor jumping may get through while
    // canControl is false.
    motor->inputJump = true;
    engine.runFor(1.0, kFrame);
    EXPECT_NEAR(glm::length(body().position() - start), 0.0f, 1e-3f);

    // Control back: it starts from rest, not from speed built up meanwhile.
    motor->canControl = true;
    motor->inputJump = false;
    engine.runFrame(kFrame);
    // One frame after control returns the speed must still be far below the limit of 9.
    EXPECT_LT(speed(), 1.0f);
}

TEST_F(MotorTest, AWallStopsItWithoutStoringSpeed) {
    // The wall is 1 m thick around z = 3, so its near face is at 2.5. A capsule of radius 0.5 must
    // therefore stop with its centre short of z = 2.
    box("Wall", {0.0f, 1.0f, 3.0f}, {20.0f, 2.0f, 1.0f});
    motor->inputMoveDirection = kForward;
    engine.runFor(2.0, kFrame);
    EXPECT_LT(body().position().z, 2.0f);
    // The input is still held, so the velocity has to reflect the blocked move and not the wanted
    // one.
    EXPECT_LT(speed(), 0.01f);
}
