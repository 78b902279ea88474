#pragma once
// Random numbers. `Random` is the game's own source: the rules (opponents'
// speeds, random turns, loading tips) draw from it, and seeding it decides a
// run. Anything that only looks random draws from a stream of its own, so that
// how much scenery a scene builds or how many sparks a frame emits never moves
// the rules' numbers: scene builders keep a local `RandomStream` with a fixed
// seed (their scenery looks the same every run), and visual effects share
// `Random::effects()`.

#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
  public:
    static constexpr std::uint32_t kDefaultSeed = 12345u;

    explicit RandomStream(std::uint32_t seed = kDefaultSeed) : generator_(seed) {}
    void seed(std::uint32_t seed) { generator_.seed(seed); }
    // A whole number in [min, max); min when the range is empty.
    int range(int min, int max);
    // A float in [min, max], both ends included.
    float range(float min, float max);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937 generator_;
};

class Random {
  public:
    static void seed(std::uint32_t seed) { rules().seed(seed); }
    static int range(int min, int max) { return rules().range(min, max); }
    static float range(float min, float max) { return rules().range(min, max); }
    static float value() { return rules().value(); }

    // The game's stream, the one the functions above draw from.
    static RandomStream& rules();
    // Particles and other effects that change nothing in the game.
    static RandomStream& effects();
};

} // namespace engine
