#pragma once
// An enemy's mind: it wanders around where it was put, goes for the player
// when the player comes within sight, and hurts it when close (through the
// player's CharacterStatusC, plain damage). A flying one hovers and bobs.
//
// Its AI target object marks it targetable: a tapped enemy counts only while
// that object is active itself. The enemy switches it off as it dies.
//
// It moves its object directly (enemies carry no character controller, so
// they never block a racer); a ground enemy keeps to the height it was put at.

#include <string>

#include "engine/core/engine.h"

class PatrollingEnemyAIC : public engine::Component {
  public:
    // ---- configuration ----
    engine::Ref<engine::GameObject> aiTarget; // targetable while this is active
    std::string targetTag = "Player";
    float patrolRadius = 8.0f;   // metres around home
    float walkSpeed = 2.5f;      // m/s while wandering
    float chaseSpeed = 6.0f;     // m/s towards the player
    float sightRange = 14.0f;    // metres
    float attackRange = 2.2f;    // metres
    float attackInterval = 1.2f; // seconds between bites
    int damage = 10;
    bool flying = false;
    float hoverHeight = 2.5f; // metres above home, flying

    // ---- state ----
    bool chasing = false;
    float speed = 0.0f; // m/s this frame

    void start() override;
    void update() override;

  private:
    engine::GameObject* target();
    void pickWanderPoint();

    engine::Vec3 home_{0.0f};
    engine::Vec3 wanderTo_{0.0f};
    float attackClock_ = 0.0f;
    float bob_ = 0.0f;
    engine::Ref<engine::GameObject> target_;
};

// A body left where a character died: it keels over and is gone after `life`.
class DyingBody : public engine::Component {
  public:
    float fallSeconds = 0.6f;
    float life = 2.5f; // seconds

    void start() override;
    void update() override;

  private:
    float t_ = 0.0f;
    engine::Quat from_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Beats the wings of a flying model: plays its SkeletalAnimation's "Fly"
// clip, whose wings beat `beatsPerCycle` times a cycle, at `beatsPerSecond`.
class WingBeat : public engine::Component {
  public:
    engine::Ref<engine::GameObject> model;
    float beatsPerSecond = 18.0f;
    int beatsPerCycle = 1;

    void lateUpdate() override;
    float phase() const { return phase_; } // 0..1 through the clip

  private:
    float phase_ = 0.0f;
};
