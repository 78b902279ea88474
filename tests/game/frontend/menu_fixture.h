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

namespace test {

constexpr double kFrame = 1.0 / 60.0;

struct MenuFixture : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("hoofbeat-menu-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::setPersistentDataPath(dir);
        engine::Prefs::install(engine::PreferenceStore::inMemory());
        engine::VirtualInput::reset();
        engine::Log::clear();
        engine::Application::reset();
        engine::Adverts::reset();
        engine::AudioListener::setVolume(1.0f);
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        registerGameScenes(*engine);
        if (!engine->hasScene("MainMenu")) engine->registerScene("MainMenu", buildMainMenu);
    }
    void TearDown() override {
        engine.reset();
        engine::VirtualInput::reset();
        engine::Prefs::install(nullptr);
        engine::Application::reset();
        engine::AudioListener::setVolume(1.0f);
        rewards::Clock::set(nullptr);
        std::filesystem::remove_all(dir);
    }

    MainMenu& open() {
        engine->openScene("MainMenu");
        return *MainMenu::instance;
    }
    void frames(int n) { engine->runFrames(n, kFrame); }
    void seconds(double s) { engine->runFor(s, kFrame); }

    static bool shown(const engine::Ref<engine::GameObject>& g) {
        return g && g->activeInHierarchy();
    }
    static bool shown(const char* name) { return engine::findObject(name) != nullptr; }
    static engine::GameObject& object(const char* name, bool includeInactive = true);
    static inappurchase& shop() { return *engine::findObjectOfType<inappurchase>(true); }
    static gameStartPoint& switcher() { return *engine::findObjectOfType<gameStartPoint>(true); }
    static SetUpJockey& jockey() { return *engine::findObjectOfType<SetUpJockey>(true); }
    // Presses a button that must be there and take the press.
    static void press(const char* name) { ASSERT_TRUE(pressButton(name)) << name; }
};

inline engine::GameObject& MenuFixture::object(const char* name, bool includeInactive) {
    for (engine::Scene* s :
         {&engine::Engine::current().activeScene(), &engine::Engine::current().persistentScene()})
        for (engine::GameObject* g : s->objects())
            if (g->name() == name && (includeInactive || g->activeInHierarchy())) return *g;
    throw std::runtime_error(std::string("no object ") + name);
}

} // namespace test
