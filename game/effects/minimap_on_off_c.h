#pragma once
// Shows or hides the minimap camera on the m key (the desktop program also
// maps the gamepad's X onto it).

#include "engine/core/engine.h"

class MinimapOnOffC : public engine::Component {
  public:
    engine::Ref<engine::GameObject> minimapCam;

    void update() override;
};
