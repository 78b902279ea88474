/*
 * Turns hits into lost health, flinches and death, and experience into levels. onDamage() leads to
 * death(), which either ends in respawn() or removes the object. The dead flag ties them together:
 * it shuts out further hits and repeated deaths until respawn() clears it.
 */
#include "game/kit/character_status_c.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/kit/character_attack_c.h"

using namespace engine;

void CharacterStatusC::awake() {
    if (!mainModel) mainModel = Ref<GameObject>(gameObject());
    health = maxHealth;
    mana = maxMana;
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

void CharacterStatusC::onDamage(int amount, int element) {
    if (immortal || dodge || dead || amount <= 0) return;
    const int e = std::clamp(element, 0, kElements - 1);
    // The percentage comes before the defence, in whole numbers: 15 at 50 percent with def 3 gives
    // 7 - 3 = 4. With def 20 the result is raised to 1, but an element at 0 percent is not raised
    // and does nothing.
    int taken = amount * elementEffective[static_cast<std::size_t>(e)] / 100 - def;
    if (elementEffective[static_cast<std::size_t>(e)] > 0) taken = std::max(taken, 1);
    if (taken <= 0) return;
    health -= taken;
    if (auto* attack = getComponent<CharacterAttackC>()) attack->flinchFor(0.3f);
    if (health <= 0) death();
}

void CharacterStatusC::death() {
    if (dead) return;
    dead = true;
    // The message or the rules may destroy this component, so self is checked before members are
    // used again.
    Ref<CharacterStatusC> self(this);
    if (!deathMessage.empty()) gameObject().sendMessage(deathMessage);
    if (self && deathRules) deathRules(*this);
    if (!self) return;
    if (respawnOnDeath) {
        respawn();
        return;
    }
    if (deathBody)
        instantiate(deathBody, transform().position(), transform().rotation());
    else
        Log::line("This Object didn't assign the Death Body");
    destroy(gameObject());
}

void CharacterStatusC::respawn() {
    GameObject* point = spawnPointName.empty() ? nullptr : findObject(spawnPointName);
    Transform& root = transform().root();
    if (point) {
        root.setPosition(point->transform().position());
        root.setRotation(point->transform().rotation());
    } else {
        root.setPosition(startPosition_);
        root.setRotation(startRotation_);
    }
    health = maxHealth;
    mana = maxMana;
    dead = false;
}

void CharacterStatusC::gainEXP(int amount) {
    if (amount <= 0) return;
    exp += amount;
    // Gaining 230 from level 1 with maxExp 100 leaves 130, then 5 after the 125 step: level 3,
    // next at 156. A maxExp of 0 would never use up exp, hence the first test.
    while (maxExp > 0 && exp >= maxExp) {
        exp -= maxExp;
        level += 1;
        maxExp = static_cast<int>(std::lround(static_cast<double>(maxExp) * 1.25));
        maxHealth += 10;
        maxMana += 5.0f;
        health = maxHealth;
        mana = maxMana;
        Log::line("Level up: ", level);
    }
}
