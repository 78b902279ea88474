// Engine core costs: per-component frame overhead, waiting sequences and
// lookups by tag.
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

// A scene of `n` objects, one in a hundred a coin, as a long track has.
void coinScene(int n) {
    for (int i = 0; i < n; ++i)
        if (auto& go = createObject("Prop"); i % 100 == 0) go.setTag("Coin");
}

void BM_FindGameObjectsWithTag(benchmark::State& state) {
    Engine engine;
    coinScene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(findGameObjectsWithTag("Coin"));
}
BENCHMARK(BM_FindGameObjectsWithTag)->Arg(9000)->Unit(benchmark::kMicrosecond);

// The same answer from a scan of every object, as lookups were made before
// scenes kept their objects by tag: the figure to compare the row above with.
void BM_FindGameObjectsWithTagByScan(benchmark::State& state) {
    Engine engine;
    coinScene(static_cast<int>(state.range(0)));
    const std::vector<GameObject*> all = engine.activeScene().objects();
    for (auto _ : state) {
        std::vector<GameObject*> coins;
        for (GameObject* go : all)
            if (go->activeInHierarchy() && go->compareTag("Coin")) coins.push_back(go);
        benchmark::DoNotOptimize(coins);
    }
}
BENCHMARK(BM_FindGameObjectsWithTagByScan)->Arg(9000)->Unit(benchmark::kMicrosecond);
} // namespace
