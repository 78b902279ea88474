#pragma once
// Enemies on a race track: the level's plan puts boars and wasps on the
// course ahead of the racers, the targeted attack on the player's mount (with
// its attack camera and the attacks-left counter by the pause button), and a
// character status on the mount, so that bites can end the race.

#include <vector>

#include "engine/core/engine.h"
#include "game/content/creatures.h"

class QuestManager;

namespace scenes {

struct EnemyPlan {
    int boars = 0;          // the timed spawner's limit of boars
    int wasps = 0;          // the timed spawner's limit of wasps ("insect")
    float every = 12.0f;    // seconds between spawns
    int waiting = 0;        // boars placed beside the course, woken one by one
    float wakeEvery = 8.0f; // seconds between wake-ups
    bool any() const { return boars > 0 || wasps > 0 || waiting > 0; }
};

// The creatures a plan's enemies are made of, to build before the race.
std::vector<content::Animal> enemyCreatures(const EnemyPlan& plan);

// `spots`: places on the course where enemies may appear, in riding order.
void buildRaceEnemies(QuestManager& q, engine::GameObject& mount,
                      const std::vector<engine::Vec3>& spots, const EnemyPlan& plan);

} // namespace scenes
