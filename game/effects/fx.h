#pragma once
// Small effect components on a common base that caches its object's
// transform when the object is created, and a holder of effect templates.

#include <vector>

#include "engine/core/engine.h"

// The base of the effect components: they move the transform cached here.
class FxBase : public engine::Component {
  public:
    void awake() override;

  protected:
    engine::Transform* cachedTransform() const { return cached_; }

  private:
    engine::Transform* cached_ = nullptr;
};

// When its fly-out animation ends: plays the default clip of the clip player
// on `animatedObject` and removes its own object 2 s later.
class FxFlyOutEnd : public FxBase {
  public:
    engine::Ref<engine::GameObject> animatedObject;

    void FlyOutEnded();
};

// Moves along its own axes, metres per second.
class FxMoveBy : public FxBase {
  public:
    engine::Vec3 moveby{0.0f};

    void update() override;
};

// Turns about its own axes, degrees per second.
class FxRotate : public FxBase {
  public:
    engine::Vec3 rotation{0.0f};

    void update() override;
};

// The scene's effect templates in one place; it does nothing itself.
class FXBlock : public engine::Component {
  public:
    std::vector<engine::ObjectTemplate> effects;
};
