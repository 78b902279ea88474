#pragma once
// Application services: web addresses, quitting, frame rate, orientation and network
// reachability. The engine only keeps the requests; the desktop program acts on them
// (it installs a URL handler that calls SDL, and reads quitRequested() each frame).

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Application {
  public:
    // Opens an absolute http:// or https:// address through the URL handler. Anything
    // else (another scheme, a relative address, control characters or spaces) is
    // refused with one log line and returns false. No shell is ever involved.
    static bool openUrl(const std::string& url);
    // The default handler only logs the address; nullptr puts the default back.
    static void setUrlHandler(std::function<bool(const std::string&)> handler);
    // The check openUrl makes before passing an address on.
    static bool isOpenableUrl(const std::string& url);

    static void quit();
    static bool quitRequested();
    static void resetQuit();

    static void setTargetFrameRate(int framesPerSecond);
    static int targetFrameRate(); // 60 until set

    enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, AutoRotation };
    static void setOrientation(Orientation orientation);
    static Orientation orientation(); // LandscapeLeft until set

    enum class Reachability { NotReachable, ViaCarrier, ViaLocalAreaNetwork };
    static Reachability internetReachability();                     // ViaLocalAreaNetwork until set
    static void setInternetReachability(Reachability reachability); // tests

    // The player's display settings, which the desktop program applies as soon
    // as they are asked for (headless, nothing takes them).
    struct Display {
        bool fullscreen = false;
        int width = 0, height = 0; // the window's size; 0 keeps the one it has
        bool vsync = true;
        int renderScalePercent = 0; // the 3D view's resolution: 0 automatic, else 25..100
        bool operator==(const Display&) const = default;
    };
    static void requestDisplay(const Display& display);
    // The latest request not yet taken.
    static std::optional<Display> takeDisplayRequest();

    // Every setting and the URL handler back to their defaults (tests).
    static void reset();
};

} // namespace engine
