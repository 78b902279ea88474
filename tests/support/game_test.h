#pragma once
// The set-up the game's headless tests share: a fresh engine with an
// in-memory preference store, clean input and log, and the on-foot globals
// cleared before and after each test; on top of it, the game's scenes
// registered, opened and raced as a player would.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace test {

constexpr double kFrame = 1.0 / 60.0;

struct EngineTest : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override;
    void TearDown() override;
    void frames(int n) { engine->runFrames(n, kFrame); }
    void seconds(double s) { engine->runFor(s, kFrame); }
    // Runs frames until `done` holds, at most `seconds` of game time.
    template <class F> bool until(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            engine->runFrame(kFrame);
        }
        return done();
    }
};

// With the game's scenes registered.
struct GameScenesTest : EngineTest {
    void SetUp() override;
    // A new run of the game on the same preferences and data directory: the
    // engine (and every object that lived for the run) made again.
    void restart();
    // Stores `level` as the one to ride (when it is not 0) and opens `scene`;
    // no frame has run in it yet.
    void open(const std::string& scene, int level = 0);
};

// As on a fresh install: the data directory is a new, empty folder of the
// test's own (`dir`), removed after the test, or when a test calls SetUp
// again for its next case.
struct FreshInstallTest : GameScenesTest {
    std::filesystem::path dir;
    void SetUp() override;
    void TearDown() override;
};

// In a track that has just opened on its goals panel: confirms the panel and
// presses Start, a frame apart, as a player does.
void startFromTheGoalsPanel(engine::Engine& engine);

// The stable yard "Start", opened and one frame in.
struct StartYardTest : GameScenesTest {
    void SetUp() override;
    engine::GameObject* player() const;
};

} // namespace test
