// The stable yard in the real window, under a virtual X server: from the
// main menu's yard button, a walk up to a mount, into the saddle, and a ride
// through the gate to the level map. The steps are in
// tests/fixtures/scripts/yard_road.txt.

#include <gtest/gtest.h>

#include "game_window.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(YardRoad, FromTheMenuOnFootToAMountAndThroughTheGateToTheLevelMap) {
    if (!windowtest::haveVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    ASSERT_TRUE(fs::exists(windowtest::gamePath())) << windowtest::gamePath() << " is missing";
    const fs::path dir = fs::temp_directory_path() / ("hoofbeat-yard-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path script = fs::path(HOOFBEAT_FIXTURES) / "scripts" / "yard_road.txt";
    const auto r = windowtest::runInWindow({"--data-dir", (dir / "data").string(), "--fixed-dt",
                                            "0.0333333", "--script", script.string()},
                                           dir, 240);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    fs::remove_all(dir);
}
