#pragma once
// Spins its object about its own axes (flags, windmill rotors, markers).

#include "engine/core/engine.h"

class RotateObjectC : public engine::Component {
  public:
    float rotateX = 0.0f; // degrees per second about each own axis
    float rotateY = 5.0f;
    float rotateZ = 0.0f;

    void update() override;
};
