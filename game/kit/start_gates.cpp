#include "game/kit/start_gates.h"

#include <algorithm>

#include "engine/animation/animator.h"

using namespace engine;

void StartGates::update() {
    // The gate animator is off until the go signal; its switch opens the doors.
    auto* animator = getComponent<Animator>();
    if (!animator || !animator->enabled() || open_ >= 1.0f) return;
    // The moment they spring open, whatever rattles with them hears "Shake".
    if (open_ == 0.0f && Time::deltaTime() > 0.0f) gameObject().sendMessage("Shake");
    open_ = std::min(1.0f, open_ + Time::deltaTime() / std::max(0.01f, openSeconds));
    for (std::size_t i = 0; i < doors.size(); ++i)
        if (GameObject* d = doors[i].get()) {
            const float side = (i % 2 == 0) ? -1.0f : 1.0f;
            d->transform().setLocalRotation(euler(0.0f, side * openAngle * open_, 0.0f));
        }
}
