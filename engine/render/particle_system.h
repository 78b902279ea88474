#pragma once
// A particle emitter simulated on the CPU: the component keeps the live
// particles and a renderer draws them as camera-facing quads.
//
// The simulation runs in update() on game time (Time::deltaTime), so
// effects slow down with the time scale and stand still at 0. Random draws
// come from engine::Random, so a seeded run repeats exactly.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/registry.h"

namespace engine {

// A value drawn uniformly from [min, max] for each particle.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0.0f; // seconds into each cycle of the emitter
    int count = 0;
};

enum class SimulationSpace {
    Local, // particles move with the emitter (positions relative to it)
    World  // particles stay where they were emitted
};

struct Particle {
    Vec3 position{0.0f}; // in the system's simulation space
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
};

class ParticleSystem : public Component {
  public:
    // ---- emitter settings ------------------------------------------------------
    float duration = 5.0f; // length of one cycle
    bool looping = true;
    bool playOnAwake = true;    // plays whenever the object is (re)activated
    float rateOverTime = 10.0f; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    float endSizeFactor = 1.0f; // size at the end of life, as a factor of the start size
    Color startColor = Color::white();
    Color endColor = Color::white(); // colour at the end of life; lerped in between
    float gravityModifier = 0.0f;    // times 9.81 m/s^2 downwards
    // Emission cone around the emitter's forward: half-angle in degrees (0 is
    // a straight jet, 90 a hemisphere, 180 every direction) and the radius of
    // the disc the particles start from.
    float coneAngle = 25.0f;
    float coneRadius = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    std::shared_ptr<Material> material; // what the renderer draws them with; may be null

    // ---- control -----------------------------------------------------------------
    // Starts a cycle from the beginning; a running system carries on.
    void play();
    // Stops emitting; live particles finish their lives.
    void stop();
    // Removes every live particle.
    void clear();
    // Emits n particles at once, playing or not.
    void emit(int n);
    // From play() until stop(), or until a non-looping system has run its
    // duration and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particleCount() const { return particles_.size(); }

    // Advances the simulation; update() calls it with the frame time.
    void simulate(float seconds);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Every live particle system, enabled or not, in no set order.
    template <class F> static void forEachLive(F&& f) {
        Registry<ParticleSystem>::forEach(std::forward<F>(f));
    }

  private:
    void spawn();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f; // fractional particles owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool startBurstsDue_ = false;
    Registry<ParticleSystem>::Entry listed_{this};
};

} // namespace engine
