#pragma once
// Hides its object a while after it shows (in real time, so a hint still goes
// away while the race runs slowed down or paused).

#include "engine/core/engine.h"

class AutoHide : public engine::Component {
  public:
    float seconds = 5.0f;
    void onEnable() override { shownFor_ = 0.0f; }
    void update() override {
        shownFor_ += engine::Time::unscaledDeltaTime();
        if (shownFor_ >= seconds) gameObject().setActive(false);
    }

  private:
    float shownFor_ = 0.0f;
};
