#pragma once
// Fills a bar from empty to full over a span of game time, as the loading
// screen's bar does over the wait before the track opens.

#include "engine/core/engine.h"
#include "engine/ui/image.h"

class FillOverTime : public engine::Component {
  public:
    engine::Ref<engine::Image> bar;
    float seconds = 1.0f;

    void start() override;
    void update() override;
    float filled() const { return elapsed_ / (seconds > 0.0f ? seconds : 1.0f); }

  private:
    float elapsed_ = 0.0f;
};
