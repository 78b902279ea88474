#pragma once
// Gives the player `expGain` experience when it is created (a reward object
// spawned where something was done).

#include "engine/core/engine.h"

class GainEXPC : public engine::Component {
  public:
    int expGain = 20;
    engine::Ref<engine::GameObject> player;

    void start() override;
};
