#include "engine/core/random.h"

namespace engine {

int RandomStream::range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(generator_));
}

float RandomStream::range(float min, float max) {
    if (!(max > min)) return min;
    // 24 bits of the generator spread over [0, 1] with both ends reachable.
    const float unit = static_cast<float>(generator_() >> 8) / static_cast<float>((1u << 24) - 1);
    const float v = min + (max - min) * unit;
    return v > max ? max : v;
}

RandomStream& Random::rules() {
    static RandomStream stream;
    return stream;
}

RandomStream& Random::effects() {
    // A seed of its own, so the first sparks never mirror the rules' first draws.
    static RandomStream stream(0x5EED5u);
    return stream;
}

} // namespace engine
