#pragma once
// A trigger volume that spawns an effect where a racer's collider enters it:
// one copy for every entering collider of a racer ("Player" or "Opponent" at
// the root of its hierarchy). The copies see to their own removal.

#include "engine/core/engine.h"

class ParticlesActivator : public engine::Component {
  public:
    engine::ObjectTemplate EffectParticles; // the effect to spawn

    void onTriggerEnter(engine::Collider& other) override;
};
