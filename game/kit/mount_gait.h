#pragma once
// Moves a four-legged creature's skeleton with its pace: standing, walk,
// canter and gallop blended by the speed its object moves at, one stride
// phase shared by all of them so the feet keep their beat through a blend,
// the jump's take-off and landing while it is in the air, and the racer's
// animator state on top ("Gallop" when it is pushed faster, "Jump", "End").
// A rider seated on it (a "Rider" child with its own SkeletalAnimation)
// pumps with the stride and cheers at the end.
//
// The model carries a SkeletalAnimation with the clips "Stand", "Walk",
// "Canter", "Gallop", "TakeOff" and "Landing" (game/content/creatures.h);
// a model without one is left as it is.

#include "engine/animation/animator.h"
#include "engine/animation/skeletal_animation.h"
#include "engine/core/engine.h"

class MountGait : public engine::Component {
  public:
    engine::Ref<engine::GameObject> model;
    // Strides (metres a cycle) of a horse-sized creature; smaller ones
    // scale them by their height.
    float walkStride = 1.8f, canterStride = 4.5f, gallopStride = 6.5f;
    // Speeds (metres a second, horse-sized) where one gait gives way to the next.
    float walkFrom = 0.4f, canterFrom = 2.5f, gallopFrom = 10.5f;
    // Whether it ever leaves the ground: an animal kept on the ground climbs
    // and comes down its slopes without taking off.
    bool leaps = true;

    void lateUpdate() override;

    // For tests: the weights in use, and the speed seen.
    float weight(const char* clip) const;
    float speed() const { return speed_; }

  private:
    void bind();

    engine::Ref<engine::SkeletalAnimation> anim_, rider_;
    engine::Ref<engine::Animator> animator_;
    bool bound_ = false;
    float scale_ = 1.0f;
    engine::Vec3 last_{0.0f};
    bool hasLast_ = false;
    float speed_ = 0.0f, climb_ = 0.0f;
    float phase_ = 0.0f, standTime_ = 0.0f;
    float weights_[6] = {1, 0, 0, 0, 0, 0}; // Stand, Walk, Canter, Gallop, TakeOff, Landing
    float cheer_ = 0.0f;
};
