#pragma once
// What gives a projectile of the on-foot layer its motion, its life and its
// reaction to walls and targets. Each sits on a projectile template beside
// the kit's ProjectileStatusC, which holds the damage, the shooter and the
// hit effect and applies the damage to what the projectile strikes.
//
// - BulletShotC: flies straight at a constant speed; gone on the first enemy.
// - BulletSetParentC: rides with its shooter (a slash, an aura); stopped by
//   walls unless it penetrates.
// - BulletChildGetDamageC: a secondary projectile takes its damage and
//   shooter's tag from a master projectile.
// - Bullet: a plain projectile that clears objects named "Cube".
// - DamageAreaC: a trigger volume that hurts the player on every entry.

#include <string>

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace engine {
class Collider;
}

class BulletShotC : public engine::Component {
  public:
    float Speed = 20.0f;                              // metres per second
    engine::Vec3 relativeDirection{0.0f, 0.0f, 1.0f}; // in the projectile's own axes
    float duration = 1.0f;                            // seconds until it removes itself
    engine::ObjectTemplate hitEffect;                 // taken from the status at start
    std::string shooterTag = "Player";                // not read: the status's tag counts

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class BulletSetParentC : public engine::Component {
  public:
    float duration = 1.0f;
    bool penetrate = false; // passes through walls
    bool setRotation = false;
    engine::Vec3 rotationSetTo{0.0f}; // Euler degrees, world space
    engine::ObjectTemplate hitEffect; // taken from the status at start

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class BulletChildGetDamageC : public engine::Component {
  public:
    engine::Ref<engine::GameObject> master; // the master projectile

    void start() override;
};

class Bullet : public engine::Component {
  public:
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class DamageAreaC : public engine::Component {
  public:
    int damage = 50; // per entry

    void onTriggerEnter(engine::Collider& other) override;
};
