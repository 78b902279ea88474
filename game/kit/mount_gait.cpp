/*
 * Drives the model's clips by hand from how far the object moved since the last frame. Each update
 * measures and smooths ground speed and climb, turns them into target weights for six clips, gives
 * the airborne share to the jump clips, and eases the weights in use towards those targets. Walk,
 * canter and gallop share one phase, advanced by distance covered rather than by time. The
 * animator is read only for its state name and time. Binding is tried again each update until the
 * model has a SkeletalAnimation.
 */
#include "game/kit/mount_gait.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
const char* const kClips[6] = {"Stand", "Walk", "Canter", "Gallop", "TakeOff", "Landing"};

// Closes the same share of the gap over the same time however it is cut into frames: at rate 10,
// 0.1 s covers about 63% of it.
float smooth(float current, float target, float rate, float dt) {
    return current + (target - current) * (1.0f - std::exp(-rate * dt));
}
} // namespace

void MountGait::bind() {
    GameObject* m = model.get();
    if (!m) return;
    SkeletalAnimation* a = m->getComponent<SkeletalAnimation>();
    if (!a) return;
    anim_ = Ref<SkeletalAnimation>(a);
    // lateUpdate sets the clip times itself, so the component must not advance them as well.
    a->autoAdvance = false;
    animator_ = Ref<Animator>(m->getComponent<Animator>());
    if (Transform* r = m->transform().find("Rider"))
        if (auto* ra = r->gameObject().getComponent<SkeletalAnimation>()) {
            rider_ = Ref<SkeletalAnimation>(ra);
            ra->autoAdvance = false;
        }
    // Gaits are drawn for a horse whose barrel rides 1.4 m up.
    if (const auto& sk = a->skeleton()) {
        const int body = sk->find("Body");
        // A "Body" bone 0.7 m up gives 0.5. The floor keeps a bone at or below the origin from
        // giving zero or a negative scale, by which speed is later divided.
        if (body >= 0) scale_ = std::max(0.05f, sk->bindMatrices()[std::size_t(body)][3].y / 1.4f);
    }
    scale_ *= m->transform().lossyScale().y;
    bound_ = true;
}

float MountGait::weight(const char* clip) const {
    for (int i = 0; i < 6; ++i)
        if (std::string_view(kClips[i]) == clip) return weights_[i];
    return 0.0f;
}

void MountGait::lateUpdate() {
    if (!bound_ || !anim_) bind();
    const float dt = Time::deltaTime();
    // Returning before last_ is written means movement made during a stopped frame is counted in
    // the next running one.
    if (dt <= 0.0f) return;
    const Vec3 pos = transform().position();
    Vec3 moved = hasLast_ ? pos - last_ : Vec3(0.0f);
    last_ = pos;
    hasLast_ = true;
    SkeletalAnimation* a = anim_.get();
    if (!a) return;
    const float vertical = moved.y / dt;
    // Climb has been taken by now; clearing it leaves distance measured over the ground alone.
    moved.y = 0.0f;
    const float distance = glm::length(moved);
    // A teleport (a respawn, the start line) is not a stride.
    const float measured = distance / dt > 60.0f ? 0.0f : distance / dt;
    speed_ = smooth(speed_, measured, 10.0f, dt);
    climb_ = smooth(climb_, vertical, 12.0f, dt);

    std::string_view state;
    float stateTime = 0.0f;
    if (Animator* an = animator_.get()) {
        state = an->currentStateName();
        stateTime = an->normalizedTime();
    }
    // Gaits by speed, measured on a horse's scale.
    const float s = speed_ / scale_;
    float target[6] = {0, 0, 0, 0, 0, 0};
    if (s < walkFrom)
        target[0] = 1.0f;
    else if (s < canterFrom) {
        // With the defaults the walk is full at 0.4 + 1.25 = 1.65, so a speed of 1.025 is half
        // stand, half walk.
        const float t = std::min(1.0f, (s - walkFrom) / std::max(0.1f, canterFrom * 0.5f));
        target[0] = 1.0f - t;
        target[1] = t;
    } else if (s < gallopFrom) {
        const float t = std::clamp((s - canterFrom) / 2.5f, 0.0f, 1.0f);
        target[1] = 1.0f - t;
        target[2] = t;
    } else {
        const float t = std::clamp((s - gallopFrom) / 3.0f, 0.0f, 1.0f);
        target[2] = 1.0f - t;
        target[3] = t;
    }
    // Pushed on ("Faster"), a moving racer stretches into the gallop.
    if (state == "Gallop" && s > canterFrom) {
        const float moving = target[1] + target[2] + target[3];
        target[1] = target[2] = 0.0f;
        target[3] = moving;
    }
    // In the air: the take-off while rising, the landing while coming down.
    const bool jumping = state == "Jump" && stateTime < 0.95f;
    float air = std::clamp(std::abs(climb_) / 2.0f, 0.0f, 1.0f);
    // Slow climbing counts as ground. The jump's minimum has to come after this, or the top of a
    // jump, where climb passes through zero, would drop back to the gait; leaps comes last to
    // overrule both.
    if (std::abs(climb_) < 0.6f) air = 0.0f;
    if (jumping) air = std::max(air, 0.35f);
    if (!leaps) air = 0.0f;
    // Level flight splits evenly; 1.5 m/s up is all take-off, 1.5 m/s down all landing.
    const float rising = std::clamp(0.5f + climb_ / 3.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        target[i] *= 1.0f - air;
    target[4] = air * rising;
    target[5] = air * (1.0f - rising);
    for (int i = 0; i < 6; ++i)
        weights_[i] = smooth(weights_[i], target[i], 9.0f, dt);

    // One stride phase for every moving gait, at their blended stride.
    const float moving = weights_[1] + weights_[2] + weights_[3];
    float stride = walkStride;
    if (moving > 1e-3f)
        stride =
            (weights_[1] * walkStride + weights_[2] * canterStride + weights_[3] * gallopStride) /
            moving;
    // Held while mostly airborne, so the legs pick up the stride where they left it.
    if (air < 0.5f) phase_ = std::fmod(phase_ + distance / (stride * scale_), 1.0f);
    standTime_ = std::fmod(standTime_ + dt / 4.0f, 1.0f);
    for (int i = 0; i < 6; ++i)
        a->setWeight(kClips[i], weights_[i]);
    a->setNormalizedTime("Stand", standTime_);
    for (int i = 1; i < 4; ++i)
        a->setNormalizedTime(kClips[i], phase_);
    // The jump clips are held at their end and not played through; only their weights change.
    a->setNormalizedTime("TakeOff", 1.0f);
    a->setNormalizedTime("Landing", 1.0f);

    if (SkeletalAnimation* r = rider_.get()) {
        cheer_ = smooth(cheer_, state == "End" ? 1.0f : 0.0f, 4.0f, dt);
        r->setWeight("Ride", 1.0f - cheer_ + 1e-3f);
        r->setWeight("Cheer", cheer_);
        // The rider pumps once a stride, a little behind the horse's head.
        r->setNormalizedTime("Ride", std::fmod(phase_ * (weights_[1] > 0.5f ? 2.0f : 1.0f), 1.0f));
        r->setNormalizedTime("Cheer", std::fmod(r->normalizedTime("Cheer") + dt / 1.2f, 1.0f));
    }
}
