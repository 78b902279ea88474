#pragma once
// Key P switches the player between the normal aim (the camera orbits the
// player at `targetHeightNormal`) and the ray-cast aim (the camera locks on
// over the shoulder, at the attack component's zoom point when it has one,
// at `targetHeightRayCast`).

#include "engine/core/engine.h"

class SwitchAimModeC : public engine::Component {
  public:
    float targetHeightNormal = 1.6f;
    float targetHeightRayCast = 1.2f;

    void update() override;
    void SwitchMode();
};
