#pragma once
// The starting gates: their doors swing open when the gate animator is
// switched on at the go signal (the race controller also plays their sound).
// As they begin to open they send "Shake" to their own object.

#include <vector>

#include "engine/core/engine.h"

class StartGates : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> doors; // hinged at their own origin
    float openAngle = 100.0f;                           // degrees each door swings
    float openSeconds = 0.6f;

    void update() override;

  private:
    float open_ = 0.0f;
};
