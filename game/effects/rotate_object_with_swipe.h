#pragma once
// Turns its object with a drag while mouse button 1 is held ("Mouse X" turns
// it about its vertical, "Mouse Y" tilts it), and spins it slowly otherwise.
// It runs per physics step, so the turn does not depend on the drawing rate.

#include "engine/core/engine.h"

class RotateObjectWithSwipe : public engine::Component {
  public:
    float horizontalSpeed = 1.0f; // degrees per unit of "Mouse X" while dragging
    float verticalSpeed = 1.0f;   // degrees per unit of "Mouse Y" while dragging
    float rotationSpeed = 0.25f;  // idle spin, degrees per physics step

    void fixedUpdate() override;
};
