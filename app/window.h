#pragma once
// The game's one window and its OpenGL 3.3 core context.

#include <string>

struct SDL_Window;
union SDL_Event;

namespace app {

class Window {
  public:
    // Opens a 1280 x 720 resizable window; false with the reason in *error.
    bool open(const std::string& title, bool vsync, std::string* error);
    ~Window();

    void toggleFullscreen();
    bool fullscreen() const;
    void setFullscreen(bool on);
    // The window's size in the desktop's units; ignored while fullscreen.
    void resizeTo(int width, int height);
    // Swapping waits for the screen (adaptive where the driver has it) or not.
    void setVsync(bool on);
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
    bool vsync_ = false;
};

} // namespace app
