#pragma once
// The size of the window in pixels. The desktop program sets it when the
// window opens or resizes; headless runs keep the 1280 x 720 default.
//
// Pixel coordinates everywhere in the engine (pointer positions, touches,
// Camera::screenPointToRay) put (0, 0) at the bottom-left corner, x to the
// right and y up, so a pixel maps to a viewport position without a flip.

namespace engine {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // Width over height.
    static float aspect();
    // Sizes below one pixel are refused with a log line; the old size stays.
    static void setSize(int width, int height);
    // Back to 1280 x 720 (tests).
    static void reset();
};

} // namespace engine
