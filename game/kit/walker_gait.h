#pragma once
// Moves a walking person's skeleton with its speed: the model's "Rider"
// child (or the model itself) carries a SkeletalAnimation with the standing
// jockey's clips (game/content/creatures.h), and this mixes "Stand", "Walk"
// and "Run" by the speed the object moves at, one stride phase for both
// paces. While the model's animator plays a state named in `seatedStates`
// (a rider in the saddle) it holds "Sit"; while it plays one in
// `swingStates` it plays "Swing" through with the state; for a moment after
// `shot()` the arm points ("Shoot").

#include <string>
#include <vector>

#include "engine/animation/skeletal_animation.h"
#include "engine/core/engine.h"

class WalkerGait : public engine::Component {
  public:
    engine::Ref<engine::GameObject> model;
    float walkStride = 1.4f; // metres a cycle of the walk
    float runStride = 2.6f;  // and of the run
    float walkFrom = 0.3f;   // m/s where standing gives way to walking
    float runFrom = 3.0f;    // and walking to running (full run 2 m/s on)
    float shotHold = 0.35f;  // seconds the arm points after a shot
    std::vector<std::string> seatedStates{"GetOn", "Riding"};
    std::vector<std::string> swingStates{"attack"};

    void lateUpdate() override;
    // The character has just fired.
    void shot() { sinceShot_ = 0.0f; }

    // For tests: the weight in use of one of the clips above, the speed seen.
    float weight(const char* clip) const;
    float speed() const { return speed_; }

  private:
    engine::SkeletalAnimation* animation();
    engine::Ref<engine::SkeletalAnimation> anim_;
    engine::Vec3 last_{0.0f};
    bool hasLast_ = false;
    float speed_ = 0.0f;
    float walkPhase_ = 0.0f, runPhase_ = 0.0f, standTime_ = 0.0f;
    float sinceShot_ = 1e9f;
    // Stand, Walk, Run, Swing, Shoot, Sit: as smoothed, and as handed on.
    float paces_[6] = {1, 0, 0, 0, 0, 0};
    float weights_[6] = {1, 0, 0, 0, 0, 0};
};
