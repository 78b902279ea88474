// Installs this build into a folder of its own, as `cmake --install` would put
// it on a machine, and starts the installed game from there.

#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include "app/icon.h"
#include "game_window.h"

namespace fs = std::filesystem;
using windowtest::runCommand;

namespace {

// Fixture whose SetUp runs a real install for each test, so no test sees files another one left
// under the prefix.
class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process share the path, which is why it is emptied before use.
        dir_ = fs::temp_directory_path() / ("hoofbeat-install-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        prefix_ = dir_ / "prefix";
        const auto r = runCommand(
            {"cmake", "--install", HOOFBEAT_BUILD_DIR, "--prefix", prefix_.string()}, dir_);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // half-finished install.
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    void TearDown() override {
        // A failed test keeps its folder, so the installed tree can be looked at afterwards.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    fs::path dir_, prefix_;
};

} // namespace

TEST_F(Install, PutsTheGameItsDesktopEntryAndIconsUnderThePrefix) {
    // access() with X_OK returns 0 only if this user may execute the file, which a check for
    // existence would not show.
    EXPECT_EQ(access((prefix_ / "bin/hoofbeat").c_str(), X_OK), 0);
    EXPECT_TRUE(fs::exists(prefix_ / "share/doc/hoofbeat/README.md"));

    const std::string entry = windowtest::slurp(prefix_ / "share/applications/hoofbeat.desktop");
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Hoofbeat", "Comment=",
                             "Exec=hoofbeat", "Icon=hoofbeat", "Categories=Game;SportsGame;"})
        EXPECT_NE(entry.find(line), std::string::npos) << "desktop entry lacks " << line;

    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        const fs::path png =
            prefix_ / "share/icons/hicolor" / (side + "x" + side) / "apps/hoofbeat.png";
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds, and the alpha offsets below depend on
        // that; n receives the file's own channel count.
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << png << " is missing or not a picture";
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        // Transparent corners, an opaque middle.
        EXPECT_EQ(pixels[3], 0) << png;
        // Alpha of the middle pixel: at size 16 that is (8 * 16 + 8) * 4 + 3 = byte 547 of 1024.
        EXPECT_EQ(pixels[(static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(w / 2)) *
                             4 +
                         3],
                  255)
            << png;
        stbi_image_free(pixels);
    }
}

TEST_F(Install, TheInstalledGameStartsAndSaysItsVersion) {
    const fs::path game = prefix_ / "bin/hoofbeat";
    const auto version = runCommand({game.string(), "--version"}, dir_);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("hoofbeat ") + HOOFBEAT_VERSION + "\n");
    const auto help = runCommand({game.string(), "--help"}, dir_);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    // Only the windowed part needs a display, so the flag checks above have already run when this
    // skips.
    if (!windowtest::haveVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    fs::create_directories(dir_ / "data");
    const auto run = windowtest::runInWindow(
        {"--data-dir", (dir_ / "data").string(), "--fixed-dt", "0.0333333", "--frames", "20"}, dir_,
        180, game);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("frames=20"), std::string::npos) << run.out << run.err;
}

TEST(Icon, IsDrawnAtEverySizeAsked) {
    for (int size : {8, 16, 100}) {
        const auto pixels = app::drawIcon(size);
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
    }
    EXPECT_EQ(app::drawIcon(1).size(), 8u * 8u * 4u); // too small: drawn at 8
}
