#pragma once
// Makes a mount model look alive: the legs swing with the speed of the
// racer, the body rocks, and it stretches out while it is in the air.

#include "engine/core/engine.h"

class MountGait : public engine::Component {
  public:
    engine::Ref<engine::GameObject> model; // the model whose "Leg0".."Leg3" swing
    float strideLength = 2.6f;             // metres per full leg cycle
    void lateUpdate() override;

  private:
    engine::Vec3 last_{0.0f};
    bool hasLast_ = false;
    float phase_ = 0.0f;
};
