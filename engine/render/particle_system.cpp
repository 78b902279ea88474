/*
 * Runs a particle emitter in steps: each step ages and moves the live particles, then works out
 * how many new ones the bursts and the rate owe and spawns them. play() resets the cycle clock and
 * leaves the bursts at time 0 for the next step. Emitting and playing are separate states, so a
 * non-looping system stops emitting at the end of its cycle but counts as playing until its
 * particles are gone.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// Equal ends return without using up a random number; reversed ends are swapped.
float draw(const ParticleRange& r) {
    return r.min == r.max ? r.min
                          : Random::effects().range(std::min(r.min, r.max), std::max(r.min, r.max));
}
} // namespace

void ParticleSystem::play() {
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    // Bursts at time 0 go off in the next step, once the settings made right
    // after adding the component are in.
    startBurstsDue_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i)
        spawn();
}

void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // A direction within the cone around +z, and a start point on its disc.
    const float half = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    // Drawing the cosine evenly from cos(half) to 1 spreads directions evenly over the cone's
    // solid angle; an evenly drawn angle would crowd them around the axis.
    const float cosTheta = 1.0f - Random::effects().value() * (1.0f - std::cos(half));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random::effects().range(0.0f, 2.0f * glm::pi<float>());
    const Vec3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    // The square root spreads starts evenly over the disc's area: a draw of 0.25 lands at half the
    // radius. Sharing phi with the direction makes particles lean outwards from where they start.
    const float r = coneRadius > 0.0f ? coneRadius * std::sqrt(Random::effects().value()) : 0.0f;
    const Vec3 start{r * std::cos(phi), r * std::sin(phi), 0.0f};
    const float speed = draw(startSpeed);
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.transformPoint(start);
        p.velocity = t.transformDirection(dir) * speed;
    } else {
        p.position = start;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime finite.
    p.lifetime = std::max(draw(startLifetime), 1e-4f);
    p.startSize = draw(startSize);
    p.size = p.startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Age and move what is alive; the dead go at once.
    Vec3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
    if (simulationSpace == SimulationSpace::Local)
        gravity = transform().inverseTransformDirection(gravity);
    // Compacts in place: kept never passes the element being read, so survivors keep their order.
    std::size_t kept = 0;
    for (Particle& p : particles_) {
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        const float life = p.age / p.lifetime;
        p.size = p.startSize * (1.0f + (endSizeFactor - 1.0f) * life);
        p.color = lerp(startColor, endColor, life);
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (emitting_) {
        // A cycle longer than zero guarantees that the loop below uses up time.
        const float cycle = std::max(duration, 1e-3f);
        int due = 0;
        if (startBurstsDue_)
            for (const ParticleBurst& b : bursts)
                if (b.time <= 0.0f) due += b.count;
        float t = time_;
        float remaining = seconds;
        float emitted = 0.0f; // seconds of this step spent emitting
        // Splits the step at cycle ends. With duration 5, time 4 and a 2 second step, the first
        // pass covers 4 to 5 and wraps, the second covers 0 to 1. Each pass excludes its start and
        // includes its end, so a burst on a boundary counts once; bursts at time 0 are added at
        // the start and at each wrap.
        while (remaining > 0.0f) {
            const bool endsCycle = remaining >= cycle - t;
            const float step = endsCycle ? std::max(cycle - t, 0.0f) : remaining;
            for (const ParticleBurst& b : bursts)
                if (b.time > t && b.time <= t + step) due += b.count;
            t = endsCycle ? cycle : t + step;
            remaining = endsCycle ? remaining - step : 0.0f;
            emitted += step;
            if (!endsCycle) continue;
            if (!looping) {
                emitting_ = false;
                t = cycle;
                break;
            }
            t = 0.0f;
            for (const ParticleBurst& b : bursts)
                if (b.time <= 0.0f) due += b.count;
        }
        time_ = t;
        // At 10 per second, a 0.25 second step owes 2.5: two spawn and 0.5 carries over.
        emitCarry_ += rateOverTime * emitted;
        const int fromRate = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(fromRate);
        due += fromRate;
        for (int i = 0; i < due; ++i)
            spawn();
    }
    startBurstsDue_ = false;
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) {
        // play() returns early on a running system, so stopping first forces a fresh cycle.
        stop();
        play();
    }
}

void ParticleSystem::onDisable() {
    stop();
    clear();
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

} // namespace engine
