#pragma once
// Offsets the texture coordinates of its object's own mesh once, when the
// object is created, so that copies of one mesh (rocks, trunks, crowns) do
// not wear the same pattern. The namespace is spelled as the scenes spell it.

#include "engine/core/engine.h"

namespace MaterialMontion {

class ShiftUV : public engine::Component {
  public:
    bool random_U = false; // a random u offset in [0, 1] instead of U_Offset
    bool random_V = false; // a random v offset in [0, 1] instead of V_Offset
    float U_Offset = 0.0f;
    float V_Offset = 0.0f;

    void awake() override;
};

} // namespace MaterialMontion
