#pragma once
// The walking rider's two skills beside the melee swing of CharacterAttackC:
// a shot that flies straight ahead (G, or a click of the gamepad's right
// stick), and a slash that rides with every swing. Each is an object
// template with the projectile components; this component aims them and
// tells them who shot them.

#include "engine/core/engine.h"

class AttackSkillsC : public engine::Component {
  public:
    engine::ObjectTemplate shot;  // BulletShotC and ProjectileStatusC
    engine::ObjectTemplate slash; // BulletSetParentC and ProjectileStatusC
    float shotHeight = 1.2f;      // metres above the feet
    float cooldown = 0.5f;        // seconds between shots
    int shotDamageFactor = 2;     // a shot deals this many times the status's atk

    void update() override;
    // The on-screen shoot button.
    void requestShot() { shotRequested_ = true; }
    bool shoot();

  private:
    bool wasCasting_ = false;
    bool shotRequested_ = false;
    float clock_ = 0.0f;
};
