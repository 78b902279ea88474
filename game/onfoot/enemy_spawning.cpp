/*
 * Separate components that bring enemies into play over time: one places them around the player,
 * one fills set points on a repeating timer, one creates a single enemy at a random tagged point
 * and then removes itself, and one switches on objects already in the scene. They share no state,
 * and each sets its own sequence or timer going in start().
 */
#include "game/onfoot/enemy_spawning.h"

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/race/quest_manager.h"

using namespace engine;

namespace {
constexpr float kSpawnHeight = 20.0f;    // metres above the player the ground is sought from
constexpr float kGroundSearch = 1000.0f; // metres down
constexpr float kMinOffset = 50.0f;      // metres off the player along each axis, at least
} // namespace

// ---- EnemySpawnerScript -------------------------------------------------------------

void EnemySpawnerScript::start() {
    if (!Player)
        if (GameObject* p = findWithTag("Player")) Player = Ref<GameObject>(p);
    QM = Ref<QuestManager>(findObjectOfType<QuestManager>());
    startSequence(spawnEnemy());
}

// When the ray hits nothing the start position comes back unchanged, so the enemy then appears
// kSpawnHeight above the player's level.
Vec3 EnemySpawnerScript::DetectGround(const Vec3& position) {
    const RaycastHit hit = Physics::raycast(position, {0.0f, -1.0f, 0.0f}, kGroundSearch);
    return hit ? hit.point : position;
}

Sequence EnemySpawnerScript::spawnEnemy() {
    if (enemyToSpawn.empty()) co_return;
    // Makes at most five enemies, all from the first entry; the player and the list are checked
    // again on each pass, and losing either ends the sequence.
    for (int n = 0; n < 5; ++n) {
        const EnemyData& e = enemyToSpawn[0];
        GameObject* player = Player.get();
        if (!player || e.Enemies.empty()) co_return;
        // Both offsets positive: every enemy lands on the player's +x, +z side.
        const float rx = Random::range(kMinOffset, e.Radius);
        const float rz = Random::range(kMinOffset, e.Radius);
        const Vec3 at = DetectGround(player->transform().position() + Vec3(rx, kSpawnHeight, rz));
        const int r = Random::range(0, static_cast<int>(e.Enemies.size()));
        // The place is chosen before the wait: it follows where the player was.
        const ObjectTemplate kind = e.Enemies[static_cast<std::size_t>(r)];
        // The wait comes before every enemy, the first included: with a delay of 2 the fifth
        // appears after about 10 seconds.
        co_await wait(e.delay);
        if (kind) instantiate(kind, at, kind.rotation);
    }
}

// ---- spawnEnemy -------------------------------------------------------------------

void spawnEnemy::start() {
    questManager = Ref<QuestManager>(findObjectOfType<QuestManager>());
    stopEnemy = false;
    invokeRepeating("Spawn", spawnTime, spawnTime, [this] { Spawn(); });
}

void spawnEnemy::Spawn() {
    // Both draws happen even when spawning has stopped, as they always have.
    const int a = Random::range(0, static_cast<int>(spawnPoints.size()));
    const int b = Random::range(0, static_cast<int>(enemy.size()));
    if (stopEnemy) return;
    // Must come before the indices are used, since a draw over an empty list gives no valid one.
    if (spawnPoints.empty() || enemy.empty()) return;
    GameObject* point = spawnPoints[static_cast<std::size_t>(a)].get();
    const ObjectTemplate& kind = enemy[static_cast<std::size_t>(b)];
    if (!point || !kind) return;
    GameObject& made = instantiate(kind, point->transform().position(),
                                   point->transform().rotation(), &transform());
    // Reached only once an enemy is made, so a tick with a missing point or template does not
    // count towards the limit.
    count += 1;
    if (const QuestManager* qm = questManager.get())
        if ((qm->currentQuest == 20 || qm->currentQuest == 21) && made.compareTag("insect"))
            if (auto* capsule = made.getComponentInChildren<CapsuleCollider>(true))
                capsule->setEnabled(true);
    if (count == SpawnLimit) stopEnemy = true;
}

// ---- RespawnMonsterC ----------------------------------------------------------------

void RespawnMonsterC::start() {
    startSequence(respawn());
}

Sequence RespawnMonsterC::respawn() {
    const std::vector<GameObject*> points = findGameObjectsWithTag(pointName);
    if (points.empty()) {
        // With no point to use, the object still goes: for a delay of 3 that is after 4 seconds,
        // against 4.5 on the normal path.
        destroy(gameObject(), delay + 1.0f);
        co_return;
    }
    // Held as a Ref because the point may be destroyed during the wait; it is looked up again
    // afterwards.
    Ref<GameObject> point(
        points[static_cast<std::size_t>(Random::range(0, static_cast<int>(points.size())))]);
    co_await wait(1.5f); // fixed, whatever `delay` is
    if (GameObject* p = point.get(); p && enemy) {
        // Shifts towards +x and +z only, by up to randomPoint on each axis.
        const Vec3 offset{Random::range(0.0f, randomPoint), 0.0f, Random::range(0.0f, randomPoint)};
        GameObject& made =
            instantiate(enemy, p->transform().position() + offset, p->transform().rotation());
        made.setName(enemy.name); // without the copy suffix
    }
    destroy(gameObject(), delay);
}

// ---- ActiveEnemyAfterTime -----------------------------------------------------------

void ActiveEnemyAfterTime::start() {
    invokeRepeating("Spawn", Activetime, Activetime, [this] { Spawn(); });
}

void ActiveEnemyAfterTime::Spawn() {
    // The timer goes on repeating after the last entry; these later ticks do nothing.
    if (i >= static_cast<int>(Enemy.size())) return;
    if (GameObject* e = Enemy[static_cast<std::size_t>(i)].get(); e && !e->activeSelf())
        e->setActive(true);
    // Advances even when the entry was gone or already active, so such an entry still uses up one
    // tick.
    i += 1;
}
