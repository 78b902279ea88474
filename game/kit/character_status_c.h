#pragma once
// A character's numbers and fate: health, mana, experience and level, the
// spawn point it returns to, and the few state flags the movers read. Every
// character of the on-foot layer carries one (the walking player, its pet,
// the enemies), beside its attack component.
//
// Damage: onDamage(amount, element) scales `amount` by the character's
// percentage for that element, takes off the defence (a hit that deals
// anything deals at least 1 point), and flinches the character. Nothing is
// taken while it is immortal, dodging or already dead. At 0 health or below
// it dies.
//
// Death, in this order: the death message goes to the own object (no
// receiver needed); the game's own death rules run (a lost race, a score);
// then a character that respawns (the walking player outside a race) is put
// back at its spawn point with full health and mana, and any other spawns
// its death body (or logs that it has none) and is removed at the end of the
// frame.
//
// Experience: gainEXP adds points; each time they reach `maxExp` the level
// goes up, the surplus carries over, the next level needs a quarter more, and
// health and mana grow and refill.

#include <array>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "game/kit/hidden_stat.h"

class CharacterStatusC : public engine::Component {
  public:
    // Element indices of onDamage: 0 is plain physical damage.
    static constexpr int kElements = 6;

    // ---- configuration ----
    int maxHealth = 100;
    float maxMana = 100.0f;
    int maxExp = 100; // experience needed for the next level
    int level = 1;
    int atk = 10; // melee damage dealt by the attack component
    int def = 0;  // taken off every hit
    int matk = 0;
    int mdef = 0;
    // Percent of each element's damage that lands (100: all of it, 0: immune).
    std::array<int, kElements> elementEffective{100, 100, 100, 100, 100, 100};
    // Name of the scene object this character respawns at, and where a
    // teleporter's destination is written.
    std::string spawnPointName = "PlayerSpawn1";
    // The model carrying the clip player or animator; the own object when unset.
    engine::Ref<engine::GameObject> mainModel;
    HiddenStat hiddenStatus;
    // Sent to the own object by name when the character dies; empty sends nothing.
    std::string deathMessage;
    // Spawned where the character died; none logs a line.
    engine::ObjectTemplate deathBody;
    // Respawn at the spawn point instead of being removed (the walking player
    // outside a race).
    bool respawnOnDeath = false;
    bool immortal = false;

    // ---- state ----
    int health = 100;
    float mana = 100.0f;
    int exp = 0;
    bool freeze = false; // the character stands still (movers read it)
    bool dodge = false;  // a dodge roll is running: hits miss
    bool dead = false;   // between death and removal

    // The game's own consequences of a death (the race lost, an enemy's
    // score), run after the death message and before the body. Set once by
    // the game; empty means none.
    static inline std::function<void(CharacterStatusC&)> deathRules;

    void awake() override;

    void onDamage(int amount, int element);
    void death();
    void gainEXP(int amount);
    // Back to the spawn point (the object named spawnPointName, else where
    // the character first stood) with full health and mana.
    void respawn();

  private:
    engine::Vec3 startPosition_{0.0f};
    engine::Quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
