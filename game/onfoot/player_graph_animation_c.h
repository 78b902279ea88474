#pragma once
// Drives the walking player's animator from the stick: "horizontal" and
// "vertical" follow the axes while the player is on the ground, "hurt"
// mirrors the attack component's flinch, R toggles "isRunning" and J plays
// the jump state. It also gives the attack, status and inventory a few small
// operations for playing states. It tells the attack component, before the
// first frame, that this character is animated through an animator (already
// when it is created, so that the movement controller reads it whatever order
// they start in).

#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {
class Animator;
class CharacterController;
} // namespace engine

class PlayerGraphAnimationC : public engine::Component {
  public:
    // ---- configuration ----
    engine::Ref<engine::Animator> animator; // the animator on mainModel when unset
    std::string moveHorizontalState = "horizontal";
    std::string moveVerticalState = "vertical";
    std::string jumpState = "jump";
    std::string hurtState = "hurt";

    // ---- state ----
    static inline bool isRunning = false;
    bool attacking = false;
    bool flinch = false;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> mainModel;
    engine::Ref<engine::CharacterController> controller;

    void awake() override;
    void start() override;
    void update() override;

    void AttackAnimation(std::string_view name);
    void PlayAnim(std::string_view name);
    void SetWeaponType(int val, std::string_view idle);
    void RunOrWalk();
};
