/*
 * Keeps the screen's pixel size in two file-level integers that all callers share and that only
 * setSize and reset change.
 */
#include "engine/core/screen.h"

#include "engine/core/log.h"

namespace engine {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
} // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
Vec2 Screen::size() {
    return {static_cast<float>(g_width), static_cast<float>(g_height)};
}
float Screen::aspect() {
    // Cast before dividing: in integers 1280 / 720 gives 1, not about 1.78.
    return static_cast<float>(g_width) / static_cast<float>(g_height);
}

bool Screen::setSize(int width, int height) {
    // Keeps aspect from dividing by zero.
    if (width < 1 || height < 1) {
        Log::line("screen size ", width, " x ", height, " refused; keeping ", g_width, " x ",
                  g_height);
        return false;
    }
    g_width = width;
    g_height = height;
    return true;
}

void Screen::reset() {
    g_width = kDefaultWidth;
    g_height = kDefaultHeight;
}

} // namespace engine
