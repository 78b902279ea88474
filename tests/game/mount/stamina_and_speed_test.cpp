/*
 * Checks how two fill bars follow a mount's stamina and speed. The fixture builds the mount and
 * the bars in a live engine and runs one frame, so that their set-up is over. Each test then
 * writes fill amounts and mount values by hand, steps the engine and reads the fills back. The
 * values have to be written after that first frame, because the set-up gives stamina and speed
 * their starting values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/mount/mount_controller_c.h"
#include "game/mount/stamina_and_speed_controller.h"

using namespace engine;

namespace {

// The live mount standing before the go signal (so nothing but the test moves
// its stamina and speed) and the two bars reading it.
struct BarsTest : ::testing::Test {
    Engine engine;
    MountControllerC* mount = nullptr;
    Image* stamina = nullptr;
    Image* speed = nullptr;

    void SetUp() override {
        VirtualInput::reset();
        createObject("Ground").addComponent<PlaneCollider>();
        GameObject& m = createObject("Mount");
        m.addComponent<CharacterController>(0.6f, 2.6f).setCenter({0, 1.3f, 0});
        m.addComponent<CharacterMotor>();
        mount = &m.addComponent<MountControllerC>();
        GameObject& ui = createObject("Bars");
        auto& bars = ui.addComponent<StaminaAndSpeedController>();
        stamina = &createObject("StaminaBar", &ui.transform()).addComponent<Image>();
        speed = &createObject("SpeedBar", &ui.transform()).addComponent<Image>();
        bars.StaminaBar = Ref<Image>(*stamina);
        bars.SpeedBar = Ref<Image>(*speed);
        engine.runFrame(1.0 / 60.0); // the mount's set-up: full stamina, cruising speed
    }
    void TearDown() override { VirtualInput::reset(); }
};

TEST_F(BarsTest, EachFrameClosesTheSameShareOfTheGapWhateverTheFrameTime) {
    // The physics step stays at 0.02 s: 5 % of what is left, every frame.
    EXPECT_FLOAT_EQ(StaminaAndSpeedController::easing(0.02f), 0.05f);
    // 0.05 for 0.02 s is a rate of 2.5 per second, so 0.5 s would give 1.25 and the clamp cuts it
    // to 1.
    EXPECT_FLOAT_EQ(StaminaAndSpeedController::easing(0.5f), 1.0f) << "clamped to 0..1";
    for (const double dt : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0}) {
        SCOPED_TRACE(dt);
        // Every pass starts the fills afresh, because the pass before has moved them.
        stamina->setFillAmount(1.0f);
        speed->setFillAmount(0.6f);
        mount->Stamina = 25.0f; // half
        mount->setSpeed(15.0f); // top speed
        const int frames = 20;
        engine.runFrames(frames, dt);
        // Closed form of the easing: 0.95^20 is about 0.358, so stamina should stand near 0.679
        // and speed near 0.857.
        const float left = std::pow(0.95f, static_cast<float>(frames));
        EXPECT_NEAR(stamina->fillAmount(), 0.5f + 0.5f * left, 1e-4f);
        EXPECT_NEAR(speed->fillAmount(), 1.0f - 0.4f * left, 1e-4f);
    }
}

TEST_F(BarsTest, StaminaBarStopsWhereItWasOnceStaminaIsFull) {
    stamina->setFillAmount(0.5f);
    mount->Stamina = mount->MaxStamina - 1.0f;
    engine.runFrames(10, 1.0 / 60.0);
    const float before = stamina->fillAmount();
    // One point short of full the bar heads for 0.98. It must still be on its way here, or
    // standing still later could just mean that it had arrived.
    ASSERT_LT(before, 0.98f);
    mount->Stamina = mount->MaxStamina;
    engine.runFrames(200, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(stamina->fillAmount(), before) << "short of full, and it stays there";
}

TEST_F(BarsTest, SpeedBarRestsAtCruisingAndHoldsWhileEasedBelowIt) {
    // runSpeed 9 of MaxRunSpeed 15: the bar settles at 0.6.
    speed->setFillAmount(1.0f);
    engine.runFrames(400, 1.0 / 60.0);
    EXPECT_NEAR(speed->fillAmount(), 0.6f, 1e-4f);
    mount->setSpeed(7.5f); // eased off below cruising (key E)
    engine.runFrames(100, 1.0 / 60.0);
    EXPECT_NEAR(speed->fillAmount(), 0.6f, 1e-4f);
    // The speed's share is now 7.5 / 15 = 0.5, so a bar that still followed would climb from 0.3.
    speed->setFillAmount(0.3f);
    engine.runFrames(100, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(speed->fillAmount(), 0.3f) << "below cruising the bar is left alone";
}

} // namespace
