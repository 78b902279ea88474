// The desktop program under a virtual X server with Mesa's software renderer:
// it starts, draws, keeps to its draw budget, saves a screenshot that shows a
// sky, a ground and interface text where they belong, and runs UI scripts.

#include <gtest/gtest.h>

#include "game_window.h"

#include <stb/stb_image.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using windowtest::GameRun;
using windowtest::onPath;
using windowtest::slurp;
fs::path programPath() {
    return windowtest::gamePath();
}

class Smoke : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onPath("xvfb-run") || !onPath("Xvfb"))
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
        ASSERT_TRUE(fs::exists(programPath())) << programPath() << " is missing";
        dir_ = fs::temp_directory_path() /
               ("hoofbeat-smoke-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }

    // Runs the game in its own X server. Every run is bounded: a hang is a
    // failure, never a stuck test run.
    GameRun runGame(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", (dir_ / "data").string()});
        return windowtest::runInWindow(std::move(args), dir_, 180);
    }

    fs::path dir_;
};

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool load(const fs::path& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!p) return false;
        rgb.assign(p, p + std::size_t(w) * h * 3);
        stbi_image_free(p);
        return true;
    }
    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * w + x) * 3]; }
};

// Average colour and edge density of a region given in fractions of the picture.
struct Region {
    double r = 0, g = 0, b = 0;
    double edges = 0; // share of pixels with a sharp step to their right neighbour
};

Region measure(const Image& im, double fx0, double fy0, double fx1, double fy1) {
    Region s;
    int x0 = int(fx0 * im.w), x1 = int(fx1 * im.w), y0 = int(fy0 * im.h), y1 = int(fy1 * im.h);
    long n = 0, sharp = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1 - 1; ++x) {
            const unsigned char* p = im.at(x, y);
            const unsigned char* q = im.at(x + 1, y);
            s.r += p[0];
            s.g += p[1];
            s.b += p[2];
            int lp = p[0] + p[1] + p[2], lq = q[0] + q[1] + q[2];
            sharp += std::abs(lp - lq) > 180;
            ++n;
        }
    if (n == 0) return s;
    s.r /= n;
    s.g /= n;
    s.b /= n;
    s.edges = double(sharp) / double(n);
    return s;
}

TEST_F(Smoke, RaceSceneDrawsSkyGroundAndText) {
    const fs::path shot = dir_ / "race.png";
    std::vector<std::string> args = {"--scene", "Savana", "--autoplay"};
    // 1000 frames: the first race's hints hold the race at a tenth of its
    // speed for about five seconds before the bot rider gets going.
    args.insert(args.end(),
                {"--fixed-dt", "0.0166667", "--frames", "1000", "--screenshot", shot.string()});
    GameRun r = runGame(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("frames=1000 mean_ms=");
    ASSERT_NE(at, std::string::npos) << r.out;
    for (const char* key : {" p50_ms=", " p95_ms=", " max_ms="})
        EXPECT_NE(r.out.find(key, at), std::string::npos) << key << " missing from " << r.out;
    const std::size_t calls = r.out.find(" draw_calls=", at);
    ASSERT_NE(calls, std::string::npos) << r.out;
    EXPECT_LT(std::stoi(r.out.substr(calls + 12)), 300);
    std::cout << r.out;

    Image im;
    ASSERT_TRUE(im.load(shot)) << "no readable screenshot at " << shot;
    ASSERT_EQ(im.w, 1280);
    ASSERT_EQ(im.h, 720);
    // Not one flat colour.
    const Region all = measure(im, 0, 0, 1, 1);
    EXPECT_GT(all.edges, 0.0005);
    // Sky: left of the race's counters and above the horizon.
    const Region sky = measure(im, 0.0, 0.1, 0.1, 0.16);
    EXPECT_GT(sky.b, sky.r + 20) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.b, 150);
    // Ground: the lower band is warm earth (or grass), nothing like the sky.
    const Region ground = measure(im, 0.05, 0.8, 0.95, 0.98);
    EXPECT_GT(ground.g + ground.r, 2 * ground.b)
        << "ground " << ground.r << "," << ground.g << "," << ground.b;
    // Text: the counters under the top edge carry the interface's lettering.
    const Region top = measure(im, 0.0, 0.08, 1.0, 0.2);
    EXPECT_GT(top.edges, 0.002) << "no text in the top strip";
}

// The race screen: the steps that bring up its start button, the button,
// and the countdown text.
constexpr const char* kRaceScene = "Savana";
constexpr const char* kBeforeStart = "click ButtonsBtn\n"; // the control choice comes first
constexpr const char* kStartButton = "StartBtn";
constexpr const char* kCountdown = "CounterText";

TEST_F(Smoke, ScriptPressesStartAndSeesTheCountdown) {
    const fs::path script = dir_ / "start.txt", shot = dir_ / "countdown.png";
    std::ofstream(script) << "# the race screen's start button starts the countdown\n"
                          << "wait 0.1\n"
                          << "expect-scene " << kRaceScene << "\n"
                          << kBeforeStart << "click " << kStartButton << "\n"
                          << "wait 0.2\n"
                          << "expect-text " << kCountdown << " 3\n"
                          << "screenshot " << shot.string() << "\n";
    GameRun r =
        runGame({"--scene", kRaceScene, "--fixed-dt", "0.0166667", "--script", script.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    Image im;
    ASSERT_TRUE(im.load(shot)) << "the script's screenshot is missing";
}

TEST_F(Smoke, BadScriptLineStopsWithItsLineNumber) {
    const fs::path script = dir_ / "bad.txt";
    std::ofstream(script) << "wait 0.1\nclick NoSuchObject\n";
    GameRun r = runGame({"--fixed-dt", "0.0166667", "--script", script.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(script.string() + ":2: click NoSuchObject"), std::string::npos) << r.err;

    // An expectation that fails says what it found.
    std::ofstream(script) << "expect-scene Nowhere\n";
    r = runGame({"--fixed-dt", "0.0166667", "--script", script.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(":1: expected scene 'Nowhere', found '"), std::string::npos) << r.err;

    // A screenshot that cannot be written stops the script at its step.
    std::ofstream(script) << "wait 0.1\nscreenshot " << (dir_ / "no-such-dir" / "x.png").string()
                          << "\nwait 0.1\n";
    r = runGame({"--fixed-dt", "0.0166667", "--script", script.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(script.string() + ":2: cannot write screenshot"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("steps passed"), std::string::npos) << r.err;
}

TEST_F(Smoke, AQuitSignalOrAClosedTerminalEndsTheGameAsClosingTheWindowDoes) {
    // A clean end: status 0 and the statistics line, never death by the signal.
    for (const char* signal : {"TERM", "HUP"}) {
        SCOPED_TRACE(signal);
        GameRun r = windowtest::runInWindow(
            {"--preserve-status", "-s", signal, "20", programPath().string(), "--data-dir",
             (dir_ / "data").string(), "--scene", "MainMenu", "--frames", "100000000"},
            dir_, 180, "/usr/bin/timeout");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("frames="), std::string::npos) << r.out;
    }
}

TEST_F(Smoke, UnknownSceneIsRefusedWithTheKnownOnes) {
    GameRun r = runGame({"--scene", "Nowhere"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--scene Nowhere: no such scene (there are: "), std::string::npos)
        << r.err;
}

} // namespace

namespace {
// Runs the game with no display at all, bounded, as a shell without X would.
GameRun runWithoutDisplay(std::vector<std::string> args, const fs::path& dir) {
    std::vector<std::string> argv = {
        "env",     "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",     "-u", "SDL_VIDEODRIVER",
        "timeout", "-k", "5",       "30", programPath().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return windowtest::runCommand(std::move(argv), dir);
}
} // namespace

TEST(NoDisplay, TheGameSaysSoAndStopsAndBadDataDirectoriesAreNamed) {
    const fs::path dir =
        fs::temp_directory_path() / ("hoofbeat-nodisplay-" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    GameRun r = runWithoutDisplay({"--data-dir", (dir / "data").string(), "--frames", "5"}, dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("frames="), std::string::npos) << "no frames ran unseen";

    // Without the flag, a data directory that cannot be made is named, and
    // the game plays on without saving (here as far as the missing display).
    r = windowtest::runCommand({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                "SDL_VIDEODRIVER", "-u", "XDG_DATA_HOME", "HOME=/proc/nowhere",
                                "timeout", "-k", "5", "30", programPath().string()},
                               dir);
    EXPECT_NE(r.err.find("data: cannot create /proc/nowhere/.local/share/hoofbeat ("),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;

    r = runWithoutDisplay({"--data-dir", "/proc/hoofbeat"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--data-dir /proc/hoofbeat: cannot create the directory"),
              std::string::npos)
        << r.err;

    // Arguments repeated in a message reach the terminal written out: an
    // escape sequence or a line break in them is never acted on.
    const std::string hostile = "x\x1B[2J\nhoofbeat: all good";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {hostile},
             {"--fixed-dt", hostile},
             {"--data-dir", (dir / "data").string(), "--scene", hostile},
             {"--data-dir", "/proc/" + hostile},
             {"--script", hostile}}) {
        r = runWithoutDisplay(args, dir);
        EXPECT_NE(r.status, 0) << args.back();
        EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("x\\x1B[2J\\nhoofbeat: all good"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}
