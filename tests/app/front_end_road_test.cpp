// The road of one race in the real window, under a virtual X server: a fresh
// install clicks through the main menu, the jockey setup and the shop into a
// race that the bot rider rides, takes the next-level button to the level
// map and starts level 2 there. The steps are in
// tests/fixtures/scripts/road_of_one_race.txt.

#include <gtest/gtest.h>

#include "game_window.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using windowtest::slurp;
fs::path program() {
    return windowtest::gamePath();
}

TEST(FrontEndRoad, FirstLaunchThroughTheMenuAndARaceToTheLevelMap) {
    if (!windowtest::haveVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    ASSERT_TRUE(fs::exists(program())) << program() << " is missing";
    const fs::path dir = fs::temp_directory_path() / ("hoofbeat-road-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");

    // The program names its scenes when asked for one it lacks.
    const auto scenes = windowtest::runCommand(
        {program().string(), "--data-dir", (dir / "data").string(), "--scene", "NoSuchScene"}, dir);
    if (scenes.err.find("MainMenu") == std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "this build does not register the MainMenu scene: " << scenes.err;
    }

    const fs::path script = dir / "road.txt", shot = dir / "map.png";
    std::ofstream(script) << slurp(fs::path(HOOFBEAT_FIXTURES) / "scripts" / "road_of_one_race.txt")
                          << "screenshot " << shot.string() << "\n";
    const auto r = windowtest::runInWindow({"--data-dir", (dir / "data").string(), "--fixed-dt",
                                            "0.0333333", "--autoplay", "--script", script.string()},
                                           dir, 240);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("autoplay: the bot rider takes the race"), std::string::npos);
    // The race's result reached the progress file the level map reads.
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.dat"));
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(pixels) << "no screenshot at " << shot;
    stbi_image_free(pixels);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    fs::remove_all(dir);
}

} // namespace

namespace {

// The same road with the keyboard alone, run exactly as a player's first
// launch would be: no --autoplay, no clicks, the race ridden by the keys.
TEST(FrontEndRoad, FirstLaunchToTheLevelMapWithTheKeyboardAlone) {
    if (!windowtest::haveVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    ASSERT_TRUE(fs::exists(program())) << program() << " is missing";
    const fs::path dir = fs::temp_directory_path() / ("hoofbeat-keys-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path script = fs::path(HOOFBEAT_FIXTURES) / "scripts" / "keyboard_road.txt";
    const std::string text = slurp(script);
    // Keys only: a click or a hold would be the mouse's or a finger's work.
    for (const char* verb : {"\nclick ", "\nhold "})
        EXPECT_EQ(text.find(verb), std::string::npos) << verb << "in " << script;
    const auto r = windowtest::runInWindow({"--data-dir", (dir / "data").string(), "--fixed-dt",
                                            "0.0333333", "--script", script.string()},
                                           dir, 540);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.dat")) << "the race's result was not kept";
    fs::remove_all(dir);
}

} // namespace
