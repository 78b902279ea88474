#include "game/kit/mount_gait.h"

#include <cmath>

using namespace engine;

void MountGait::lateUpdate() {
    GameObject* m = model.get();
    const float dt = Time::deltaTime();
    if (!m || dt <= 0.0f) return;
    const Vec3 pos = transform().position();
    Vec3 moved = hasLast_ ? pos - last_ : Vec3(0.0f);
    last_ = pos;
    hasLast_ = true;
    const float air = moved.y;
    moved.y = 0.0f;
    const float speed = glm::length(moved) / dt;
    phase_ = std::fmod(phase_ + glm::length(moved) / strideLength * 6.2831853f, 6.2831853f);
    const float swing = std::min(1.0f, speed / 6.0f) * 38.0f;
    const bool flying = std::abs(air) / dt > 1.5f;
    static const char* legs[] = {"Leg0", "Leg1", "Leg2", "Leg3"};
    static const float offsets[] = {0.0f, 3.14159f, 1.2f, 4.3f};
    for (int i = 0; i < 4; ++i)
        if (Transform* leg = m->transform().find(legs[i])) {
            const float angle =
                flying ? (i < 2 ? -45.0f : 45.0f) : std::sin(phase_ + offsets[i]) * swing;
            leg->setLocalRotation(euler(angle, 0.0f, 0.0f));
        }
    const float rock = flying ? -8.0f * (air > 0 ? 1.0f : -1.0f)
                              : std::sin(phase_ * 2.0f) * 2.5f * std::min(1.0f, speed / 6.0f);
    m->transform().setLocalRotation(euler(rock, 0.0f, 0.0f));
}
