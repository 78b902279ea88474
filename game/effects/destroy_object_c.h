#pragma once
// Removes its object after a while. Without a parting effect it goes
// `duration` seconds after its first frame; with one it waits 3 s, spawns the
// effect where it stands, waits 3 s more, switches its box collider off and
// goes 3 s after that.

#include "engine/core/engine.h"

class DestroyObjectC : public engine::Component {
  public:
    float duration = 0.0f;                // lifetime without a parting effect, seconds
    engine::ObjectTemplate DestroyEffect; // optional parting effect

    void start() override;

  private:
    engine::Sequence partWithEffect();
};
