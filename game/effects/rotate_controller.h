#pragma once
// Orbits its own object around a target: slowly on its own, faster with a
// sideways swipe ("Mouse X"), and eases the main camera's field of view in
// while swiping and out again when left alone. The orbit step is per frame,
// not scaled by the frame time.

#include "engine/core/engine.h"

class RotateController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target; // the point to orbit around
    float rotateSpeed = 5.0f;               // scale of the orbit speed
    float x = 0.0f;                         // current orbit step, degrees per frame

    void update() override;
};
