// Engine core costs: per-component frame overhead and waiting sequences.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "tools/bench/bench_support.h"

using namespace engine;

namespace {
class Idle : public Component {
  public:
    void update() override { benchmark::ClobberMemory(); }
    void fixedUpdate() override {}
    void lateUpdate() override {}
};

void BM_FrameOverhead(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    // Ten components an object, as a scene of small props would have.
    for (int i = 0; i < n / 10; ++i) {
        auto& go = createObject("Prop");
        for (int k = 0; k < 10; ++k)
            go.addComponent<Idle>();
    }
    bench::timeFrames(state, engine, n, "ns_per_component");
}
BENCHMARK(BM_FrameOverhead)->Arg(10000)->Unit(benchmark::kMicrosecond);

Sequence waitLong() {
    co_await wait(1e9f);
}

void BM_WaitingSequences(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    auto& owner = createObject("Owner").addComponent<Component>();
    for (int i = 0; i < n; ++i)
        owner.startSequence(waitLong());
    bench::timeFrames(state, engine, n, "ns_per_sequence");
}
BENCHMARK(BM_WaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
