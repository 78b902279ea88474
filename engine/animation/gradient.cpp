/*
 * Evaluates a gradient by running one key search twice, over the colour keys and then the alpha
 * keys, and writing the alpha result over the colour's own. The search needs keys in rising time
 * order within 0..1; setKeys establishes that before storing them, and both constructors go
 * through it.
 */
#include "engine/animation/gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// NaN becomes 0 because std::clamp would let it through, and a NaN key time would break the
// ordering the sort depends on.
float clampTime(float t) {
    return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

// Value of the keys at t; V is a colour or a float, read through `value`.
template <class Key, class V, class Read>
V sample(const std::vector<Key>& keys, float t, GradientMode mode, V none, Read value) {
    if (keys.empty()) return none;
    if (mode == GradientMode::Fixed) {
        for (const Key& k : keys)
            if (k.time >= t) return value(k);
        return value(keys.back());
    }
    if (t <= keys.front().time) return value(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& k1 = keys[i];
        if (t > k1.time) continue;
        const Key& k0 = keys[i - 1];
        const float span = k1.time - k0.time;
        const float f = span > 0.0f ? (t - k0.time) / span : 1.0f;
        // Here t lies after k0 and at or before k1: keys at 0.2 and 0.6 with t = 0.3 give f =
        // 0.25.
        return value(k0) + (value(k1) - value(k0)) * f;
    }
    return value(keys.back());
}
} // namespace

Gradient::Gradient()
    : Gradient({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}) {}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
                   GradientMode m)
    : mode(m) {
    setKeys(std::move(colors), std::move(alphas));
}

void Gradient::setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors)
        k.time = clampTime(k.time);
    for (auto& k : alphas)
        k.time = clampTime(k.time);
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Stable, so keys sharing a time keep their given order. In Blend mode two keys at 0.5 make a
    // hard step: the first is reached at 0.5, the second applies just after.
    std::stable_sort(colors.begin(), colors.end(), byTime);
    std::stable_sort(alphas.begin(), alphas.end(), byTime);
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
}

Color Gradient::evaluate(float time) const {
    const float t = clampTime(time);
    Color c =
        sample(colors_, t, mode, Color::white(), [](const GradientColorKey& k) { return k.color; });
    c.a = sample(alphas_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

} // namespace engine
