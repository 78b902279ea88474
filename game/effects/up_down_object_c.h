#pragma once
// Moves its object back and forth along its own axes, turning round every
// `duration` seconds. The turn is tested after the move, so each leg lasts
// one frame longer than `duration`.

#include "engine/core/engine.h"

class UpDownObjectC : public engine::Component {
  public:
    float moveX = 0.0f; // metres per second along each own axis
    float moveY = 5.0f;
    float moveZ = 0.0f;
    float duration = 1.0f; // seconds before the direction flips
    float wait = 0.0f;     // seconds since the last flip

    void update() override;
};
