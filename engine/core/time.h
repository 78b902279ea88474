#pragma once
// The game's clock. `deltaTime` is the real frame time (capped at 1/3 s)
// times the time scale; inside fixed steps it reads the fixed step.

#include <cstdint>

namespace engine {

struct Clock {
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    double fixedTime = 0.0;
    double accumulator = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::int64_t frameCount();
};

} // namespace engine
