#pragma once
// The engine's one random generator. Seed it for repeatable runs.

#include <cstdint>

namespace engine {

class Random {
  public:
    static void seed(std::uint32_t seed);
    // A whole number in [min, max); min when the range is empty.
    static int range(int min, int max);
    // A float in [min, max], both ends included.
    static float range(float min, float max);
    // A float in [0, 1].
    static float value();
};

} // namespace engine
