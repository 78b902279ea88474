#include "tests/support/game_test.h"

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/services/data_directory.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/spawn_player_c.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"

namespace test {

namespace {
// What one test leaves in the on-foot globals must not reach the next.
void clearOnFootGlobals() {
    GlobalConditionC::freezeAll = GlobalConditionC::freezePlayer = false;
    GlobalConditionC::eventVar = {};
    SpawnPlayerC::onLoadGame = false;
}
} // namespace

void EngineTest::SetUp() {
    engine.reset(); // one engine at a time
    engine::Prefs::install(engine::PreferenceStore::inMemory());
    engine::Log::clear();
    engine::VirtualInput::reset();
    clearOnFootGlobals();
    engine = std::make_unique<engine::Engine>();
}

void EngineTest::TearDown() {
    engine.reset();
    engine::VirtualInput::reset();
    engine::Prefs::install(nullptr);
    clearOnFootGlobals();
}

void GameScenesTest::SetUp() {
    EngineTest::SetUp();
    registerGameScenes(*engine);
}

void GameScenesTest::restart() {
    engine.reset(); // one engine at a time
    engine = std::make_unique<engine::Engine>();
    registerGameScenes(*engine);
}

void FreshInstallTest::SetUp() {
    // Tests that run one fresh install per case call SetUp again inside the
    // body, after the one the framework ran: the install before is taken down
    // first, so its engine closes on its own folder and the folder goes too.
    if (!dir.empty()) FreshInstallTest::TearDown();
    static int n = 0;
    dir = std::filesystem::temp_directory_path() /
          ("hoofbeat-fresh-install-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::setPersistentDataPath(dir);
    GameScenesTest::SetUp();
}

void FreshInstallTest::TearDown() {
    GameScenesTest::TearDown();
    if (dir.empty()) return;
    std::filesystem::remove_all(dir);
    dir.clear();
}

void GameScenesTest::open(const std::string& scene, int level) {
    if (level != 0) engine::Prefs::setInt(prefs::CurrentLevel, level);
    ASSERT_TRUE(engine->openScene(scene)) << scene;
}

void startFromTheGoalsPanel(engine::Engine& engine) {
    engine.runFrame(kFrame);
    ASSERT_TRUE(pressButton("ButtonsBtn"));
    engine.runFrame(kFrame);
    ASSERT_TRUE(pressButton("StartBtn"));
}

void StartYardTest::SetUp() {
    GameScenesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(open("Start"));
    engine->runFrame(kFrame);
}

engine::GameObject* StartYardTest::player() const {
    return engine::findWithTag("Player");
}

} // namespace test
