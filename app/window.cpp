/*
 * Creates the SDL window with its OpenGL context and keeps two sizes up to date: the drawable in
 * pixels for rendering, and the last windowed rectangle in desktop units for placement(). open
 * must succeed before the methods that act on the window are used. Moves and resizes go through
 * windowChanged, which leaves the stored rectangle alone while fullscreen, so that leaving
 * fullscreen or saving the placement still has a windowed size to use.
 */
#include "app/window.h"

#include "engine/core/log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace app {

std::vector<ScreenRect> Window::usableDisplays() {
    std::vector<ScreenRect> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        // Falls back to the display's full bounds when the usable ones are unavailable, and skips
        // a display that gives neither. The result's indices can therefore differ from SDL's.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

bool Window::open(const std::string& title, bool vsync, const WindowPlacement& placement,
                  std::string* error) {
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const ScreenRect& r = placement.rect;
    // Kept from the start because a window opened fullscreen has no windowed size to read back.
    windowed_ = r;
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), r.x, r.y, std::max(r.w, 1), std::max(r.h, 1), flags);
    if (!window_) {
        *error = std::string("cannot open the window: ") + SDL_GetError();
        // Failures return without cleaning up; the destructor releases whatever was created by
        // then.
        return false;
    }
    // Never smaller than the smallest window the interface is laid out for,
    // unless the display itself is smaller.
    {
        int w = kMinWindowWidth, h = kMinWindowHeight;
        SDL_Rect u{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &u) == 0) {
            // A usable area of 800 x 1200 gives a minimum of 800 x 576.
            w = std::min(w, u.w);
            h = std::min(h, u.h);
        }
        SDL_SetWindowMinimumSize(window_, std::max(w, 1), std::max(h, 1));
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        *error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // epoxy reports the version as major * 10 + minor, so 3.3 is 33. It needs a current context,
    // which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        *error = "OpenGL 3.3 is needed, the driver offers " +
                 std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    if (vsync) {
        // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    refreshSize();
    engine::Log::line("window: ", width_, "x", height_, ", ",
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", OpenGL ",
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      vsync_ ? ", vsync" : "");
    return true;
}

// The context goes before the window it was created for. Both checks matter when open failed or
// was never called.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

WindowPlacement Window::placement() const {
    return {windowed_, fullscreen()};
}

// Position and size are read in desktop units, unlike the drawable size, which can be larger on a
// high-DPI display. An empty size is ignored so it never replaces a usable rectangle.
void Window::windowChanged() {
    refreshSize();
    if (fullscreen()) return;
    ScreenRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    if (r.w > 0 && r.h > 0) windowed_ = r;
}

void Window::toggleFullscreen() {
    // Records the windowed rectangle while it can still be read, before the switch.
    if (!fullscreen()) windowChanged();
    bool full = fullscreen();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::Log::line("window: cannot switch fullscreen: ", SDL_GetError());
    // Runs after a failed switch too; the mode itself is not stored but asked of SDL by
    // fullscreen().
    refreshSize();
}

bool Window::fullscreen() const {
    // The desktop flag includes SDL's plain fullscreen bit, so either kind of fullscreen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool on) {
    if (on != fullscreen()) toggleFullscreen();
}

void Window::resizeTo(int width, int height) {
    if (fullscreen() || width <= 0 || height <= 0) return;
    // The size it already has (the one remembered from the last run, which
    // the settings read back at start): it stays where it is.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w == width && h == height) return;
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // Updates the stored rectangle and drawable size at once, without waiting for a window event.
    windowChanged();
}

// Turning it on tries adaptive sync, then ordinary sync. If turning it off fails, vsync_ keeps its
// old value, since the swap interval has not changed.
void Window::setVsync(bool on) {
    if (on)
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        vsync_ = SDL_GL_SetSwapInterval(0) != 0 && vsync_;
}

void Window::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // An area reported as 0 becomes 1, keeping the promise made in the header.
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Both a missing display and a failed mode query end as 0, the value for unknown.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace app
