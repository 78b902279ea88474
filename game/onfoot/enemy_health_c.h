#pragma once
// The enemy-health display: while the character it sits on (the player) has
// lately hit someone, a bar at the top centre of the screen shows that
// target's name and health, drawn with the immediate-mode GUI and scaled for
// the window. It goes after `showSeconds` without a new hit, or when the
// target is gone.

#include "engine/core/engine.h"
#include "engine/ui/gui.h"

class EnemyHealthC : public engine::Component {
  public:
    float showSeconds = 4.0f;
    float width = 360.0f; // pixels on a 720-pixel-high screen
    float height = 22.0f;
    float top = 24.0f;

    void update() override;
    void onGui(engine::Gui& gui) override;
    engine::GameObject* shown() const { return shown_.get(); }

  private:
    engine::Ref<engine::GameObject> shown_;
    float since_ = 0.0f;
};
