#pragma once
// A pointing hand that nods towards what it points at: its interface
// rectangle bobs along `towards` in real time, so it still moves while the
// game runs slowed down.

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

class PointingHand : public engine::Component {
  public:
    engine::Vec2 towards{0.0f, 1.0f}; // reference units at the far end of a nod
    float nodsPerSecond = 1.6f;

    void start() override {
        if (auto* r = getComponent<engine::UiRect>()) rest_ = r->anchoredPosition();
    }
    void update() override {
        auto* r = getComponent<engine::UiRect>();
        if (!r) return;
        phase_ += engine::Time::unscaledDeltaTime() * nodsPerSecond;
        phase_ -= std::floor(phase_);
        const float k = 0.5f - 0.5f * std::cos(phase_ * 6.2831853f);
        r->setAnchoredPosition(rest_ + towards * k);
    }

  private:
    engine::Vec2 rest_{0.0f};
    float phase_ = 0.0f;
};
