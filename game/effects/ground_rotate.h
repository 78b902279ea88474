#pragma once
// Turns its object slowly about the world's vertical, 5 degrees a second
// (a turntable).

#include "engine/core/engine.h"

class GroundRotate : public engine::Component {
  public:
    engine::Transform* localTransform = nullptr; // own transform, cached before the first frame

    void start() override;
    void update() override;
};
