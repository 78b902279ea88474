/*
 * Checks how the window's place is chosen, using plain rectangles so that no real display is
 * needed. A first run derives a 16:9 rectangle from the usable area. A saved placement is fitted
 * to the display that holds it, or gives way to the first-run window of the first display in the
 * list. The last test sends a placement through the preference store and back.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/window_placement.h"
#include "engine/services/preferences.h"

using app::ScreenRect;
using app::WindowPlacement;

TEST(WindowPlacement, AFirstRunOpensA16By9WindowOfALargeShareOfTheUsableArea) {
    const struct {
        ScreenRect usable, window;
    } cases[] = {
        // Small screens get all of their 16:9 room; large ones 85 % of it.
        {{0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {{0, 0, 1024, 600}, {0, 12, 1024, 576}},
        {{0, 0, 1366, 728}, {0, 0, 1280, 720}},
        {{0, 0, 1920, 1080}, {144, 81, 1632, 918}},
        {{0, 0, 3840, 2160}, {288, 162, 3264, 1836}},
        // A second display to the right, with a taskbar at its top.
        {{1920, 40, 2560, 1400}, {0, 0, 2114, 1189}},
    };
    // In the last row the height is the limit: 16:9 room 1400 high is about 2488 wide, and 85 % of
    // that gives 2114 by 1189.
    for (const auto& c : cases) {
        const ScreenRect w = app::firstRunWindow(c.usable);
        // Sides are whole pixels, so the ratio is only close to 16:9: 2114 / 1189 is about 1.778.
        EXPECT_NEAR(double(w.w) / w.h, 16.0 / 9.0, 0.01) << c.usable.w << "x" << c.usable.h;
        EXPECT_LE(w.w, c.usable.w);
        EXPECT_LE(w.h, c.usable.h);
        EXPECT_GE(w.x, c.usable.x);
        EXPECT_GE(w.y, c.usable.y);
        EXPECT_EQ(w.w, c.window.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(w.h, c.window.h) << c.usable.w << "x" << c.usable.h;
    }
}

TEST(WindowPlacement, ARememberedWindowComesBackWhereItWasWhileADisplayStillHoldsIt) {
    const std::vector<ScreenRect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        const char* what;
        WindowPlacement saved, expected;
    } cases[] = {
        {"as it was", {{100, 50, 1400, 800}, false}, {{100, 50, 1400, 800}, false}},
        {"fullscreen, on the second display",
         {{2000, 100, 1100, 700}, true},
         {{2000, 100, 1100, 700}, true}},
        {"half off the first display: moved inside",
         {{-700, 200, 1400, 800}, false},
         {{0, 200, 1400, 800}, false}},
        {"bigger than its display now: shrunk to it",
         {{1920, 0, 1900, 1200}, false},
         {{1920, 0, 1280, 1024}, false}},
        {"smaller than the smallest window: grown to it",
         {{10, 10, 300, 200}, false},
         {{10, 10, 1024, 576}, false}},
        {"on a display that went away: the first run's window, still fullscreen",
         {{5000, 0, 1400, 800}, true},
         {{144, 81, 1632, 918}, true}},
        {"nonsense size: the first run's window",
         {{0, 0, 0, -5}, true},
         {{144, 81, 1632, 918}, false}},
        {"numbers at the ends of the range (a damaged store): the first run's window",
         {{INT_MAX, INT_MIN, INT_MAX, INT_MAX}, false},
         {{144, 81, 1632, 918}, false}},
    };
    // A lost display keeps the fullscreen flag, while an unusable size drops it. In the INT_MAX
    // row, x plus width does not fit in an int.
    for (const auto& c : cases)
        EXPECT_EQ(app::choosePlacement(c.saved, displays), c.expected) << c.what;
    EXPECT_EQ(app::choosePlacement(std::nullopt, displays).rect, (ScreenRect{144, 81, 1632, 918}));
}

TEST(WindowPlacement, ThePreferenceStoreKeepsItUnderTheSettingsKeys) {
    engine::Prefs::install(engine::PreferenceStore::inMemory());
    EXPECT_FALSE(app::loadPlacement().has_value()) << "nothing before the first close";
    // The negative x, as on a display left of the main one, must survive the round trip.
    const WindowPlacement p{{-1200, 30, 1100, 640}, true};
    app::savePlacement(p);
    EXPECT_EQ(app::loadPlacement(), p);
    EXPECT_EQ(engine::Prefs::getInt("settings.window.width"), 1100);
    EXPECT_EQ(engine::Prefs::getInt("settings.window.fullscreen"), 1);
    // Takes the in-memory store out again, so that it does not outlast the test.
    engine::Prefs::install(nullptr);
}
