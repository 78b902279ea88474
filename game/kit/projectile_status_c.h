#pragma once
// What a projectile (or any object a skill spawns) carries about its origin:
// the damage it deals, the tag and object of who shot it, and the effect
// shown where it strikes. A summoning skill uses it to say who summoned.

#include <string>

#include "engine/core/engine.h"

class ProjectileStatusC : public engine::Component {
  public:
    int totalDamage = 0;
    std::string shooterTag = "Player";
    engine::Ref<engine::GameObject> shooter;
    engine::ObjectTemplate hitEffect;
};
