#pragma once
// A race scene opened headless on a chosen level, with a fresh in-memory
// preference store, for tests that ride the real track.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/mount/mount_controller_c.h"
#include "game/race/quest_manager.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"
#include "tests/support/game_test.h"

namespace test {

struct RaceFixture : GameScenesTest {
    void SetUp() override {
        GameScenesTest::SetUp();
        // The hints have been seen: races run at full speed unless a test asks.
        engine::Prefs::setInt(prefs::Tutorial, 1);
    }
    QuestManager& open(int level) {
        engine::Prefs::setInt(prefs::CurrentLevel, level);
        engine->openScene("Savana");
        return *QuestManager::ins;
    }
    // Confirms the instruction panel as a player does.
    void start() { startFromTheGoalsPanel(*engine); }
};

} // namespace test
