#pragma once
// Keeps a camera behind and above its target, damped so that turns and
// jumps swing the view gently instead of snapping it.

#include <string>

#include "engine/core/engine.h"

class SmoothFollow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    // When no target is set: follow the active object with this tag.
    std::string targetTag;
    float distance = 7.0f;        // metres behind the target
    float height = 3.2f;          // metres above the target
    float lookAtHeight = 1.2f;    // aim this far above the target's origin
    float heightDamping = 3.0f;   // per second
    float rotationDamping = 4.0f; // per second

    void lateUpdate() override;
    // Puts the camera at its resting place behind the target at once (it
    // does so by itself whenever the target changes).
    void snap();

  private:
    engine::Ref<engine::GameObject> followed_; // the target of the last frame
};
