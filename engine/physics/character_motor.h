#pragma once
// Moves its object's character controller from what the owner asks for: a
// world direction (length 0 to 1), a jump request and speed limits. It
// accelerates towards the wanted velocity, falls under its own gravity and
// jumps off the ground. It runs in the fixed step, so a jump's arc is the
// same at every frame rate; a disabled motor moves nothing.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class CharacterController;

class CharacterMotor : public Component {
  public:
    // Set by the owner.
    Vec3 inputMoveDirection{0.0f}; // zero brings the object to a halt
    bool inputJump = false;
    float maxForwardSpeed = 6.0f;  // m/s along the object's facing at full input
    float maxSidewaysSpeed = 6.0f; // m/s across it
    bool jumpingEnabled = true;
    bool freezeGravity = false; // no gravity (and no fall) while set
    bool canControl = true;     // while clear, direction and jump are ignored
    // Written by the motor: the last move ended on the ground.
    bool grounded = false;

    // Settings.
    float gravity = 20.0f;            // m/s²
    float maxFallSpeed = 30.0f;       // m/s
    float groundAcceleration = 30.0f; // m/s² towards the wanted velocity
    float airAcceleration = 20.0f;
    float jumpHeight = 1.2f; // metres, at the top of a jump from flat ground
    float jumpBuffer = 0.2f; // seconds a press before landing still counts

    Vec3 velocity() const { return velocity_; }
    // The controller found on the same object.
    CharacterController* controller() const;

    void fixedUpdate() override;
    // Also watches the jump input every frame: a press that comes and goes
    // between two physics steps still jumps.
    void lateUpdate() override;
    void onDisable() override;

  private:
    Vec3 velocity_{0.0f};
    double pressTime_ = -1.0e9;
    bool lastJumpInput_ = false;
    void notePress(bool held);
    bool missingLogged_ = false;
};

} // namespace engine
