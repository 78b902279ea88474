#pragma once
// What a projectile (or any object a skill spawns) carries about its origin:
// the damage it deals, the tag and object of who shot it, and the effect
// shown where it strikes. A summoning skill uses it to say who summoned.
//
// It applies the damage itself: when its trigger touches a character (a
// CharacterStatusC on the struck object or a parent) that is not on the
// shooter's side (another tag than shooterTag), that character takes
// totalDamage as plain damage, once per projectile. What the projectile then
// does (stops, flies on, sticks to its shooter) is the motion component's.

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Collider;
}

class ProjectileStatusC : public engine::Component {
  public:
    int totalDamage = 0;
    std::string shooterTag = "Player";
    engine::Ref<engine::GameObject> shooter;
    engine::ObjectTemplate hitEffect;

    void onTriggerEnter(engine::Collider& other) override;

  private:
    std::vector<const engine::GameObject*> struck_; // each character is hurt once
};
