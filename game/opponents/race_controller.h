#pragma once
// A scripted rider: 2.5 seconds after it starts, it runs `Racer` through the
// checkpoints in order at a constant `Speed`, jumps when it enters an
// obstacle volume ("Obstacle") and stops for good at a finish volume
// ("Finish"). It takes no part in laps, places or results.

#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Animator;
}

class RaceController : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> CheckPoint;
    engine::Ref<engine::GameObject> Racer; // the own object when unset
    engine::Ref<engine::Animator> JockeyRacer;
    float Speed = 8.0f; // m/s
    int step = 0;
    bool RaceStarted = false;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void NewCheckPoint() { step += 1; }

  private:
    engine::Sequence setUp();
    engine::Sequence jump();
    engine::Animator* racerAnimator() const;
    void setRun(bool run);
};
