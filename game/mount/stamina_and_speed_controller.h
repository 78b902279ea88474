#pragma once
// The race screen's stamina and speed bars: two filled pictures that ease
// towards the live mount's stamina share and speed share a little each frame.

#include "engine/core/engine.h"
#include "engine/ui/image.h"

class StaminaAndSpeedController : public engine::Component {
  public:
    // The bars, filled 0..1; they start with the fill the screen gives them.
    engine::Ref<engine::Image> StaminaBar;
    engine::Ref<engine::Image> SpeedBar;

    void update() override;

    // The share of the gap a bar closes in one frame: the fixed physics step
    // times 2.5, kept within 0..1. It is per frame, not per second, so it
    // does not follow the frame time (0.05 with a 0.02 s step).
    static float easing(float fixedStep);
};
