#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& generator() {
    static std::mt19937 gen(12345u);
    return gen;
}
} // namespace

void Random::seed(std::uint32_t s) {
    generator().seed(s);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(generator()));
}

float Random::range(float min, float max) {
    if (!(max > min)) return min;
    // 24 bits of the generator spread over [0, 1] with both ends reachable.
    const float unit = static_cast<float>(generator()() >> 8) / static_cast<float>((1u << 24) - 1);
    const float v = min + (max - min) * unit;
    return v > max ? max : v;
}

float Random::value() {
    return range(0.0f, 1.0f);
}

} // namespace engine
