/*
 * Turns the object's horizontal movement per frame into blend weights and clip times for a
 * skeleton. Speed and the animator's state choose a target weight for each clip, and smoothing
 * turns these into paces_. An arm action then scales the other clips down to give weights_, which
 * the skeleton receives.
 */
#include "game/kit/walker_gait.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/animation/animator.h"

using namespace engine;

namespace {
const char* const kClips[6] = {"Stand", "Walk", "Run", "Swing", "Shoot", "Sit"};

float smooth(float current, float target, float rate, float dt) {
    // The exponential makes the easing independent of frame rate: at rate 10, 0.1 s covers 63% of
    // the gap, in one step or in ten.
    return current + (target - current) * (1.0f - std::exp(-rate * dt));
}
} // namespace

SkeletalAnimation* WalkerGait::animation() {
    if (SkeletalAnimation* a = anim_.get()) return a;
    GameObject* m = model.get();
    if (!m) return nullptr;
    SkeletalAnimation* a = m->getComponent<SkeletalAnimation>();
    if (!a)
        if (Transform* r = m->transform().find("Rider"))
            a = r->gameObject().getComponent<SkeletalAnimation>();
    if (!a) return nullptr;
    // lateUpdate() sets each clip's time itself, so the skeleton must not advance them as well.
    a->autoAdvance = false;
    anim_ = Ref<SkeletalAnimation>(a);
    return a;
}

float WalkerGait::weight(const char* clip) const {
    for (int i = 0; i < 6; ++i)
        if (std::string_view(kClips[i]) == clip) return weights_[i];
    return 0.0f;
}

void WalkerGait::lateUpdate() {
    GameObject* m = model.get();
    SkeletalAnimation* a = animation();
    if (!m || !a) return;
    const float dt = Time::deltaTime();
    // Leaving before last_ is stored avoids dividing by zero and keeps movement made in a paused
    // frame for the next one.
    if (dt <= 0.0f) return;
    const Vec3 now = transform().position();
    Vec3 moved = hasLast_ ? now - last_ : Vec3(0.0f);
    last_ = now;
    hasLast_ = true;
    moved.y = 0.0f;
    float distance = magnitude(moved);
    if (distance / dt > 40.0f) distance = 0.0f; // a respawn is not a stride
    speed_ = smooth(speed_, distance / dt, 10.0f, dt);
    sinceShot_ += dt;

    bool seated = false;
    float swingAt = -1.0f; // 0..1 through a swing, or -1
    if (auto* an = m->getComponent<Animator>()) {
        for (const std::string& s : seatedStates)
            seated = seated || an->isInState(s);
        for (const std::string& s : swingStates)
            if (an->isInState(s)) swingAt = std::clamp(an->normalizedTime(), 0.0f, 1.0f);
    }

    // The paces by speed (or the saddle), smoothed; an arm's action comes in
    // at once and takes the body, the legs keeping a little of their pace.
    float target[6] = {0, 0, 0, 0, 0, 0};
    if (seated) {
        target[5] = 1.0f;
    } else {
        // With walkFrom at 0.3, a speed of 0.45 gives 0.5, half standing and half walking; full
        // walk comes at 0.6.
        const float walk = std::clamp((speed_ - walkFrom) / std::max(0.1f, walkFrom), 0.0f, 1.0f);
        // With runFrom at 3, a speed of 4 splits the pace evenly between walk and run.
        const float run = std::clamp((speed_ - runFrom) / 2.0f, 0.0f, 1.0f);
        target[0] = 1.0f - walk;
        target[1] = walk * (1.0f - run);
        target[2] = walk * run;
        if (swingAt >= 0.0f)
            target[3] = 1.0f;
        else if (sinceShot_ < shotHold)
            target[4] = 1.0f;
    }
    for (int i = 0; i < 6; ++i)
        paces_[i] = (i == 3 || i == 4) && target[i] > paces_[i]
                        ? target[i]
                        : smooth(paces_[i], target[i], 10.0f, dt);
    const float action = std::max(paces_[3], paces_[4]);
    // A full arm action leaves the other clips 15% of their pace.
    for (int i = 0; i < 6; ++i)
        weights_[i] = (i == 3 || i == 4) ? paces_[i] : paces_[i] * (1.0f - 0.85f * action);

    // Distance, not time, drives the strides: 0.7 m moves a 1.4 m walk on by half a cycle.
    walkPhase_ = std::fmod(walkPhase_ + distance / walkStride, 1.0f);
    runPhase_ = std::fmod(runPhase_ + distance / runStride, 1.0f);
    standTime_ = std::fmod(standTime_ + dt / 3.5f, 1.0f);
    for (int i = 0; i < 6; ++i)
        a->setWeight(kClips[i], weights_[i]);
    a->setNormalizedTime("Stand", standTime_);
    a->setNormalizedTime("Walk", walkPhase_);
    a->setNormalizedTime("Run", runPhase_);
    a->setNormalizedTime("Swing", std::max(swingAt, 0.0f));
    a->setNormalizedTime("Shoot", 1.0f);
    a->setNormalizedTime("Sit", 1.0f);
}
