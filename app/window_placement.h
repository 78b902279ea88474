#pragma once
// Where the window opens and what it remembers between runs: its size and
// position (in the desktop's coordinates, as the window system gives them)
// and whether it was fullscreen, kept in the preference store under
// "settings.window.*".
//
// A first run opens a 16:9 window of a large share of the usable area of
// the first display (85 % of the largest 16:9 rectangle that fits, but at
// least 1280 x 720 where the screen has room for it), centred. A remembered
// window opens where it was, when enough of it still lies on a display (a
// screen may have gone away): shrunk to that display's usable area if it
// has become smaller, and moved inside it; otherwise the first run's window.

#include <optional>
#include <vector>

namespace app {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct WindowPlacement {
    ScreenRect rect;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The smallest window that is remembered or opened (a smaller display gets
// its whole usable area).
inline constexpr int kMinWindowWidth = 1024, kMinWindowHeight = 576;

ScreenRect firstRunWindow(const ScreenRect& usable);
// `usable`: the usable area of each display, the first one first.
WindowPlacement choosePlacement(const std::optional<WindowPlacement>& saved,
                                const std::vector<ScreenRect>& usable);

// The preference store's copy (nothing until a window has been closed once).
std::optional<WindowPlacement> loadPlacement();
void savePlacement(const WindowPlacement& placement);

} // namespace app
