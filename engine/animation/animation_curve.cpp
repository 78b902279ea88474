/*
 * Stores keyframes in strictly rising time order and interpolates between them with cubic Hermite
 * segments. The constructors and the linear, easeInOut and constant builders all go through
 * addKey, which keeps that order; evaluate depends on it for its binary search. Times outside the
 * keys are first brought back into range by the wrap modes.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys)
        addKey(k);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // With equal times the second key replaces the first, leaving a single key of value v1.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}};
}

// Returns the key's index, or -1 for a NaN time, which has no place in the order. A key at an
// existing time is overwritten, so no segment has zero length; an insertion shifts the indices of
// later keys.
int AnimationCurve::addKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::addKey(float time, float value) {
    return addKey(Keyframe{time, value, 0.0f, 0.0f});
}

void AnimationCurve::removeKey(int index) {
    if (index < 0 || index >= static_cast<int>(keys_.size())) return;
    keys_.erase(keys_.begin() + index);
}

namespace {
// Brings a time outside [start, end] back into it.
float wrap(CurveWrap mode, float t, float start, float end, bool after) {
    const float span = end - start;
    switch (mode) {
    case CurveWrap::Clamp:
        return std::clamp(t, start, end);
    case CurveWrap::Loop: {
        // For keys from 0 to 2, time 5 becomes 1, and -0.5 becomes 1.5 because fmod keeps the
        // sign.
        float u = std::fmod(t - start, span);
        if (u < 0.0f) u += span;
        // Whole spans past the end land on the last key, as the curve reached it.
        if (after && u == 0.0f) u = span;
        return start + u;
    }
    case CurveWrap::PingPong: {
        float u = std::fmod(t - start, 2.0f * span);
        if (u < 0.0f) u += 2.0f * span;
        // The second half of the double span runs backwards: for keys from 0 to 2, time 3 becomes
        // 1.
        if (u > span) u = 2.0f * span - u;
        return start + u;
    }
    }
    return t;
}
} // namespace

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    if (keys_.size() == 1 || std::isnan(time)) return first.value;
    const float start = first.time;
    const float end = last.time;
    if (time < start) time = wrap(preWrapMode, time, start, end, false);
    if (time > end) time = wrap(postWrapMode, time, start, end, true);
    if (time <= start) return first.value;
    if (time >= end) return last.value;

    // Finds the first key later than time, so a time exactly on a key begins that key's segment.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    // Tangents are slopes per unit of time; multiplying by dt fits them to s, which runs from 0 to
    // 1.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // An infinite tangent makes a step: the earlier key's value holds until the next key.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * m1;
}

} // namespace engine
