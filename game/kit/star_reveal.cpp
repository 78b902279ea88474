/*
 * Shows the won stars by a timed sequence while update() eases each shown star back to a scale of
 * 1.
 */
#include "game/kit/star_reveal.h"

#include <algorithm>

using namespace engine;

void StarReveal::awake() {
    instance = Ref<StarReveal>(this);
}

void StarReveal::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void StarReveal::setStars(int count) {
    // The clamp keeps reveal() inside the star list.
    count_ = std::clamp(count, 0, static_cast<int>(stars.size()));
    for (auto& s : stars)
        if (GameObject* g = s.get()) g->setActive(false);
    // The old sequence must end before a new one starts, or both would switch stars on.
    stopSequence(running_);
    if (gameObject().activeInHierarchy()) running_ = startSequence(reveal());
}

Sequence StarReveal::reveal() {
    for (int i = 0; i < count_; ++i) {
        // Waiting first leaves a pause before the first star: at 0.4 s they appear at 0.4, 0.8 and
        // 1.2.
        co_await engine::wait(interval);
        if (GameObject* g = stars[static_cast<std::size_t>(i)].get()) {
            g->setActive(true);
            g->transform().setLocalScale(Vec3(pop));
        }
    }
}

void StarReveal::update() {
    // Each star settles from its pop back to its own size.
    const float t = std::clamp(Time::unscaledDeltaTime() * 6.0f, 0.0f, 1.0f);
    for (auto& s : stars)
        if (GameObject* g = s.get(); g && g->activeSelf()) {
            const Vec3 scale = g->transform().localScale();
            g->transform().setLocalScale(scale + (Vec3(1.0f) - scale) * t);
        }
}
