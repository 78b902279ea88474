/*
 * Holds an enemy's behaviour and two small animation helpers. Each update the enemy chooses a
 * goal, the player if in sight or else its wander point, bites if it can, then steps towards the
 * goal and sets its own height. Death and freezing return before any of that, with speed already
 * zeroed. DyingBody tips a body over and has it destroyed, and WingBeat sets a clip's time by
 * hand.
 */
#include "game/kit/patrolling_enemy_ai_c.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/skeletal_animation.h"
#include "engine/core/random.h"
#include "game/kit/character_status_c.h"

using namespace engine;

void PatrollingEnemyAIC::start() {
    home_ = transform().position();
    pickWanderPoint();
}

GameObject* PatrollingEnemyAIC::target() {
    // Looked up again on each call until an object with the tag is found.
    if (!target_)
        if (GameObject* t = findWithTag(targetTag)) target_ = Ref<GameObject>(t);
    return target_.get();
}

void PatrollingEnemyAIC::pickWanderPoint() {
    // Degrees to radians. Since the radius is drawn evenly, points fall more densely near home
    // than at the rim.
    const float a = Random::range(0.0f, 360.0f) * 0.0174533f;
    const float r = Random::range(0.0f, patrolRadius);
    wanderTo_ = home_ + Vec3(std::sin(a) * r, 0.0f, std::cos(a) * r);
}

void PatrollingEnemyAIC::update() {
    auto* status = getComponent<CharacterStatusC>();
    speed = 0.0f;
    if (status && status->dead) {
        // A dying enemy is no longer there to be picked.
        if (GameObject* marker = aiTarget.get(); marker && marker->activeSelf())
            marker->setActive(false);
        return;
    }
    if (status && status->freeze) return;
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;

    Vec3 here = transform().position();
    GameObject* player = target();
    Vec3 goal = wanderTo_;
    chasing = false;
    if (player) {
        const Vec3 p = player->transform().position();
        const Vec3 flat{p.x - here.x, 0.0f, p.z - here.z};
        const float d = magnitude(flat);
        if (d < sightRange) {
            chasing = true;
            goal = p;
            // Runs down only while the player is in sight, so the first bite lands as soon as the
            // player is in range.
            attackClock_ -= dt;
            if (d < attackRange && attackClock_ <= 0.0f) {
                attackClock_ = attackInterval;
                if (auto* victim = player->getComponent<CharacterStatusC>())
                    victim->onDamage(damage, 0);
            }
        }
    }
    Vec3 to{goal.x - here.x, 0.0f, goal.z - here.z};
    const float d = magnitude(to);
    // Stopping at 0.8 of the range (1.76 m of 2.2) leaves a chaser close enough to bite.
    const float stopAt = chasing ? attackRange * 0.8f : 0.3f;
    if (d > stopAt) {
        speed = chasing ? chaseSpeed : walkSpeed;
        const Vec3 dir = to / d;
        // The step is capped at the distance left, so a long frame cannot carry it past the
        // stopping point.
        here += dir * std::min(speed * dt, d - stopAt);
        transform().setRotation(lookRotation(dir));
    } else if (!chasing) {
        pickWanderPoint();
    }
    if (flying) {
        bob_ += dt;
        here.y = home_.y + hoverHeight + 0.3f * std::sin(bob_ * 2.2f);
    } else {
        here.y = home_.y;
    }
    transform().setPosition(here);
}

void DyingBody::start() {
    from_ = transform().rotation();
    destroy(gameObject(), life);
}

void DyingBody::update() {
    t_ = std::min(t_ + Time::deltaTime(), fallSeconds);
    // A fall time of zero lies down at once; otherwise half the time gives a quarter of the turn,
    // 22.5 degrees.
    const float k = fallSeconds > 0.0f ? t_ / fallSeconds : 1.0f;
    // Keels over onto its side, easing in like a fall.
    transform().setRotation(from_ * euler({0.0f, 0.0f, 90.0f * k * k}));
}

void WingBeat::lateUpdate() {
    GameObject* m = model.get();
    auto* anim = m ? m->getComponent<SkeletalAnimation>() : nullptr;
    if (!anim) return;
    anim->autoAdvance = false;
    // 18 beats a second at 2 beats a cycle plays 9 cycles a second.
    const float cycles = beatsPerSecond / static_cast<float>(std::max(1, beatsPerCycle));
    phase_ = std::fmod(phase_ + Time::deltaTime() * cycles, 1.0f);
    anim->setNormalizedTime("Fly", phase_);
}
