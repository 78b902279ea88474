#pragma once
// The size of the game's screen (the window) in pixels. The desktop program
// sets it when the window opens or resizes; headless runs keep the reference
// size 1280 x 720 unless a test sets another. Input, the user interface and
// cameras all read this one value.
//
// Pixel coordinates everywhere in the engine (pointer positions, touches,
// Camera::screenPointToRay) put (0, 0) at the bottom-left corner, x to the
// right and y up.

#include "engine/math/math.h"

namespace engine {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static Vec2 size();
    // Width over height.
    static float aspect();
    // Sizes below 1 x 1 are refused with a log line; the old size stays.
    static bool setSize(int width, int height);
    // Back to 1280 x 720 (tests).
    static void reset();
};

} // namespace engine
