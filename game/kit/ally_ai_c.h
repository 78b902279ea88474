#pragma once
// A companion that follows its master: it stands while it is within
// `followDistance`, trots after it beyond that, runs to catch up beyond
// `runDistance`, and is put back beside the master when it falls more than
// `teleportDistance` behind (stuck behind a fence, left in another corner of
// the yard). It moves through its own character motor when it has one,
// otherwise straight along the ground, and faces where it goes. A frozen
// status holds it still.

#include "engine/core/engine.h"

class AllyAIC : public engine::Component {
  public:
    // ---- configuration ----
    engine::Ref<engine::GameObject> master;
    float followDistance = 2.5f; // metres; closer than this it stands
    float runDistance = 7.0f;    // metres; farther than this it runs
    float teleportDistance = 30.0f;
    float walkSpeed = 4.0f; // m/s
    float runSpeed = 9.0f;  // m/s

    // ---- state ----
    bool following = false; // moving towards the master this frame
    float speed = 0.0f;     // m/s asked for this frame

    void update() override;
};
