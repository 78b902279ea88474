// One frame of a race in full swing, on each track's heaviest level (the most
// opponents, then obstacle groups, then laps), at 1/60 s, after the start.
#include <benchmark/benchmark.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/mount/bot_rider.h"
#include "game/race/quest_manager.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"

using namespace engine;

namespace {
int heaviestLevel(const TrackDef& def) {
    const LevelRow* best = nullptr;
    auto weight = [](const LevelRow& r) {
        return r.opponents * 10000 + static_cast<int>(r.obstacleGroups.size()) * 100 + r.laps;
    };
    for (const LevelRow& r : def.levels)
        if (!best || weight(r) > weight(*best)) best = &r;
    return best ? best->level : 1;
}

void rideFrames(benchmark::State& state, const TrackDef& def, int level, double warmUp);

void BM_RaceFrame(benchmark::State& state) {
    const TrackDef& def = *levels::tracks()[static_cast<std::size_t>(state.range(0))];
    const int level = heaviestLevel(def);
    state.SetLabel(def.name + ", level " + std::to_string(level));
    rideFrames(state, def, level, 20.0); // well into the first lap
}

// The last level, with every enemy its spawners allow already out.
void BM_EnemyRaceFrame(benchmark::State& state) {
    const int level = levels::count();
    const TrackDef& def = levels::trackOf(level);
    state.SetLabel(def.name + ", level " + std::to_string(level) + ", enemies out");
    rideFrames(state, def, level, 45.0);
}

void rideFrames(benchmark::State& state, const TrackDef& def, int level, double warmUp) {
    Prefs::install(PreferenceStore::inMemory());
    {
        Engine engine;
        registerGameScenes(engine);
        Prefs::setInt(prefs::CurrentLevel, level);
        Prefs::setInt(prefs::Tutorial, 1); // hints seen: the race runs at full speed
        engine.openScene(def.name);
        if (const TrackDef* running = runningTrack())
            createObject("Rider").addComponent<BotRider>(running->line(), BotRider::Style::Bot);
        engine.runFrame(1.0 / 60);
        pressButton("ButtonsBtn");
        engine.runFrame(1.0 / 60);
        pressButton("StartBtn");
        engine.runFor(warmUp, 1.0 / 60);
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
// The argument is the track: 0 Savana, 1 Jungle.
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyRaceFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
} // namespace
