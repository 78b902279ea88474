#include "game/scenes/race_enemies.h"

#include <string>

#include "engine/render/camera.h"
#include "game/content/sounds.h"
#include "game/content/ui_kit.h"
#include "game/kit/character_status_c.h"
#include "game/onfoot/enemy_spawning.h"
#include "game/onfoot/game_controller.h"
#include "game/onfoot/hit_onpoint.h"
#include "game/onfoot/score_pop_up.h"
#include "game/race/quest_manager.h"
#include "game/scenes/enemies.h"

using namespace engine;
using namespace uikit;

namespace scenes {

namespace {

// A spawner of one kind at the given spots.
void timedSpawner(const std::string& name, ObjectTemplate kind, const std::vector<Vec3>& at,
                  float every, int limit) {
    GameObject& root = createObject(name);
    auto& spawner = root.addComponent<spawnEnemy>();
    spawner.enemy = {std::move(kind)};
    spawner.spawnTime = every;
    spawner.SpawnLimit = limit;
    for (std::size_t i = 0; i < at.size(); ++i) {
        GameObject& point = createObject(name + "Point" + std::to_string(i), &root.transform());
        point.transform().setPosition(at[i]);
        spawner.spawnPoints.emplace_back(point);
    }
}

} // namespace

std::vector<content::Animal> enemyCreatures(const EnemyPlan& plan) {
    std::vector<content::Animal> kinds;
    if (plan.boars > 0 || plan.waiting > 0) kinds.push_back(content::Animal::EnemyBoar);
    if (plan.wasps > 0) kinds.push_back(content::Animal::Wasp);
    return kinds;
}

void buildRaceEnemies(QuestManager& q, GameObject& mount, const std::vector<Vec3>& spots,
                      const EnemyPlan& plan) {
    if (!plan.any() || spots.empty()) return;

    // The mount can be hurt: at no health the race is lost.
    auto& status = mount.addComponent<CharacterStatusC>();
    status.maxHealth = status.health = 300; // a bite or two per pass must not end a race

    // The attack: the camera that circles in slow motion, and the counter.
    GameObject& attackCam = createObject("AttackCam");
    attackCam.addComponent<Camera>().setFieldOfView(55.0f);
    attackCam.transform().setParent(&mount.transform(), false);
    attackCam.transform().setLocalPosition({6.0f, 4.0f, -6.0f});
    attackCam.setActive(false);
    // An enemy's death shows what it was worth.
    mount.addComponent<GamePlay>().PopUpsTemplate = scorePopUpTemplate();
    auto& attack = mount.addComponent<HitOnpoint>();
    attack.OtherCam = Ref<GameObject>(attackCam);
    attack.HitParticles = q.BoostHitEffect; // the flash a boost gives, on the enemy
    attack.atkSound = content::sound("knock");
    if (GameObject* buttons = q.GameBtns.get()) {
        Text& left = label(*buttons, "AttackLeftText", "0", {{0.5f, 0.0f}, {0, -34}, {120, 34}}, 24,
                           colours::gold);
        label(left.gameObject(), "AttackCaption", "attacks", {{0.5f, 0.0f}, {0, -14}, {120, 24}},
              18, colours::text);
        attack.AttackLeftText = Ref<Text>(left);
    }

    // Boars come out onto the course ahead; wasps hover over it.
    if (plan.boars > 0) timedSpawner("BoarDens", boarTemplate(), spots, plan.every, plan.boars);
    if (plan.wasps > 0)
        timedSpawner("WaspNests", waspTemplate(), spots, plan.every * 0.75f, plan.wasps);
    if (plan.waiting > 0) {
        GameObject& root = createObject("Waiting");
        auto& waker = root.addComponent<ActiveEnemyAfterTime>();
        waker.Activetime = plan.wakeEvery;
        const ObjectTemplate boar = boarTemplate();
        for (int i = 0; i < plan.waiting; ++i) {
            const Vec3& p = spots[static_cast<std::size_t>(i) % spots.size()];
            GameObject& e = instantiate(boar, p, boar.rotation, &root.transform());
            e.setActive(false);
            waker.Enemy.emplace_back(e);
        }
    }
}

} // namespace scenes
