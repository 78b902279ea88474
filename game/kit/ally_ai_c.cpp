/*
 * Each frame picks one outcome for the ally: stand, jump beside the master, or chase it. Distances
 * ignore height. The early exits write a zero direction to the motor, if there is one, because the
 * last chase direction would otherwise stay there.
 */
#include "game/kit/ally_ai_c.h"

#include <algorithm>

#include "engine/physics/character_motor.h"
#include "game/kit/character_status_c.h"

using namespace engine;

void AllyAIC::update() {
    auto* motor = getComponent<CharacterMotor>();
    GameObject* m = master.get();
    const auto* status = getComponent<CharacterStatusC>();
    const bool frozen = (status && (status->freeze || status->dead)) || Time::timeScale() == 0.0f;
    following = false;
    speed = 0.0f;
    if (!m || frozen || (motor && !motor->enabled())) {
        if (motor) motor->inputMoveDirection = Vec3(0.0f);
        return;
    }
    Vec3 to = m->transform().position() - transform().position();
    to.y = 0.0f;
    const float d = magnitude(to);
    if (d > teleportDistance) {
        // 1.5 m behind the master and 1 m to its right, at the master's own height.
        const Vec3 beside = m->transform().position() - m->transform().forward() * 1.5f +
                            m->transform().right() * 1.0f;
        transform().setPosition(beside);
        if (motor) motor->inputMoveDirection = Vec3(0.0f);
        return;
    }
    if (d <= followDistance) {
        if (motor) motor->inputMoveDirection = Vec3(0.0f);
        return;
    }
    following = true;
    speed = d > runDistance ? runSpeed : walkSpeed;
    const Vec3 dir = to / d;
    transform().setRotation(lookRotation(dir));
    if (motor) {
        motor->maxForwardSpeed = speed;
        motor->maxSidewaysSpeed = speed;
        motor->inputMoveDirection = dir;
    } else {
        // Capped at the gap left: at 2.6 m with followDistance 2.5 the step is at most 0.1 m, so
        // it stops at the standing distance.
        transform().setPosition(transform().position() +
                                dir * std::min(speed * Time::deltaTime(), d - followDistance));
    }
}
