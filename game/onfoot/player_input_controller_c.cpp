/*
 * Turns input into motor settings each frame and runs the timed moves as sequences. The order in
 * update() matters because of its early exits: stamina recovery comes first and so continues
 * during a freeze, and the double jump's boost replaces normal walking while it lasts. The
 * sequences and update() communicate through flags: sprint keeps Dasher() going, airJump and
 * airMove mark the boost and the time until landing, and dodging bars a second roll.
 */
#include "game/onfoot/player_input_controller_c.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/player_graph_animation_c.h"

using namespace engine;

void PlayerInputControllerC::start() {
    motor = Ref<CharacterMotor>(getComponent<CharacterMotor>());
    controller = Ref<CharacterController>(getComponent<CharacterController>());
    stamina = maxStamina;
    auto* status = getComponent<CharacterStatusC>();
    if (!mainModel && status) mainModel = status->mainModel;
    if (auto* attack = getComponent<CharacterAttackC>()) useGraph = attack->useGraph;
}

// Clearing sprint also stops Dasher() when it next wakes. Zeroing the timer makes recovery wait
// the full staminaRecover again.
void PlayerInputControllerC::endSprint() {
    sprint = false;
    if (CharacterMotor* m = motor.get()) {
        m->maxForwardSpeed = walkSpeed;
        m->maxSidewaysSpeed = walkSpeed;
    }
    recover = true;
    recoverStamina = 0.0f;
}

void PlayerInputControllerC::update() {
    const float dt = Time::deltaTime();
    // 1. Stamina comes back, at most one point every second frame.
    if (recover && !sprint && !dodging) {
        // After a point the timer is set just 0.02 short of the limit. With 1.4 and frames of 1/30
        // s it goes from 1.38 to about 1.413, and the frame after that gives the next point. At
        // 1/60 s it needs two frames to pass 1.4, so a point comes every third frame.
        if (recoverStamina >= staminaRecover) {
            stamina += 1.0f;
            if (stamina >= maxStamina) {
                stamina = maxStamina;
                recover = false;
                recoverStamina = 0.0f;
            } else {
                recoverStamina = staminaRecover - 0.02f;
            }
        } else {
            recoverStamina += dt;
        }
    }
    CharacterMotor* m = motor.get();
    auto* status = getComponent<CharacterStatusC>();
    // 2. Frozen.
    if ((status && status->freeze) || GlobalConditionC::freezeAll ||
        GlobalConditionC::freezePlayer) {
        // The motor keeps its last input, so without this zero the player would walk on while
        // frozen.
        if (m) m->inputMoveDirection = Vec3(0.0f);
        return;
    }
    // 3. Paused: the motor keeps its last input.
    if (Time::timeScale() == 0.0f) return;
    const float h = VirtualInput::getAxis("Horizontal");
    const float v = VirtualInput::getAxis("Vertical");
    // 4. The double jump's boost moves the player directly.
    if (airJump) {
        if (CharacterController* c = controller.get())
            c->move(transform().rotation() * Vec3(h, 2.0f, v) * 4.0f * dt);
        return;
    }
    // 5. Double jump.
    if (VirtualInput::getButtonDown("Jump") && m && !m->grounded &&
        (doubleJump || (status && status->hiddenStatus.doubleJump)))
        startSequence(DoubleJumping());
    // 6. Direction: half a push gives a quarter of the input.
    Vec3 d(h, 0.0f, v);
    const float len2 = glm::dot(d, d);
    // Guards the division below against a zero length. A full diagonal (1, 1) has length 1.41, is
    // capped at 1 and comes out with length 1, so it is no faster than straight ahead.
    if (len2 >= 9.9999994e-11f) {
        const float len = std::sqrt(len2);
        const float k = std::min(len, 1.0f);
        d = d / len * (k * k);
    }
    if (m) {
        m->inputMoveDirection = transform().rotation() * d;
        // 7. Jump input.
        m->inputJump = VirtualInput::getAxis("Jump") > 0.0f;
    }
    // The end of a sprint (ours: the rules above leave it open).
    // A gamepad sprints with the left stick pressed in.
    const bool shift =
        VirtualInput::getKey(KeyCode::LeftShift) || VirtualInput::getKey(KeyCode::JoystickButton8);
    // Only letting go of Shift clears this. Otherwise holding it after running out would start a
    // new sprint as soon as one point had come back.
    if (!shift) exhausted_ = false;
    // No cause of an ending can restart the sprint in the same frame, since step 9 asks for Shift,
    // a forward push and no exhaustion.
    if (sprint && (!shift || v <= 0.0f || stamina <= 0.0f)) {
        if (stamina <= 0.0f) exhausted_ = true;
        endSprint();
    }
    // 8. Sprinting.
    if (sprint) {
        if (m) {
            m->maxForwardSpeed = sprintSpeed;
            m->maxSidewaysSpeed = sprintSpeed;
        }
        // Leaving here also means that the dodge check below is not reached during a sprint.
        return;
    }
    // 9. Sprint start; the speed applies from the next frame.
    const CharacterController* c = controller.get();
    if (shift && !exhausted_ && v > 0.0f && c && hasFlags(c->collisionFlags(), CollisionBelow) &&
        canSprint && stamina > 0.0f) {
        sprint = true;
        startSequence(Dasher());
    }
    // A dodge roll, when allowed (ours: no rule starts one).
    if (dodgeRollSetting.canDodgeRoll && (VirtualInput::getKeyDown(KeyCode::LeftControl) ||
                                          VirtualInput::getKeyDown(KeyCode::JoystickButton4))) {
        // Sideways wins over back, and a stick at rest rolls forward.
        const std::string& clip = h > 0.1f    ? dodgeRollSetting.dodgeRight
                                  : h < -0.1f ? dodgeRollSetting.dodgeLeft
                                  : v < -0.1f ? dodgeRollSetting.dodgeBack
                                              : dodgeRollSetting.dodgeForward;
        startSequence(DodgeRoll(clip));
    }
}

// Touching a wall in the air lacks the below flag and changes nothing. Landing permits the next
// double jump and gives gravity back, even if the boost's wait is still running.
void PlayerInputControllerC::onControllerColliderHit(const ControllerHit& hit) {
    if (!airMove || !hit.controller) return;
    if (hasFlags(hit.controller->collisionFlags(), CollisionBelow)) {
        airMove = false;
        if (CharacterMotor* m = motor.get()) m->freezeGravity = false;
    }
}

Sequence PlayerInputControllerC::DoubleJumping() {
    if (airMove) co_return; // one double jump per time in the air
    airJump = true;
    airMove = true;
    if (CharacterMotor* m = motor.get()) m->freezeGravity = true;
    co_await engine::wait(0.25f);
    // The motor is fetched again, as it may have gone during the wait.
    if (CharacterMotor* m = motor.get()) m->freezeGravity = false;
    airJump = false;
}

Sequence PlayerInputControllerC::Dasher() {
    // Due times are counted from the sprint's start, so frames that do not
    // divide the interval still drain at the written rate.
    double due = Time::timeAsDouble();
    while (sprint) {
        // At 0.04 seconds per point this drains 25 points a second, so a full 100 lasts about four
        // seconds.
        due += static_cast<double>(useStamina);
        // When the due time has already passed, the lower bound keeps the wait positive.
        co_await engine::wait(static_cast<float>(std::max(due - Time::timeAsDouble(), 1.0e-6)));
        if (!sprint) break;
        if (stamina > 0.0f)
            stamina -= 1.0f;
        else
            stamina = 0.0f;
    }
}

// The name is taken by value, so the coroutine's frame owns its copy.
Sequence PlayerInputControllerC::DodgeRoll(std::string clip) {
    CharacterMotor* m = motor.get();
    // Refused before anything is changed, so a rejected roll leaves nothing to undo.
    if (stamina < 25.0f || dodging || (m && !m->canControl)) co_return;
    if (useGraph) {
        if (auto* graph = getComponent<PlayerGraphAnimationC>()) graph->AttackAnimation(clip);
    } else if (GameObject* model = mainModel.get()) {
        // A missing clip only costs the animation: the roll still uses stamina and marks the
        // status.
        if (auto* clips = model->getComponent<ClipPlayer>(); clips && clips->hasClip(clip)) {
            if (AnimationState* s = clips->state(clip)) s->layer = 18;
            clips->queue(clip, QueueMode::PlayNow);
        }
    }
    dodging = true;
    stamina -= static_cast<float>(dodgeRollSetting.staminaUse);
    auto* status = getComponent<CharacterStatusC>();
    if (status) status->dodge = true;
    if (m) m->canControl = false;
    co_await engine::wait(0.5f);
    if ((status = getComponent<CharacterStatusC>())) status->dodge = false;
    // Step 1 restores nothing unless this is set, and the cleared timer below makes it wait the
    // full delay.
    recover = true;
    if ((m = motor.get())) m->canControl = true;
    dodging = false;
    recoverStamina = 0.0f;
}
