#pragma once
// A race scene opened headless on a chosen level, with a fresh in-memory
// preference store, for tests that ride the real track.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/mount/mount_controller_c.h"
#include "game/race/quest_manager.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"

namespace test {

constexpr double kFrame = 1.0 / 60.0;

struct RaceFixture : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        engine.reset(); // one engine at a time
        engine::Prefs::install(engine::PreferenceStore::inMemory());
        // The hints have been seen: races run at full speed unless a test asks.
        engine::Prefs::setInt(prefs::Tutorial, 1);
        engine::Log::clear();
        engine::VirtualInput::reset();
        engine = std::make_unique<engine::Engine>();
        registerGameScenes(*engine);
    }
    void TearDown() override {
        engine.reset();
        engine::VirtualInput::reset();
        engine::Prefs::install(nullptr);
    }
    QuestManager& open(int level) {
        engine::Prefs::setInt(prefs::CurrentLevel, level);
        engine->openScene("Savana");
        return *QuestManager::ins;
    }
    // Confirms the instruction panel as a player does.
    void start() {
        engine->runFrame(kFrame);
        ASSERT_TRUE(pressButton("ButtonsBtn"));
        engine->runFrame(kFrame);
        ASSERT_TRUE(pressButton("StartBtn"));
    }
    void frames(int n) { engine->runFrames(n, kFrame); }
    void seconds(double s) { engine->runFor(s, kFrame); }
};

} // namespace test
