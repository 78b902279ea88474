// One frame of the stable yard in full swing: the walking player going round
// in circles, the dog at its heels, the demonstration rider on the course
// and the paddock's animals, at 1/60 s.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "game/scenes/scenes.h"
#include "game/scenes/yard_parts.h"

using namespace engine;

namespace {
void BM_YardFrame(benchmark::State& state) {
    Prefs::install(PreferenceStore::inMemory());
    {
        Engine engine;
        registerGameScenes(engine);
        engine.openScene("Start");
        engine.runFrame(1.0 / 60);
        ScriptedInput input;
        if (auto* whistle = findObjectOfType<PetWhistle>()) whistle->Whistle();
        input.holdAxis("Vertical", 1.0f);
        Ref<DemoRestart> demo(findObject("DemoStart")->getComponent<DemoRestart>());
        engine.runFor(3.0, 1.0 / 60); // the rider on its way, the dog come
        int frame = 0;
        for (auto _ : state) {
            // A degree a frame: a circle of about 6 m in the middle of the yard.
            VirtualInput::moveMouse({4.0f, 0.0f});
            if (++frame % 900 == 0 && demo) demo->Restart();
            engine.runFrame(1.0 / 60);
        }
        if (activeSceneName() != "Start") state.SkipWithError("the walk left the yard");
    }
    Prefs::install(nullptr);
}
BENCHMARK(BM_YardFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
} // namespace
