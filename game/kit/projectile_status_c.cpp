/*
 * Applies damage when the trigger touches a living character, found on the struck object or its
 * parents, sparing the shooter and its tag.
 */
#include "game/kit/projectile_status_c.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/kit/character_status_c.h"

using namespace engine;

void ProjectileStatusC::onTriggerEnter(Collider& other) {
    auto* target = other.gameObject().getComponentInParent<CharacterStatusC>();
    if (!target || target->dead || totalDamage <= 0) return;
    GameObject& victim = target->gameObject();
    if (victim.compareTag(shooterTag) || &victim == shooter.get()) return; // no friendly fire
    // A character with several colliders can enter more than once.
    if (std::find(struck_.begin(), struck_.end(), &victim) != struck_.end()) return;
    struck_.push_back(&victim);
    target->onDamage(totalDamage, 0);
}
