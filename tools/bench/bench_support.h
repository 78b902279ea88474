#pragma once
// What the benchmarks share: the frame they step by, and costs reported per
// unit (per component, per animator...) so a scene can be sized from them.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"

namespace bench {

constexpr double kFrame = 1.0 / 60.0;

// Nanoseconds per unit when every iteration does the work of `n` units.
inline benchmark::Counter perUnit(const benchmark::State& state, int n) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * n,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs one frame untimed (awake and start), then times one frame an
// iteration; reports the cost of each of the `n` units a frame holds under
// `counter`.
inline void timeFrames(benchmark::State& state, engine::Engine& engine, int n,
                       const std::string& counter) {
    engine.runFrame(kFrame);
    for (auto _ : state)
        engine.runFrame(kFrame);
    state.counters[counter] = perUnit(state, n);
}

} // namespace bench
