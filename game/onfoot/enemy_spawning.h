#pragma once
// Four ways enemies come into a scene. None keeps track of the enemies it
// made: each spawned enemy runs on its own.
//
// - EnemySpawnerScript: five enemies, one after another, at random ground
//   points in a band on the player's +x, +z side.
// - spawnEnemy: one at a random spawn point every few seconds until a limit;
//   on levels 21 and 22 it switches on the capsule collider of "insect"s.
// - RespawnMonsterC: one enemy at a random tagged spawn point, then it goes.
// - ActiveEnemyAfterTime: pre-placed, inactive enemies woken one by one.

#include <string>
#include <vector>

#include "engine/core/engine.h"

class QuestManager;

struct EnemyData {
    std::vector<engine::ObjectTemplate> Enemies;
    float Radius = 0.0f; // upper end of the offset range, metres
    float delay = 2.0f;  // seconds before each spawn
};

class EnemySpawnerScript : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Player; // the object tagged "Player" when unset
    std::vector<EnemyData> enemyToSpawn = std::vector<EnemyData>(1); // only entry 0 is used
    engine::Ref<QuestManager> QM;

    void start() override;
    engine::Sequence spawnEnemy();
    // The ground straight below `position` (within 1000 m), else the position itself.
    static engine::Vec3 DetectGround(const engine::Vec3& position);
};

class spawnEnemy : public engine::Component {
  public:
    std::vector<engine::ObjectTemplate> enemy;
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;
    float spawnTime = 15.0f; // seconds to the first spawn and between spawns
    int SpawnLimit = 0;      // 0 or below: no limit
    // One flag for every spawnEnemy in the program: the first to reach its
    // limit stops them all, and one that starts clears it for all.
    static inline bool stopEnemy = false;
    int count = 0;
    engine::Ref<QuestManager> questManager;

    void start() override;
    void Spawn();
};

class RespawnMonsterC : public engine::Component {
  public:
    engine::ObjectTemplate enemy;
    std::string pointName = "SpawnPoint"; // the tag of the spawn points
    float delay = 1.5f;                   // seconds from the spawn to its own removal
    float randomPoint = 10.0f;            // upper end of the random offset, metres

    void start() override;

  private:
    engine::Sequence respawn();
};

class ActiveEnemyAfterTime : public engine::Component {
  public:
    float Activetime = 5.0f; // seconds between wake-ups
    std::vector<engine::Ref<engine::GameObject>> Enemy;
    int i = 0; // the next entry

    void start() override;
    void Spawn();
};
