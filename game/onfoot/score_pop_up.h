#pragma once
// The score an enemy's death is worth, floating up from where it fell: a
// gold number that rises and fades over a second, then is gone. It is drawn
// on the screen over the spot, so it reads the same at any distance, and
// hides while the spot is behind the camera.

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

class ScorePopUp : public engine::Component {
  public:
    static constexpr float kSeconds = 1.2f;
    static constexpr float kRise = 1.5f; // metres over its life

    void start() override;
    void lateUpdate() override;

  private:
    engine::Vec3 from_{0.0f}; // where it was put
    float age_ = 0.0f;
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::Canvas> canvas_;
};

// The template `GamePlay` holds: a root carrying a ScorePopUp on its own
// canvas, with one text (which the caller fills in) below it.
engine::ObjectTemplate scorePopUpTemplate();
