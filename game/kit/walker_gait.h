#pragma once
// Swings the limbs of a walking model with its speed: the children named
// "LegL", "LegR", "ArmL" and "ArmR" of `model` (pivots at the hips and
// shoulders) swing about their x axis, legs against arms, faster and wider
// as the object moves faster. While the model's animator plays a state named
// in `seatedStates` (a rider in the saddle) the legs hold a seated pose; while
// it plays one in `swingStates` the right arm swings down from overhead.

#include <string>
#include <vector>

#include "engine/core/engine.h"

class WalkerGait : public engine::Component {
  public:
    engine::Ref<engine::GameObject> model;
    float strideLength = 1.4f; // metres per full leg cycle
    float maxSwing = 38.0f;    // degrees at a run
    float runSpeed = 8.0f;     // m/s that gives the full swing
    std::vector<std::string> seatedStates{"GetOn", "Riding"};
    std::vector<std::string> swingStates{"attack"};

    void lateUpdate() override;

  private:
    engine::Transform* limb(const char* name);
    engine::Vec3 last_{0.0f};
    bool hasLast_ = false;
    float phase_ = 0.0f;
    float swing_ = 0.0f;
};
