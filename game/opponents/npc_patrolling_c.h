#pragma once
// A computer-driven racer: it runs from waypoint to waypoint at a speed drawn
// anew every 2.5 seconds between the level's bounds, jumps at obstacles,
// counts its own laps at the finish and then takes its place in the
// finishing order. With fewer than two waypoints it wanders instead.

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Animator;
class CharacterController;
class Collider;
class Rigidbody;
} // namespace engine
class MountControllerC;

class NPCPatrollingC : public engine::Component {
  public:
    // ---- configuration ----
    std::vector<engine::Ref<engine::GameObject>> waypoints =
        std::vector<engine::Ref<engine::GameObject>>(3);
    bool randomWaypoints = false;
    float speed = 4.0f;
    float MinSpeed = 4.0f;
    float MaxSpeed = 7.0f;
    std::string movingAnimation, idleAnimation, JumpAnimation;
    engine::Ref<engine::GameObject> mainModel;
    float idleDuration = 0.0f;
    float moveDuration = 3.0f;
    bool useGraph = false;
    engine::Ref<engine::Animator> animator;
    bool freeze = false;

    // ---- state ----
    int state = 0;
    float wait = 0.0f;
    int step = 0;
    engine::Ref<engine::GameObject> headToPoint;
    float distance = 0.0f;
    bool RaceEnd = false;
    int myCurrentLap = 0;
    engine::Ref<MountControllerC> player;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onControllerColliderHit(const engine::ControllerHit& hit) override;

    void speedController();
    void RandomTurning();
    void RandomWaypoint();
    void WaypointStep();
    engine::Vec3 GetDestination() const;

  private:
    engine::Sequence JumpController();
    engine::Sequence ResetPower(engine::Ref<engine::GameObject> pickup);
    void crossFade(const std::string& clip);
    void goIdle();
    void runAnimation();
    // Every slot of `waypoints`, a destroyed one's too: a step to it heads nowhere and ends.
    int waypointCount() const;

    // How it moves, found before its first frame.
    engine::Ref<engine::CharacterController> controller_;
    engine::Ref<engine::Rigidbody> body_;
};
