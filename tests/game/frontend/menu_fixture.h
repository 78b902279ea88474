/*
 * Gives menu tests a base that resets the shared services around each test and loads the menu
 * scene on request. SetUp only registers the scene, so a test can store preferences first and have
 * the menu start from them when it calls open(). After that the static helpers find panels,
 * buttons and scripts in the running engine by name or type.
 */
#pragma once
// The "MainMenu" scene opened headless on a fresh install: an in-memory
// preference store, an empty data directory and the game's scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/services/adverts.h"
#include "engine/services/application.h"
#include "engine/services/data_directory.h"
#include "engine/services/preferences.h"
#include "game/frontend/inappurchase.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/set_up_jockey.h"
#include "game/kit/reward_package.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scene_builders.h"
#include "game/scenes/scenes.h"
#include "tests/support/game_test.h"

namespace test {

struct MenuFixture : FreshInstallTest {
    void SetUp() override {
        // The base goes first because the registration below uses the inherited engine pointer.
        FreshInstallTest::SetUp();
        engine::Application::reset();
        engine::Adverts::reset();
        engine::AudioListener::setVolume(1.0f);
        if (!engine->hasScene("MainMenu")) engine->registerScene("MainMenu", buildMainMenu);
    }
    void TearDown() override {
        FreshInstallTest::TearDown();
        engine::Application::reset();
        engine::AudioListener::setVolume(1.0f);
        // Drops any clock a test put in, so it can't carry over into the next one.
        rewards::Clock::set(nullptr);
    }

    MainMenu& open() {
        engine->openScene("MainMenu");
        return *MainMenu::instance;
    }
    static bool shown(const engine::Ref<engine::GameObject>& g) {
        // A null reference counts as hidden, and so does an active panel under an inactive parent.
        return g && g->activeInHierarchy();
    }
    static bool shown(const char* name) { return engine::findObject(name) != nullptr; }
    static engine::GameObject& object(const char* name, bool includeInactive = true);
    // This and the next two dereference the lookup at once, so the scene must already be open.
    static inappurchase& shop() { return *engine::findObjectOfType<inappurchase>(true); }
    static gameStartPoint& switcher() { return *engine::findObjectOfType<gameStartPoint>(true); }
    static SetUpJockey& jockey() { return *engine::findObjectOfType<SetUpJockey>(true); }
    // Presses a button that must be there and take the press.
    static void press(const char* name) { ASSERT_TRUE(pressButton(name)) << name; }
};

// The active scene is searched before the persistent one and the first match wins; a missing name
// throws instead of returning null.
inline engine::GameObject& MenuFixture::object(const char* name, bool includeInactive) {
    for (engine::Scene* s :
         {&engine::Engine::current().activeScene(), &engine::Engine::current().persistentScene()})
        for (engine::GameObject* g : s->objects())
            if (g->name() == name && (includeInactive || g->activeInHierarchy())) return *g;
    throw std::runtime_error(std::string("no object ") + name);
}

} // namespace test
