#include "game/scenes/wildlife.h"

#include <cmath>

#include "engine/core/random.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/content/models.h"
#include "game/kit/mount_gait.h"
#include "game/opponents/my_patrolling_ai_script.h"
#include "game/scenes/track_scene.h"

using namespace engine;
using content::part;

namespace {

struct Species {
    const char* name;
    Color coat, belly, dark; // body, underside and face, mane, legs' ends
    float scale;             // of the whole animal, 1 = a deer's size
    float legLength;         // metres at scale 1
    bool stripes, horns, antlers, tusks;
};

const Species& species(const std::string& name) {
    static const Species table[] = {
        {.name = "zebra",
         .coat = {0.93f, 0.92f, 0.88f, 1},
         .belly = {0.93f, 0.92f, 0.88f, 1},
         .dark = {0.08f, 0.08f, 0.08f, 1},
         .scale = 1.25f,
         .legLength = 0.8f,
         .stripes = true,
         .horns = false,
         .antlers = false,
         .tusks = false},
        {.name = "antelope",
         .coat = {0.78f, 0.52f, 0.28f, 1},
         .belly = {0.95f, 0.90f, 0.82f, 1},
         .dark = {0.20f, 0.14f, 0.10f, 1},
         .scale = 0.9f,
         .legLength = 0.85f,
         .stripes = false,
         .horns = true,
         .antlers = false,
         .tusks = false},
        {.name = "deer",
         .coat = {0.52f, 0.33f, 0.19f, 1},
         .belly = {0.88f, 0.80f, 0.68f, 1},
         .dark = {0.18f, 0.12f, 0.08f, 1},
         .scale = 1.0f,
         .legLength = 0.85f,
         .stripes = false,
         .horns = false,
         .antlers = true,
         .tusks = false},
        {.name = "boar",
         .coat = {0.28f, 0.22f, 0.18f, 1},
         .belly = {0.36f, 0.30f, 0.25f, 1},
         .dark = {0.12f, 0.10f, 0.08f, 1},
         .scale = 0.75f,
         .legLength = 0.45f,
         .stripes = false,
         .horns = false,
         .antlers = false,
         .tusks = true},
    };
    for (const Species& s : table)
        if (name == s.name) return s;
    return table[2];
}

// The animal's model, facing +z with its feet at the origin; legs "Leg0".."Leg3"
// for the gait to swing.
GameObject& animalModel(GameObject& root, const Species& s) {
    GameObject& model = createObject("Model", &root.transform());
    model.transform().setLocalScale(Vec3(s.scale));
    const auto coat = content::material(std::string(s.name) + "Coat", s.coat);
    const auto belly = content::material(std::string(s.name) + "Belly", s.belly);
    const auto dark = content::material(std::string(s.name) + "Dark", s.dark);
    const float leg = s.legLength, body = leg + 0.3f;
    part(model, "Body", "capsule", coat, {0, body, 0}, {0.5f, 0.55f, 0.5f}, {90, 0, 0});
    part(model, "Belly", "capsule", belly, {0, body - 0.12f, 0}, {0.42f, 0.5f, 0.4f}, {90, 0, 0});
    const bool low = s.tusks;
    part(model, "Neck", "capsule", coat, {0, body + (low ? 0.05f : 0.3f), 0.55f},
         {0.2f, low ? 0.2f : 0.35f, 0.2f}, {low ? -70.0f : -30.0f, 0, 0});
    const Vec3 head(0, body + (low ? 0.0f : 0.62f), low ? 0.85f : 0.75f);
    part(model, "Head", "box", coat, head, {0.2f, 0.22f, 0.42f}, {20, 0, 0});
    part(model, "Muzzle", "box", dark, head + Vec3(0, -0.05f, 0.22f), {0.14f, 0.12f, 0.1f});
    part(model, "Tail", "capsule", s.stripes ? dark : coat, {0, body + 0.05f, -0.6f},
         {0.07f, 0.2f, 0.07f}, {-25, 0, 0});
    if (s.stripes) {
        part(model, "Mane", "box", dark, {0, body + 0.5f, 0.5f}, {0.05f, 0.3f, 0.35f}, {-30, 0, 0});
        for (int i = 0; i < 5; ++i)
            part(model, "Stripe", "box", dark, {0, body, -0.4f + 0.2f * static_cast<float>(i)},
                 {0.52f, 0.5f, 0.05f}, {0, 0, 0});
    }
    if (s.horns)
        for (float side : {-1.0f, 1.0f})
            part(model, "Horn", "capsule", dark, head + Vec3(side * 0.07f, 0.3f, -0.12f),
                 {0.04f, 0.2f, 0.04f}, {-25, 0, side * 8.0f});
    if (s.antlers)
        for (float side : {-1.0f, 1.0f}) {
            part(model, "Antler", "capsule", belly, head + Vec3(side * 0.1f, 0.3f, -0.1f),
                 {0.04f, 0.2f, 0.04f}, {-10, 0, side * 25.0f});
            part(model, "Tine", "capsule", belly, head + Vec3(side * 0.2f, 0.42f, -0.02f),
                 {0.03f, 0.1f, 0.03f}, {30, 0, side * 10.0f});
        }
    if (s.tusks)
        for (float side : {-1.0f, 1.0f})
            part(model, "Tusk", "capsule", belly, head + Vec3(side * 0.09f, -0.06f, 0.2f),
                 {0.03f, 0.07f, 0.03f}, {-60, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0) ? -0.15f : 0.15f;
        const float z = (i < 2) ? 0.38f : -0.38f;
        GameObject& l = part(model, "Leg" + std::to_string(i), "capsule", coat, {x, leg * 0.5f, z},
                             {0.1f, leg * 0.5f, 0.1f});
        part(l, "Hoof", "box", dark, {0, -0.95f, 0.05f}, {1.2f, 0.12f, 1.4f});
    }
    return model;
}

std::shared_ptr<const AnimationClip> clip(const char* name, float length) {
    return AnimationClip::create(name, length, WrapMode::Loop);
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

void buildHerds(TrackWorld& world) {
    const TrackDef& def = world.def;
    // The herds' own stream: where they stand changes nothing in a race.
    RandomStream scatter(7919u);
    auto uniform = [&](float lo, float hi) { return scatter.range(lo, hi); };
    Collider* ground = world.ground;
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
            GameObject& model = animalModel(animal, s);
            ClipPlayer& clips = model.addComponent<ClipPlayer>();
            clips.addClip(clip("Idle", 2.0f));
            clips.addClip(clip("Walk", 0.9f));
            auto& gait = animal.addComponent<MountGait>();
            gait.model = Ref<GameObject>(model);
            gait.strideLength = 1.4f * size;
            auto& ai = animal.addComponent<MyPatrollingAIScript>();
            ai.speed = herd.speed;
            ai.mainModel = Ref<GameObject>(model);
            ai.idleAnimation = "Idle";
            ai.movingAnimation = "Walk";
            // Not all in step: each animal starts part of the way into its rest.
            ai.wait = uniform(0.0f, ai.idleDuration);
            keeper.animals.emplace_back(animal);
        }
    }
}
