#pragma once
// The player's accessibility choices, read wherever something is shown:
// - text size: every text is drawn this much larger (1, 1.15 or 1.3), shrunk
//   back only where it would not fit its box;
// - reduced motion: no camera shake, no fly-through swoops, calmer effects;
// - colour-safe palette: what is told by colour alone (racers' markers, the
//   perfect and knock feedback, low stamina) uses colours that people with
//   the common colour-vision deficiencies tell apart, plus shapes or text.

#include "engine/render/color.h"

namespace engine {

class Accessibility {
  public:
    static float textScale();
    static void setTextScale(float scale); // clamped to 1..1.5
    static bool reducedMotion();
    static void setReducedMotion(bool on);
    static bool colourSafe();
    static void setColourSafe(bool on);

    // Eight colours that stay apart for the common colour-vision deficiencies
    // (the Okabe-Ito set); index wraps.
    static Color safeColour(int index);
};

} // namespace engine
