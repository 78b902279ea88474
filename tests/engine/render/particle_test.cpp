/*
 * Drives a particle system on a bare object through the engine's frame loop, or by direct emit and
 * simulate calls, and checks how many particles live and where they are. The fixture turns
 * automatic emission off and sets a one-second lifetime and a half-second cycle, so each test
 * switches on just what it measures.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct ParticleTest : ::testing::Test {
    // The engine is declared before the object and the system it will run, because members are
    // built in this order.
    Engine engine;
    GameObject& go = createObject("Sparks");
    ParticleSystem& ps = go.addComponent<ParticleSystem>();
    ParticleTest() {
        // A fixed seed makes every random draw in these tests the same from run to run.
        Random::effects().seed(42);
        ps.stop();
        ps.rateOverTime = 0.0f;
        ps.startLifetime = 1.0f;
        ps.looping = false;
        ps.duration = 0.5f;
    }
};
} // namespace

TEST_F(ParticleTest, ParticlesDieAfterTheirLifetimeAndTheSystemThenStops) {
    ps.bursts = {{0.0f, 12}, {0.25f, 3}};
    ps.play();
    engine.runFrame(kFrame);
    EXPECT_EQ(ps.particleCount(), 12u) << "the burst at 0 goes off in the first frame";
    engine.runFor(0.5, kFrame);
    EXPECT_EQ(ps.particleCount(), 15u);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "while its last particles live";
    engine.runFor(0.55, kFrame); // the first burst is over a second old
    EXPECT_EQ(ps.particleCount(), 3u);
    // About 1.37 s have now passed, and the burst from 0.25 s ran out at 1.25 s.
    engine.runFor(0.3, kFrame);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, RateEmitsEvenlyAndLoopingRepeatsTheBursts) {
    ps.looping = true;
    ps.rateOverTime = 30.0f;
    // Outlives the whole test, so the count equals the number emitted.
    ps.startLifetime = 10.0f;
    ps.bursts = {{0.1f, 5}};
    ps.play();
    engine.runFor(1.0, kFrame);
    // 30 from the rate and a burst in each of the two cycles
    EXPECT_NEAR(static_cast<double>(ps.particleCount()), 40.0, 1.0);
    EXPECT_TRUE(ps.isEmitting());
    ps.stop();
    const auto n = ps.particleCount();
    engine.runFor(0.5, kFrame);
    EXPECT_EQ(ps.particleCount(), n) << "stopping emits no more but keeps the living";
}

TEST_F(ParticleTest, ParticlesMoveFallChangeAndStandStillAtTimeScaleZero) {
    ps.startSpeed = 2.0f;
    ps.coneAngle = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.startSize = 1.0f;
    ps.endSizeFactor = 0.0f;
    ps.startColor = Color::white();
    ps.endColor = Color::clear();
    ps.simulationSpace = SimulationSpace::World;
    go.transform().setPosition({0, 10, 0});
    ps.emit(1);
    // Half of the one-second lifetime: z is 2 * 0.5 = 1, while size and alpha are halfway from 1
    // to 0.
    ps.simulate(0.5f);
    const Particle p = ps.particles()[0];
    EXPECT_NEAR(p.position.z, 1.0f, 1e-4f);
    EXPECT_LT(p.position.y, 10.0f);
    EXPECT_LT(p.velocity.y, -4.0f);
    EXPECT_NEAR(p.size, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);

    Time::setTimeScale(0.0f);
    engine.runFor(0.5, kFrame);
    EXPECT_EQ(ps.particles()[0].position, p.position);
    // The time scale is shared by the whole process, so it must go back to 1 for later tests.
    Time::setTimeScale(1.0f);
}

TEST_F(ParticleTest, SeededRunsRepeatAndHidingTheObjectClearsIt) {
    auto run = [&] {
        // Seeding and clearing inside the lambda start both runs from the same state.
        Random::effects().seed(7);
        ps.clear();
        ps.coneAngle = 40.0f;
        ps.startSpeed = {1.0f, 3.0f};
        ps.emit(20);
        std::vector<Vec3> v;
        for (const Particle& p : ps.particles())
            v.push_back(p.velocity);
        return v;
    };
    EXPECT_EQ(run(), run());
    for (const Particle& p : ps.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_TRUE(speed >= 1.0f - 1e-5f && speed <= 3.0f + 1e-5f);
        // z over speed is the cosine of the angle to the cone's axis; it may not fall below that
        // of 40 degrees.
        EXPECT_GE(p.velocity.z / speed, std::cos(glm::radians(40.0f)) - 1e-5f);
    }
    // The last run left 20 alive, so 20 more would make 40 and the limit cuts that to 25.
    ps.maxParticles = 25;
    ps.emit(20);
    EXPECT_EQ(ps.particleCount(), 25u);

    ps.playOnAwake = true;
    go.setActive(false);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
    go.setActive(true);
    EXPECT_TRUE(ps.isPlaying()) << "plays again when shown";
}
