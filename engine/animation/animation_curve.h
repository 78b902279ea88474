#pragma once
// A curve of keys with in and out tangents, evaluated by cubic Hermite
// interpolation, with its own wrap mode before the first key and after the
// last. An empty curve evaluates to 0 everywhere; a single key gives its
// value everywhere.

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key
    float outTangent = 0.0f; // slope leaving it; an infinite one holds the value (a step)
};

enum class CurveWrap {
    Clamp,   // hold the end key's value
    Loop,    // repeat the keyed span
    PingPong // repeat it forwards, then backwards
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1): both tangents are its slope.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: eases out of the first key and into the last.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float value);

    float evaluate(float time) const;

    // Keeps the keys in time order; a key at the time of an existing one
    // replaces it. Returns the key's index, or -1 for a time that is not a
    // number.
    int addKey(const Keyframe& key);
    int addKey(float time, float value);
    void removeKey(int index); // out of range: nothing happens
    const std::vector<Keyframe>& keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }

    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;

  private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
