/*
 * Holds the current screen size in two integers that the getters read, setSize replaces and reset
 * returns to the defaults.
 */
#include "engine/input/screen.h"

#include "engine/core/log.h"

namespace engine {

namespace {
int g_screenWidth = Screen::kDefaultWidth;
int g_screenHeight = Screen::kDefaultHeight;
} // namespace

int Screen::width() {
    return g_screenWidth;
}
int Screen::height() {
    return g_screenHeight;
}
Vec2 Screen::size() {
    return Vec2(static_cast<float>(g_screenWidth), static_cast<float>(g_screenHeight));
}
bool Screen::setSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused 0 x 720 leaves the old pair
    // whole.
    if (width < 1 || height < 1) {
        Log::line("screen: refused size ", width, " x ", height, "; keeping ", g_screenWidth, " x ",
                  g_screenHeight);
        return false;
    }
    g_screenWidth = width;
    g_screenHeight = height;
    return true;
}
void Screen::reset() {
    g_screenWidth = kDefaultWidth;
    g_screenHeight = kDefaultHeight;
}

} // namespace engine
