/*
 * Turns a wanted direction and a jump button into a velocity, and drives the object's
 * CharacterController with it each fixed step. Jump presses are stamped with a time by notePress
 * and spent later by fixedUpdate, so a press shortly before landing still counts. The contact
 * flags of each move correct the stored velocity and set grounded, which decides the next step's
 * acceleration and whether a jump may start.
 */
#include "engine/physics/character_motor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"

namespace engine {

namespace {
float safe(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// The speed limit along a local direction: an ellipse through the forward
// and sideways limits.
float limitAlong(const Vec3& localDir, float forward, float sideways) {
    forward = std::max(safe(forward, 0.0f), 0.0f);
    sideways = std::max(safe(sideways, 0.0f), 0.0f);
    const float x = localDir.x, z = localDir.z;
    if (std::fabs(x) < 1e-6f) return forward;
    if (std::fabs(z) < 1e-6f) return sideways;
    if (forward <= 0.0f || sideways <= 0.0f) return 0.0f;
    return 1.0f / std::sqrt((x / sideways) * (x / sideways) + (z / forward) * (z / forward));
}
} // namespace

CharacterController* CharacterMotor::controller() const {
    return getComponent<CharacterController>();
}

void CharacterMotor::onDisable() {
    velocity_ = Vec3(0.0f);
    // A button still held when the motor is enabled again therefore counts as a new press.
    lastJumpInput_ = false;
}

void CharacterMotor::notePress(bool held) {
    // Only the change from released to held sets the time, so holding the button does not renew
    // the jump buffer.
    if (held && !lastJumpInput_) pressTime_ = Time::timeAsDouble();
    lastJumpInput_ = held;
}

void CharacterMotor::lateUpdate() {
    // Catches a tap that starts and ends between two fixed steps, which fixedUpdate alone would
    // not see.
    notePress(canControl && inputJump);
}

void CharacterMotor::fixedUpdate() {
    CharacterController* cc = controller();
    if (!cc || !cc->isActiveAndEnabled()) {
        if (!cc && !missingLogged_) {
            missingLogged_ = true;
            Log::line("CharacterMotor on \"", gameObject().name(),
                      "\" has no CharacterController to move");
        }
        return;
    }
    const float dt = Time::deltaTime();
    // Also rejects NaN; the wall correction below divides by dt.
    if (!(dt > 0.0f)) return;
    const double now = Time::timeAsDouble();
    const float g = std::max(safe(gravity, 0.0f), 0.0f);

    // Input.
    Vec3 wanted(0.0f);
    bool jumpHeld = false;
    if (canControl) {
        Vec3 dir = isFinite(inputMoveDirection) ? inputMoveDirection : Vec3(0.0f);
        dir.y = 0.0f;
        const float len = glm::length(dir);
        if (len > 1e-6f) {
            const Vec3 unit = dir / len;
            const Vec3 local = transform().inverseTransformDirection(unit);
            const Vec3 flatLocal = normalizeOrZero(Vec3(local.x, 0.0f, local.z));
            // Input shorter than 1 scales the speed, so half a stick gives half speed, while
            // longer input gains nothing.
            wanted = unit * std::min(len, 1.0f) *
                     limitAlong(flatLocal, maxForwardSpeed, maxSidewaysSpeed);
        }
        jumpHeld = inputJump;
    }
    notePress(jumpHeld);

    // Horizontal: towards the wanted velocity.
    const float accel = std::max(safe(grounded ? groundAcceleration : airAcceleration, 0.0f), 0.0f);
    Vec3 flat(velocity_.x, 0.0f, velocity_.z);
    flat = moveTowards(flat, wanted, accel * dt);

    // Vertical.
    float vy = velocity_.y;
    if (freezeGravity) {
        vy = 0.0f;
    } else {
        // Gravity acts on the ground too, pressing the capsule down so that the move can keep
        // reporting contact below.
        vy -= g * dt;
        vy = std::max(vy, -std::max(safe(maxFallSpeed, 30.0f), 0.0f));
    }
    bool jumped = false;
    // A fresh press within the buffer jumps, held or already let go.
    if (jumpingEnabled && canControl && grounded &&
        now - pressTime_ <= static_cast<double>(std::max(safe(jumpBuffer, 0.0f), 0.0f)) + 1e-6) {
        // The take-off speed that just reaches jumpHeight under g: gravity 10 and height 1.25 give
        // 5.
        vy = std::sqrt(2.0f * g * std::max(safe(jumpHeight, 0.0f), 0.0f));
        pressTime_ = -1.0e9; // one jump per press
        jumped = true;
    }

    const Vec3 before = transform().position();
    const Ref<CharacterMotor> self(this);
    const CollisionFlags flags = cc->move(Vec3(flat.x, vy, flat.z) * dt);
    if (!self || !isActiveAndEnabled()) return; // a contact callback may take us away
    const Vec3 moved = transform().position() - before;

    // A jump step never counts as grounded, even if the move still touched the floor, so a new
    // press cannot jump again at once.
    grounded = hasFlags(flags, CollisionBelow) && !jumped;
    if (hasFlags(flags, CollisionBelow) && vy < 0.0f) vy = 0.0f;
    if (hasFlags(flags, CollisionAbove) && vy > 0.0f) vy = 0.0f;
    if (hasFlags(flags, CollisionSides)) {
        // A wall takes the speed it stops; pressing into it builds none.
        const Vec3 actual(moved.x / dt, 0.0f, moved.z / dt);
        // If 6 was asked for and the wall let through 2, the next step accelerates from 2.
        if (glm::length(actual) < glm::length(flat)) flat = actual;
    }
    velocity_ = Vec3(flat.x, vy, flat.z);
}

} // namespace engine
