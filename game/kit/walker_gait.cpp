#include "game/kit/walker_gait.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"

using namespace engine;

Transform* WalkerGait::limb(const char* name) {
    GameObject* m = model.get();
    return m ? m->transform().find(name) : nullptr;
}

void WalkerGait::lateUpdate() {
    GameObject* m = model.get();
    if (!m) return;
    const float dt = Time::deltaTime();
    const Vec3 now = transform().position();
    float speed = 0.0f;
    if (hasLast_ && dt > 0.0f) {
        Vec3 moved = now - last_;
        moved.y = 0.0f;
        speed = magnitude(moved) / dt;
    }
    last_ = now;
    hasLast_ = true;

    bool seated = false;
    float swingAt = -1.0f; // 0..1 through a swing, or -1
    if (auto* a = m->getComponent<Animator>()) {
        for (const std::string& s : seatedStates)
            seated = seated || a->isInState(s);
        for (const std::string& s : swingStates)
            if (a->isInState(s)) swingAt = std::clamp(a->normalizedTime(), 0.0f, 1.0f);
    }

    const float wanted = seated ? 0.0f : std::min(1.0f, speed / runSpeed) * maxSwing;
    swing_ += (wanted - swing_) * std::clamp(dt * 8.0f, 0.0f, 1.0f);
    if (strideLength > 0.0f) phase_ += speed * dt / strideLength * 6.2831853f;
    const float s = std::sin(phase_) * swing_;
    auto set = [&](const char* name, float pitch, float roll) {
        if (Transform* t = limb(name)) t->setLocalEulerAngles({pitch, 0.0f, roll});
    };
    if (seated) {
        set("LegL", -70.0f, -28.0f);
        set("LegR", -70.0f, 28.0f);
        set("ArmL", -40.0f, 0.0f);
        set("ArmR", -40.0f, 0.0f);
    } else {
        set("LegL", s, 0.0f);
        set("LegR", -s, 0.0f);
        set("ArmL", -s * 0.8f, 0.0f);
        set("ArmR", s * 0.8f, 0.0f);
    }
    if (swingAt >= 0.0f) set("ArmR", -160.0f + 170.0f * swingAt, 0.0f);
}
