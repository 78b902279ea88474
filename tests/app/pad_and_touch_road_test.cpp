// The game played with a gamepad alone and with a finger alone, in the real
// window under a virtual X server: the road of one race from a fresh
// install to the next level, the stable yard from walking to riding and back
// to the main menu, and the settings with a key to bind. The scripts press
// the gamepad and the touch screen through the events real devices send,
// and use nothing else (no key, no click, no direct hold), so a control
// either can reach is one a player with it can reach.

#include <gtest/gtest.h>

#include "game_window.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Road {
    const char* name;
    const char* script; // under tests/fixtures/scripts
    const char* scene;  // the scene it starts in; empty for the main menu
    const char* device; // "gamepad" or "touch"
    int seconds;        // the wall-clock bound under a software rasteriser
    bool keepsProgress; // a race's result reaches the progress file
};

void PrintTo(const Road& road, std::ostream* os) {
    *os << road.script;
}

class PadAndTouchRoad : public ::testing::TestWithParam<Road> {};

// The steps of another device, which the script must not use.
std::vector<std::string> foreignSteps(const std::string& device) {
    std::vector<std::string> steps = {"click", "hold", "key", "ride"};
    const std::vector<std::string> pad = {"pad", "stick", "rstick"};
    const std::vector<std::string> touch = {"tap", "touch", "swipe"};
    const auto& other = device == "gamepad" ? touch : pad;
    steps.insert(steps.end(), other.begin(), other.end());
    return steps;
}

TEST_P(PadAndTouchRoad, EveryStepPassesWithThatDeviceAlone) {
    const Road& road = GetParam();
    if (!windowtest::haveVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    ASSERT_TRUE(fs::exists(windowtest::gamePath())) << windowtest::gamePath() << " is missing";
    const fs::path script = fs::path(HOOFBEAT_FIXTURES) / "scripts" / road.script;
    std::istringstream lines(windowtest::slurp(script));
    for (std::string line; std::getline(lines, line);) {
        const std::string verb = line.substr(0, line.find(' '));
        for (const std::string& foreign : foreignSteps(road.device))
            EXPECT_NE(verb, foreign)
                << road.script << " is for the " << road.device << " alone: " << line;
    }

    const fs::path dir = fs::temp_directory_path() /
                         ("hoofbeat-" + std::string(road.device) + "-" + std::to_string(getpid()) +
                          "-" + fs::path(road.script).stem().string());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::vector<std::string> args = {"--data-dir", (dir / "data").string(),
                                     "--fixed-dt", "0.0333333",
                                     "--script",   script.string()};
    if (*road.scene) args.insert(args.end(), {"--scene", road.scene});
    const auto r = windowtest::runInWindow(args, dir, road.seconds);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    // The gamepad is the one the script plugged in; a finger needs none.
    EXPECT_EQ(r.err.find("gamepad connected: script gamepad") != std::string::npos,
              std::string(road.device) == "gamepad")
        << r.err;
    if (road.keepsProgress) {
        EXPECT_TRUE(fs::exists(dir / "data" / "progress.dat")) << "the race's result was not kept";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PadAndTouchRoad,
    ::testing::Values(Road{"RaceByGamepad", "gamepad_road.txt", "", "gamepad", 540, true},
                      Road{"RaceByTouch", "touch_road.txt", "", "touch", 540, true},
                      Road{"YardByGamepad", "yard_gamepad.txt", "Start", "gamepad", 240, false},
                      Road{"YardByTouch", "yard_touch.txt", "Start", "touch", 240, false},
                      Road{"SettingsByGamepad", "settings_gamepad.txt", "", "gamepad", 240, false}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

} // namespace
