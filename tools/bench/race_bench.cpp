// One frame of a race in full swing: a level with four opponents and all its
// obstacles, at 1/60 s, after the start.
#include <benchmark/benchmark.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/mount/bot_rider.h"
#include "game/race/quest_manager.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/savana_track.h"
#include "game/scenes/scenes.h"

using namespace engine;

namespace {
void BM_RaceFrame(benchmark::State& state) {
    Prefs::install(PreferenceStore::inMemory());
    {
        Engine engine;
        registerGameScenes(engine);
        Prefs::setInt(prefs::CurrentLevel, 7); // three laps, four opponents, every obstacle group
        Prefs::setInt(prefs::Tutorial, 1);     // hints seen: the race runs at full speed
        engine.openScene("Savana");
        createObject("Rider").addComponent<BotRider>(savana::track(), BotRider::Style::Bot);
        engine.runFrame(1.0 / 60);
        pressButton("ButtonsBtn");
        engine.runFrame(1.0 / 60);
        pressButton("StartBtn");
        engine.runFor(20.0, 1.0 / 60); // well into the first lap
        const auto allocationsBefore = AllocationCounter::allocations();
        for (auto _ : state)
            engine.runFrame(1.0 / 60);
        // Steady riding should take nothing from the heap.
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(AllocationCounter::allocations() - allocationsBefore),
            benchmark::Counter::kAvgIterations);
        state.counters["game_per_wall"] = benchmark::Counter(
            static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    }
    Prefs::install(nullptr);
}
// 3,000 frames keep it mid-race: 50 s of riding from 20 s after the start.
BENCHMARK(BM_RaceFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
} // namespace
