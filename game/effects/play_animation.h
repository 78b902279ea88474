#pragma once
// Keeps its object's animator in one standing state, asked for every frame.

#include "engine/animation/animator.h"
#include "engine/core/engine.h"

class playAnimation : public engine::Component {
  public:
    static constexpr const char* kState = "Rex|Stand1B1";
    engine::Ref<engine::Animator> anim; // own animator, taken before the first frame

    void start() override;
    void update() override;
};
