#pragma once
// Sets the application's target frame rate to 60 frames per second before
// the first frame.

#include "engine/core/engine.h"

class Frame : public engine::Component {
  public:
    static constexpr int kFramesPerSecond = 60;
    void start() override;
};

// An empty component: it does nothing (scenes carry it; it keeps nothing
// across scene loads).
class DontDestroyOnloadC : public engine::Component {};
