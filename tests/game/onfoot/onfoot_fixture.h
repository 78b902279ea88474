/*
 * Gives each test its own small world with a player in it, and steps that world only when asked.
 * SetUp first resets the state that outlives a test (preferences, virtual input, the freeze
 * flags), then builds the objects and runs the first frames; TearDown resets that state again.
 * Tests set input through keys, advance with frames() or seconds(), and read the components
 * through the pointers.
 */
#pragma once
// A walking player on flat ground, built in code as the yard builds it but
// bare: motor, capsule, status, attack, the animation driver and the
// movement controller, stepped frame by frame with scripted input.

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/services/preferences.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/player_graph_animation_c.h"
#include "game/onfoot/player_input_controller_c.h"

namespace test {

// The fixed step makes frame counts and times interchangeable: 30 frames are half a second.
constexpr double kFrame = 1.0 / 60.0;

// No transition leads to jump or roll, so code has to ask for those states by name; riding and
// getting off go through the triggers.
inline std::shared_ptr<engine::AnimatorController> walkerGraph() {
    auto g = std::make_shared<engine::AnimatorController>("Walker");
    g->addFloat("horizontal").addFloat("vertical").addBool("jump").addBool("hurt");
    g->addBool("isRunning").addInt("weaponType").addTrigger("riding").addTrigger("getoff");
    g->addState("idle", 1.0f, true).addState("jump", 0.5f).addState("GetOn", 0.8f);
    g->addState("Riding", 1.0f, true).addState("GetOff", 0.6f).addState("roll", 0.5f);
    g->addAnyStateTransition("GetOn").trigger("riding");
    g->addTransition("GetOn", "Riding").afterExitTime(1.0f);
    g->addAnyStateTransition("GetOff").trigger("getoff");
    g->addTransition("GetOff", "idle").afterExitTime(1.0f);
    return g;
}

struct OnFootFixture : ::testing::Test {
    engine::Engine engine;
    // These pointers own nothing and hold only as long as the object they were taken from.
    engine::GameObject* player = nullptr;
    engine::CharacterMotor* motor = nullptr;
    CharacterStatusC* status = nullptr;
    CharacterAttackC* attack = nullptr;
    PlayerInputControllerC* input = nullptr;
    engine::Animator* animator = nullptr;
    std::unique_ptr<engine::ScriptedInput> keys;

    void SetUp() override {
        engine::Prefs::install(engine::PreferenceStore::inMemory());
        engine::VirtualInput::reset();
        engine::Log::clear();
        GlobalConditionC::freezeAll = GlobalConditionC::freezePlayer = false;
        keys = std::make_unique<engine::ScriptedInput>();
        engine::createObject("Ground").addComponent<engine::PlaneCollider>();
        player = &engine::createObject("Player");
        player->setTag("Player");
        // The centre at half the 1.8 height puts the capsule's foot at the object's origin, so
        // height() is about 0 on the ground.
        player->addComponent<engine::CharacterController>(0.35f, 1.8f).setCenter({0, 0.9f, 0});
        motor = &player->addComponent<engine::CharacterMotor>();
        engine::GameObject& model = engine::createObject("Model", &player->transform());
        animator = &model.addComponent<engine::Animator>(walkerGraph());
        status = &player->addComponent<CharacterStatusC>();
        // Set before the first frame is run, since the animator is on the child and not on the
        // player itself.
        status->mainModel = engine::Ref<engine::GameObject>(model);
        attack = &player->addComponent<CharacterAttackC>();
        attack->mainModel = engine::Ref<engine::GameObject>(model);
        player->addComponent<PlayerGraphAnimationC>();
        input = &player->addComponent<PlayerInputControllerC>();
        engine.runFrames(20, kFrame); // set-up, and settle on the ground
    }
    void TearDown() override {
        keys.reset();
        engine::VirtualInput::reset();
        GlobalConditionC::freezeAll = GlobalConditionC::freezePlayer = false;
        engine::Prefs::install(nullptr);
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
    void seconds(double s) { engine.runFor(s, kFrame); }
    float height() const { return player->transform().position().y; }
    // Jumps off the ground and waits until the motor has left it.
    void takeOff() {
        keys->holdAxis("Jump", 1.0f);
        // At most 30 frames, half a second, so a player who cannot jump does not hang the test.
        // One already in the air runs none.
        for (int i = 0; i < 30 && motor->grounded; ++i)
            frames(1);
        keys->releaseAxis("Jump");
        // Frames for the release to be seen, so the next press of Jump is a new one.
        frames(3);
    }
};

} // namespace test
