/*
 * Swaps the caster's pet in one pass, with the pet reference on its attack component as the record
 * of the current one. Without a caster, an attack component or a template, nobody is summoned and
 * the old pet lives on.
 */
#include "game/onfoot/spawn_pet_c.h"

#include "game/kit/ally_ai_c.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/projectile_status_c.h"

using namespace engine;

void SpawnPetC::start() {
    auto* projectile = getComponent<ProjectileStatusC>();
    GameObject* caster = projectile ? projectile->shooter.get() : nullptr;
    auto* attack = caster ? caster->getComponent<CharacterAttackC>() : nullptr;
    if (caster && attack && petTemplate) {
        // Has to precede the assignment below, which overwrites the only reference used to find
        // the old pet.
        if (GameObject* old = attack->pet.get())
            if (auto* status = old->getComponent<CharacterStatusC>()) status->death();
        GameObject& pet =
            instantiate(petTemplate, transform().position() + Vec3(0.0f, additionY, 0.0f),
                        caster->transform().rotation());
        if (auto* ally = pet.getComponent<AllyAIC>()) ally->master = Ref<GameObject>(*caster);
        attack->pet = Ref<GameObject>(pet);
    }
    destroy(gameObject());
}
