#pragma once
// Walks the on-foot player: the stick becomes the motor's input direction in
// the player's own axes (the follow camera turns the player to where it
// looks, so forward is the camera's forward), the jump goes to the motor, a
// second jump in the air gives a short upward boost once per time in the
// air, and Shift sprints at a higher speed while stamina drains.
//
// A sprint ends when Shift is let go, when the stick no longer pushes
// forward, or when stamina runs out; the speed returns to `walkSpeed` and
// stamina starts coming back. After running out, a new sprint needs Shift
// pressed again. A dodge roll (key Left Control or a gamepad's left
// shoulder, when `canDodgeRoll` is set) plays the roll clip for the stick's
// direction and also sets stamina recovering when it ends.
//
// While the rider sits on a mount (the world flag freezePlayer), the motor
// gets a zero direction every frame.

#include <string>

#include "engine/core/engine.h"

namespace engine {
class CharacterController;
class CharacterMotor;
} // namespace engine

struct DodgeSetting {
    bool canDodgeRoll = false;
    int staminaUse = 25;
    std::string dodgeForward;
    std::string dodgeLeft;
    std::string dodgeRight;
    std::string dodgeBack;
};

class PlayerInputControllerC : public engine::Component {
  public:
    // ---- configuration ----
    float walkSpeed = 6.0f; // the motor's limits once a sprint ends
    float sprintSpeed = 12.0f;
    bool canSprint = true;
    float maxStamina = 100.0f;
    float useStamina = 0.04f;    // seconds per drained point while sprinting
    float staminaRecover = 1.4f; // delay before the first recovered point
    bool doubleJump = false;
    engine::Ref<engine::GameObject> mainModel;
    DodgeSetting dodgeRollSetting;

    // ---- state ----
    float stamina = 100.0f;
    float recoverStamina = 0.0f;
    bool recover = false;
    bool sprint = false;
    bool dodging = false;
    bool airJump = false;
    bool airMove = false;
    bool useGraph = true;
    engine::Ref<engine::CharacterMotor> motor;
    engine::Ref<engine::CharacterController> controller;

    void start() override;
    void update() override;
    void onControllerColliderHit(const engine::ControllerHit& hit) override;

    engine::Sequence DoubleJumping();
    engine::Sequence Dasher();
    engine::Sequence DodgeRoll(std::string clip);

  private:
    void endSprint();
    bool exhausted_ = false; // ran out of stamina; Shift must be pressed again
};
