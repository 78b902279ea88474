// Physics costs against scene size: a controller move on open ground and
// into a wall, a 40 m ray down, each among N still boxes spread over a
// 1 km square, and a full physics step of racers among pickup volumes.
// A move or a ray should cost what is near it, not what is in the scene.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

constexpr float kHalfSquare = 500.0f;
constexpr float kClearing = 30.0f; // no scenery this close to the middle

void scenery(int boxes) {
    createObject("Ground").addComponent<PlaneCollider>(Vec2(2.0f * kHalfSquare));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> along(-kHalfSquare, kHalfSquare);
    std::uniform_real_distribution<float> size(1.0f, 4.0f);
    for (int made = 0; made < boxes;) {
        const Vec3 at(along(rng), 0.0f, along(rng));
        if (glm::length(at) < kClearing) continue;
        const Vec3 extent(size(rng), size(rng), size(rng));
        GameObject& go = createObject("Rock");
        go.transform().setPosition(at + Vec3(0.0f, extent.y * 0.5f, 0.0f));
        go.addComponent<BoxCollider>(extent);
        ++made;
    }
}

CharacterController& rider(const Vec3& feet) {
    GameObject& go = createObject("Rider");
    go.transform().setPosition(feet);
    auto& cc = go.addComponent<CharacterController>(0.6f, 2.6f);
    cc.setCenter({0.0f, 1.3f, 0.0f});
    for (int i = 0; i < 10; ++i)
        cc.move({0.0f, -0.2f, 0.0f});
    return cc;
}

void BM_ControllerMoveOpen(benchmark::State& state) {
    Engine engine;
    scenery(static_cast<int>(state.range(0)));
    CharacterController& cc = rider({0.0f, 0.1f, 0.0f});
    engine.runFrame(0.02);
    float side = 0.18f; // a racer's step at 9 m/s, back and forth
    for (auto _ : state) {
        benchmark::DoNotOptimize(cc.move({side, -0.008f, 0.0f}));
        side = -side;
    }
    if (!cc.isGrounded()) state.SkipWithError("the rider left the ground");
}
BENCHMARK(BM_ControllerMoveOpen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ControllerMoveWall(benchmark::State& state) {
    Engine engine;
    scenery(static_cast<int>(state.range(0)));
    GameObject& wall = createObject("Wall");
    wall.transform().setPosition({0.0f, 1.5f, 3.0f});
    wall.addComponent<BoxCollider>(Vec3(10.0f, 3.0f, 1.0f));
    CharacterController& cc = rider({0.0f, 0.1f, 0.0f});
    for (int i = 0; i < 30; ++i)
        cc.move({0.0f, -0.008f, 0.18f});
    engine.runFrame(0.02);
    for (auto _ : state)
        benchmark::DoNotOptimize(cc.move({0.0f, -0.008f, 0.18f}));
    if (!(cc.collisionFlags() & CollisionSides))
        state.SkipWithError("the rider is not at the wall");
}
BENCHMARK(BM_ControllerMoveWall)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Raycast40m(benchmark::State& state) {
    Engine engine;
    scenery(static_cast<int>(state.range(0)));
    engine.runFrame(0.02);
    // Rays at places across the square, so some land on rocks.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> along(-kHalfSquare, kHalfSquare);
    std::vector<Vec3> from;
    for (int i = 0; i < 256; ++i)
        from.emplace_back(along(rng), 20.0f, along(rng));
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += static_cast<bool>(Physics::raycast(from[i], kDown, 40.0f));
        i = (i + 1) % from.size();
    }
    if (hits != static_cast<int>(state.iterations()))
        state.SkipWithError("a ray missed the ground");
}
BENCHMARK(BM_Raycast40m)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TriggerStep(benchmark::State& state) {
    Engine engine;
    createObject("Ground").addComponent<PlaneCollider>(Vec2(2.0f * kHalfSquare));
    // Pickups on a 32 x 32 grid, 30 m apart.
    for (int i = 0; i < 1000; ++i) {
        GameObject& go = createObject("Coin");
        go.transform().setPosition({-465.0f + 30.0f * static_cast<float>(i % 32), 0.8f,
                                    -465.0f + 30.0f * static_cast<float>(i / 32)});
        go.addComponent<BoxCollider>(Vec3(1.2f, 1.6f, 1.2f)).setTrigger(true);
    }
    // Ten racers running down the rows of pickups.
    std::vector<CharacterController*> riders;
    for (int r = 0; r < 10; ++r)
        riders.push_back(&rider({-465.0f + 30.0f * static_cast<float>(r % 32), 0.1f, -480.0f}));
    PhysicsWorld& world = engine.activeScene().system<PhysicsWorld>();
    world.fixedStep(0.02f);
    float z = -480.0f;
    for (auto _ : state) {
        z += 0.2f;
        if (z > 480.0f) z = -480.0f;
        for (std::size_t r = 0; r < riders.size(); ++r) {
            Transform& t = riders[r]->transform();
            t.setPosition({t.position().x, t.position().y, z});
        }
        world.fixedStep(0.02f);
    }
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

} // namespace
