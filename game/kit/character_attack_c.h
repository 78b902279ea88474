#pragma once
// A character's attack: a melee swing on the attack key, and the references
// the on-foot layer reads from it (which animation path the character uses,
// its model, the main camera, the aim mode and its zoom point, the pet).
//
// The swing (the player's only, `playerControlled`): the attack key is F (a
// gamepad's right shoulder), the primary mouse button while the cursor is
// locked, or `requestSwing()` (an
// on-screen button). It plays the attack state ("attack" on the animator, or
// the clip of that name), waits `hitDelay`, hurts every character tagged
// `targetTag` within `attackRange` metres and `attackAngle` degrees of the
// facing through its status (damage = the status's atk, element 0), then
// waits out `attackCooldown`. No swing starts while the character flinches,
// swings already, stands frozen, or has its motor switched off (a rider in
// the saddle).

#include <string>

#include "engine/core/engine.h"

enum class AimType { Normal = 0, Raycast = 1 };

class CharacterAttackC : public engine::Component {
  public:
    // ---- configuration ----
    // The animation path: an animator (true) or legacy clips (false). The
    // animation driver on the character sets it before the first frame.
    bool useGraph = false;
    // The model with the clip player or animator; the own object when unset.
    engine::Ref<engine::GameObject> mainModel;
    // The main camera's object; the object tagged "MainCamera" when unset.
    engine::Ref<engine::GameObject> mainCam;
    AimType aimType = AimType::Normal;
    // Where the camera looks in the ray-cast aim mode (over the shoulder).
    engine::Ref<engine::GameObject> cameraZoomPoint;
    engine::Ref<engine::GameObject> pet; // the summoned pet, if any
    bool playerControlled = true;        // reads the attack key
    std::string targetTag = "Enemy";
    std::string attackState = "attack"; // animator state, or clip name
    float attackRange = 2.4f;           // metres
    float attackAngle = 70.0f;          // degrees either side of the facing
    float hitDelay = 0.15f;             // seconds from the swing to the hit
    float attackCooldown = 0.45f;       // seconds after the hit before the next swing

    // ---- state ----
    bool isCasting = false; // a swing is running
    bool flinch = false;    // hurt a moment ago
    // The last character this one hit (the enemy-health display shows it).
    engine::Ref<engine::GameObject> lastTarget;

    void awake() override;
    void start() override;
    void update() override;

    // The on-screen attack button.
    void requestSwing() { swingRequested_ = true; }
    // Starts a swing now if one may start; true when it did.
    bool swing();
    // Flinches for that many seconds (called by the status when hurt).
    void flinchFor(float seconds);
    // Every character that a swing now would hit.
    std::vector<engine::GameObject*> targetsInReach() const;

  private:
    engine::Sequence swingSequence();
    engine::Sequence flinchSequence(float seconds);
    bool swingRequested_ = false;
    engine::SequenceHandle flinchRun_;
};
