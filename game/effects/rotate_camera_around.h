#pragma once
// Keeps a camera circling an object about the world's vertical, facing it.

#include "engine/core/engine.h"

class RotateCameraAround : public engine::Component {
  public:
    engine::Ref<engine::GameObject> cam;          // the camera to move
    engine::Ref<engine::GameObject> ObjectLookAt; // what it circles and faces
    float speed = 10.0f;                          // degrees per second

    void update() override;
};
