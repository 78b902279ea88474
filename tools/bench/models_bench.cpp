// Per-frame costs of the headless models: animators and clip players driven
// as the racers drive them, particle emitters, mixing the voices of a frame,
// and the creatures (building one, posing one). Each case reports a cost per unit so scenes can be
// sized from it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "game/content/creature_mesh.h"
#include "game/content/creatures.h"
#include "tools/bench/bench_support.h"

using namespace engine;

namespace {
using bench::kFrame;
using bench::perUnit;

// Sets a bool and a float every frame, as a rider's animation driver does.
class Driver : public Component {
  public:
    Animator* anim = nullptr;
    int frame = 0;
    void update() override {
        ++frame;
        anim->setBool("run", (frame / 30) % 2 == 0);
        anim->setFloat("speed", static_cast<float>(frame % 10) * 0.1f);
    }
};

void BM_AnimatorFrame(benchmark::State& state) {
    Engine engine;
    auto g = std::make_shared<AnimatorController>("Racer");
    g->addBool("run").addFloat("speed").addTrigger("End");
    g->addState("Idle", 1.0f, true).addState("Run", 0.6f, true).addState("Finish", 2.0f);
    g->addTransition("Idle", "Run").ifTrue("run");
    g->addTransition("Run", "Idle").ifFalse("run");
    g->addAnyStateTransition("Finish").trigger("End");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& go = createObject("Racer");
        auto& anim = go.addComponent<Animator>(g);
        go.addComponent<Driver>().anim = &anim;
    }
    bench::timeFrames(state, engine, n, "ns_per_animator");
}
BENCHMARK(BM_AnimatorFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Cross-fades every frame between two clips, as the legacy racers do.
class Fader : public Component {
  public:
    ClipPlayer* player = nullptr;
    int frame = 0;
    void update() override {
        ++frame;
        player->crossFade((frame / 45) % 2 == 0 ? "moving" : "idle", 0.2f);
    }
};

void BM_ClipPlayerFrame(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& go = createObject("Animal");
        auto& player = go.addComponent<ClipPlayer>();
        player.addClip(AnimationClip::create("idle", 1.0f, WrapMode::Loop));
        player.addClip(AnimationClip::create("moving", 0.7f, WrapMode::Loop));
        player.addClip(AnimationClip::create("jump", 0.8f));
        go.addComponent<Fader>().player = &player;
    }
    bench::timeFrames(state, engine, n, "ns_per_player");
}
BENCHMARK(BM_ClipPlayerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ParticlesSimulate(benchmark::State& state) {
    Engine engine;
    Random::seed(1);
    auto& ps = createObject("Dust").addComponent<ParticleSystem>();
    const int n = static_cast<int>(state.range(0));
    ps.maxParticles = n;
    ps.startLifetime = 1e6f;
    ps.rateOverTime = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.endColor = Color::clear();
    ps.emit(n);
    for (auto _ : state)
        ps.simulate(static_cast<float>(kFrame));
    state.counters["ns_per_particle"] = perUnit(state, n);
}
BENCHMARK(BM_ParticlesSimulate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame of sound at 44.1 kHz (735 samples) from n voices.
void BM_MixFrame(benchmark::State& state) {
    Engine engine;
    HeadlessMixer mixer;
    const int n = static_cast<int>(state.range(0));
    auto clip = AudioClip::create("hoofs", Synth::noise(2.0f, 0.3f, 5));
    for (int i = 0; i < n; ++i) {
        auto& s = createObject("Source").addComponent<AudioSource>(clip);
        s.loop = true;
        s.setPitch(0.9f + 0.01f * static_cast<float>(i % 20));
        s.play();
    }
    std::vector<float> out(735);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        mixer.mix(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_voice"] = perUnit(state, n);
}
BENCHMARK(BM_MixFrame)->Arg(16)->Unit(benchmark::kMicrosecond);

// Building one creature's surface from its shape: the mesher, the skin
// weights and the levels of detail (a herd species is built once a run).
void BM_BuildCreature(benchmark::State& state) {
    const content::ShapeDef def = content::animalShape(content::Animal::Zebra);
    for (auto _ : state) {
        content::CreatureMesh mesh = content::buildCreature(def);
        benchmark::DoNotOptimize(mesh.mesh);
    }
}
BENCHMARK(BM_BuildCreature)->Unit(benchmark::kMillisecond);

// One evaluation of a walking animal's skeleton: two clips mixed, the
// palette written to its body, as every herd animal does every frame.
void BM_SkinningEvaluate(benchmark::State& state) {
    Engine engine;
    GameObject& root = createObject("Zebra");
    GameObject& model = content::animalModel(root, content::Animal::Zebra, Color::white(), 1.0f);
    auto& anim = *model.getComponent<SkeletalAnimation>();
    anim.setWeight("Stand", 0.4f);
    anim.setWeight("Walk", 0.6f);
    float t = 0.0f;
    for (auto _ : state) {
        t = t + 0.01f > 1.0f ? 0.0f : t + 0.01f;
        anim.setNormalizedTime("Walk", t);
        anim.evaluate();
    }
}
BENCHMARK(BM_SkinningEvaluate)->Unit(benchmark::kMicrosecond);
} // namespace
