// Every screen of the game on a small and on a large screen, in the real
// window under a virtual X server: the window fits the screen at 16:9, and
// on every screen (tests/fixtures/scripts/screen_tour.txt) no control or text
// is off the window and no two controls in view overlap.

#include <gtest/gtest.h>

#include "game_window.h"

#include <cstdlib>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

class ScreenLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenLayout, EveryScreenFitsTheWindowWithNothingOffItAndNoControlsOverlapping) {
    if (!windowtest::haveVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    const std::string screen = GetParam();
    const int screenW = std::stoi(screen), screenH = std::stoi(screen.substr(screen.find('x') + 1));
    const fs::path dir =
        fs::temp_directory_path() / ("hoofbeat-layout-" + screen + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path script = fs::path(HOOFBEAT_FIXTURES) / "scripts" / "screen_tour.txt";
    // The interface is what is checked: the 3D view behind it may be coarse,
    // which keeps a race on the software rasteriser quick.
    setenv("HOOFBEAT_RENDER_SCALE", "0.5", 1);
    const auto r = windowtest::runInWindow({"--data-dir", (dir / "data").string(), "--fixed-dt",
                                            "0.0333333", "--script", script.string()},
                                           dir, 540, windowtest::gamePath(), screen);
    unsetenv("HOOFBEAT_RENDER_SCALE");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("window: (\\d+)x(\\d+)"))) << r.err;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    EXPECT_LE(w, screenW);
    EXPECT_LE(h, screenH);
    EXPECT_NEAR(double(w) / h, 16.0 / 9.0, 0.01) << w << "x" << h;
    EXPECT_GE(w, screenW * 8 / 10) << "a large share of the screen";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::Values("1024x600", "1920x1080"),
                         [](const auto& info) {
                             std::string s = info.param;
                             return "Screen" + s.replace(s.find('x'), 1, "By");
                         });

} // namespace
