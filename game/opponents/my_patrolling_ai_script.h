#pragma once
// A scenery animal that wanders: it stands for idleDuration, turns to a
// heading of 45 to 134 degrees (absolute, so a herd drifts one general way),
// walks for moveDuration, stands again, and turns whenever it bumps into
// anything but the ground (an object named "Terrain" on the default layer).

#include <string>

#include "engine/core/engine.h"

namespace engine {
class CharacterController;
class Rigidbody;
} // namespace engine

class MyPatrollingAIScript : public engine::Component {
  public:
    // ---- configuration ----
    float speed = 4.0f; // m/s
    std::string movingAnimation, idleAnimation;
    engine::Ref<engine::GameObject> mainModel; // carries the clip player; the own object if unset
    float idleDuration = 2.0f;                 // seconds
    float moveDuration = 3.0f;                 // seconds
    bool freeze = false;

    // ---- state ----
    int state = 0;     // 0 standing, 1 walking
    float wait = 0.0f; // seconds in the current state

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    void turn();
    void stand();
    void crossFade(const std::string& clip);

    engine::Ref<engine::CharacterController> controller_;
    engine::Ref<engine::Rigidbody> body_;
};
