#include "game/scenes/wildlife.h"

#include <cmath>

#include "engine/core/random.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/content/creatures.h"
#include "game/kit/mount_gait.h"
#include "game/opponents/my_patrolling_ai_script.h"
#include "game/scenes/track_scene.h"

using namespace engine;

namespace {

struct Species {
    const char* name;
    content::Animal animal;
    Color coat;
    float scale;     // of the body the herd's physics sees, 1 = a deer's
    float legLength; // metres at scale 1, where that body hangs
};

const Species& species(const std::string& name) {
    using content::Animal;
    static const Species table[] = {
        {"zebra", Animal::Zebra, {1.0f, 1.0f, 1.0f, 1}, 1.25f, 0.8f},
        {"antelope", Animal::Antelope, {0.78f, 0.52f, 0.28f, 1}, 0.9f, 0.85f},
        {"deer", Animal::Deer, {0.52f, 0.33f, 0.19f, 1}, 1.0f, 0.85f},
        {"boar", Animal::Boar, {0.3f, 0.24f, 0.2f, 1}, 0.75f, 0.45f},
    };
    for (const Species& s : table)
        if (name == s.name) return s;
    return table[2];
}

} // namespace

void Pasture::lateUpdate() {
    if (!def) return;
    for (const Ref<GameObject>& a : animals) {
        GameObject* g = a.get();
        if (!g) continue;
        Vec3 p = g->transform().position();
        const Vec3 local = p - centre;
        if (local.x > halfSize.x) p.x -= 2.0f * halfSize.x;
        if (local.x < -halfSize.x) p.x += 2.0f * halfSize.x;
        if (local.z > halfSize.y) p.z -= 2.0f * halfSize.y;
        if (local.z < -halfSize.y) p.z += 2.0f * halfSize.y;
        p.y = def->heightAt(p.x, p.z);
        if (p != g->transform().position()) g->transform().setPosition(p);
    }
}

void buildHerds(TrackWorld& world, const std::vector<content::Animal>& alsoNeeded) {
    const TrackDef& def = world.def;
    // The herds' own stream: where they stand changes nothing in a race.
    RandomStream scatter(7919u);
    auto uniform = [&](float lo, float hi) { return scatter.range(lo, hi); };
    Collider* ground = world.ground;
    std::vector<content::Animal> kinds = alsoNeeded;
    for (const Herd& herd : def.herds)
        kinds.push_back(species(herd.species).animal);
    content::prepareAnimals(kinds, true); // the race's horses are next
    int index = 0;
    for (const Herd& herd : def.herds) {
        const Species& s = species(herd.species);
        GameObject& pasture = createObject("Pasture" + std::to_string(++index));
        Pasture& keeper = pasture.addComponent<Pasture>();
        keeper.def = &def;
        keeper.centre = herd.centre;
        keeper.halfSize = herd.halfSize;
        for (int i = 0; i < herd.count; ++i) {
            const float x = herd.centre.x + uniform(-herd.halfSize.x, herd.halfSize.x) * 0.8f;
            const float z = herd.centre.z + uniform(-herd.halfSize.y, herd.halfSize.y) * 0.8f;
            GameObject& animal = world.standing(std::string(s.name) + std::to_string(i + 1), x, z,
                                                uniform(45.0f, 134.0f), &pasture);
            // A body a hand's width off the ground: it meets what stands in
            // its pasture (rocks, trees, the others), never the ground itself.
            const float size = s.scale;
            auto& body = animal.addComponent<BoxCollider>(Vec3(0.6f, 0.8f, 1.3f) * size);
            body.setCenter({0, (s.legLength + 0.35f) * size, 0});
            // The ground never turns them (it is "Terrain"), so it need not be
            // tested against them every step either.
            if (ground) Physics::ignoreCollision(body, *ground, true);
            animal.addComponent<Rigidbody>().setKinematic(true);
            // The skinned animal stands, walks or trots by the speed it moves at.
            GameObject& model = content::animalModel(animal, s.animal, s.coat);
            auto& gait = animal.addComponent<MountGait>();
            gait.model = Ref<GameObject>(model);
            gait.leaps = false; // the pasture keeps it on its ground, slopes and all
            auto& ai = animal.addComponent<MyPatrollingAIScript>();
            ai.speed = herd.speed;
            ai.mainModel = Ref<GameObject>(model);
            // Not all in step: each animal starts part of the way into its rest.
            ai.wait = uniform(0.0f, ai.idleDuration);
            keeper.animals.emplace_back(animal);
        }
    }
}
