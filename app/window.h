#pragma once
// The game's one window and its OpenGL 3.3 core context.

#include <string>
#include <vector>

#include "app/window_placement.h"

struct SDL_Window;
union SDL_Event;

namespace app {

class Window {
  public:
    // Opens a resizable window where `placement` says (see
    // window_placement.h); false with the reason in *error.
    bool open(const std::string& title, bool vsync, const WindowPlacement& placement,
              std::string* error);
    // The usable area of every display, the first display first (SDL's
    // video must be up).
    static std::vector<ScreenRect> usableDisplays();
    ~Window();

    void toggleFullscreen();
    bool fullscreen() const;
    void setFullscreen(bool on);
    // The window's size in the desktop's units; ignored while fullscreen.
    void resizeTo(int width, int height);
    // Swapping waits for the screen (adaptive where the driver has it) or not.
    void setVsync(bool on);
    // Where the window is now: its windowed size and position (the last
    // ones it had while not fullscreen) and whether it is fullscreen.
    WindowPlacement placement() const;
    // After the window system moved or resized it.
    void windowChanged();
    void swap();
    // Drawable size in pixels (never below 1 x 1).
    int width() const { return width_; }
    int height() const { return height_; }
    void refreshSize();
    SDL_Window* handle() const { return window_; }
    bool hasVsync() const { return vsync_; }
    // The refresh rate of the window's display, 0 when unknown.
    int refreshRate() const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 1280, height_ = 720;
    ScreenRect windowed_;
    bool vsync_ = false;
};

} // namespace app
