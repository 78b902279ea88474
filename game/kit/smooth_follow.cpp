/*
 * Eases a camera into place behind its target, stepping yaw and height separately while the
 * horizontal distance stays fixed. The camera's own position carries the damping from frame to
 * frame, so whatever else moves it shifts where the next step starts. A first or changed target
 * goes through snap(), which skips the damping.
 */
#include "game/kit/smooth_follow.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
float dampAngle(float current, float target, float rate, float dt) {
    // The clamp stops a long frame overshooting: at rate 4 a 0.5 s frame gives 2, cut to 1, which
    // lands on the target.
    const float t = std::clamp(rate * dt, 0.0f, 1.0f);
    return current + deltaAngle(current, target) * t;
}
} // namespace

void SmoothFollow::snap() {
    GameObject* t = target.get();
    if (!t) return;
    const float yaw = t->transform().eulerAngles().y;
    const Vec3 behind = euler(0.0f, yaw, 0.0f) * Vec3(0.0f, 0.0f, -distance);
    transform().setPosition(t->transform().position() + behind + Vec3(0.0f, height, 0.0f));
    transform().lookAt(t->transform().position() + Vec3(0.0f, lookAtHeight, 0.0f));
}

void SmoothFollow::lateUpdate() {
    if (!target && !targetTag.empty()) {
        target = Ref<GameObject>(findWithTag(targetTag));
        if (target) snap();
    }
    GameObject* t = target.get();
    if (!t) return;
    // A new target is a cut: swinging round to it would turn the mount too,
    // since the mount rides where this camera looks.
    if (t != followed_.get()) {
        followed_ = Ref<GameObject>(t);
        snap();
        return;
    }
    const float dt = Time::deltaTime();
    const Vec3 targetPos = t->transform().position();
    const float wantedYaw = t->transform().eulerAngles().y;
    const float wantedHeight = targetPos.y + height;

    const Vec3 pos = transform().position();
    // Yaw comes from where the camera stands relative to the target, not from its rotation; height
    // is left out so a slope can't disturb it.
    const float currentYaw =
        eulerAngles(lookRotation(Vec3(targetPos.x - pos.x, 0.0f, targetPos.z - pos.z))).y;
    const float yaw = dampAngle(currentYaw, wantedYaw, rotationDamping, dt);
    const float y = pos.y + (wantedHeight - pos.y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

    Vec3 next = targetPos + euler(0.0f, yaw, 0.0f) * Vec3(0.0f, 0.0f, -distance);
    next.y = y;
    transform().setPosition(next);
    transform().lookAt(targetPos + Vec3(0.0f, lookAtHeight, 0.0f));
}
