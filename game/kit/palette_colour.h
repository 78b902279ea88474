#pragma once
// A picture whose colour follows the player's palette choice: its own colour
// normally, one of the colour-safe set when that setting is on, so a player
// who cannot tell the silks apart still tells the racers' markers apart. It
// follows a change of the setting at once, even mid-race.

#include "engine/core/engine.h"
#include "engine/render/color.h"

class PaletteColour : public engine::Component {
  public:
    engine::Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    int safeIndex = 0; // which colour of the colour-safe set

    void lateUpdate() override;
};
