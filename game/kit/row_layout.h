#pragma once
// Lays its children out in a row, left to right in the order they were
// attached, like a menu strip of icons. Children are placed every frame, so
// icons added at run time take their places at once.

#include "engine/core/engine.h"

class RowLayout : public engine::Component {
  public:
    float spacing = 150.0f; // reference units from one child's centre to the next
    float offset = 0.0f;    // shifts the whole row sideways
    void lateUpdate() override;
    void arrange();
};
