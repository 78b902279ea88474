// The enemies as the races and the yard's wilds place them: skinned
// creatures (a boar whose gait follows its speed, a wasp whose wings beat),
// and the bodies they leave behind.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/skeletal_animation.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/content/creatures.h"
#include "game/kit/character_status_c.h"
#include "game/kit/mount_gait.h"
#include "game/kit/patrolling_enemy_ai_c.h"
#include "game/scenes/enemies.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {

using test::kFrame;
using EnemyCreatures = test::EngineTest;

SkinnedMeshRenderer* skinOf(GameObject& enemy) {
    Transform* model = enemy.transform().find("Model");
    Transform* body = model ? model->find("Body") : nullptr;
    return body ? body->gameObject().getComponent<SkinnedMeshRenderer>() : nullptr;
}

SkeletalAnimation* animationOf(GameObject& enemy) {
    Transform* model = enemy.transform().find("Model");
    return model ? model->gameObject().getComponent<SkeletalAnimation>() : nullptr;
}

// Where a point fixed on `bone` is now, in the model's space.
Vec3 onBone(const SkeletalAnimation& anim, const char* bone, const Vec3& rest) {
    const int b = anim.skeleton()->find(bone);
    const Mat4 moved = anim.boneMatrices()[std::size_t(b)] *
                       glm::inverse(anim.skeleton()->bindMatrices()[std::size_t(b)]);
    return Vec3(moved * Vec4(rest, 1.0f));
}

} // namespace

TEST_F(EnemyCreatures, EachIsItsSkinnedCreatureWithTheMarkerTagsAndHitVolumesOfAnEnemy) {
    struct Case {
        ObjectTemplate (*kind)();
        content::Animal animal;
        const char* tag;
        const char* hitBy; // the object whose trigger a tap or a shot meets
    };
    const Case cases[] = {{scenes::boarTemplate, content::Animal::EnemyBoar, "Enemy", nullptr},
                          {scenes::waspTemplate, content::Animal::Wasp, "insect", "HitBox"}};
    for (const Case& c : cases) {
        GameObject& e = instantiate(c.kind(), Vec3(0.0f), Quat(1, 0, 0, 0));
        SCOPED_TRACE(e.name());
        EXPECT_EQ(e.tag(), c.tag);
        const SkinnedMeshRenderer* skin = skinOf(e);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->skinnedMesh(), content::animalAsset(c.animal).surface.mesh);
        EXPECT_FALSE(skin->lods().empty());
        ASSERT_NE(animationOf(e), nullptr);
        // Nothing rigid is left to swing: no leg or wing pivots.
        for (const char* old : {"Leg0", "Leg3", "WingL", "WingR"})
            EXPECT_EQ(e.transform().find(old), nullptr) << old;
        EXPECT_NE(e.transform().find("AITarget"), nullptr);
        GameObject& hit = c.hitBy ? e.transform().find(c.hitBy)->gameObject() : e;
        EXPECT_EQ(hit.tag(), "Enemy");
        const auto* capsule = hit.getComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->isTrigger());
    }
}

TEST_F(EnemyCreatures, TheBoarsGaitFollowsTheSpeedItIsMovedAt) {
    GameObject& boar = instantiate(scenes::boarTemplate(), Vec3(0.0f), Quat(1, 0, 0, 0));
    boar.getComponent<PatrollingEnemyAIC>()->setEnabled(false); // the test moves it
    const auto* mind = boar.getComponent<PatrollingEnemyAIC>();
    const auto* gait = boar.getComponent<MountGait>();
    const SkeletalAnimation& anim = *animationOf(boar);
    // Standing, a slow walk, and its wandering and chasing speeds: it trots
    // about and runs at the player.
    const struct {
        float speed; // m/s
        const char* gait;
    } cases[] = {
        {0.0f, "Stand"}, {0.8f, "Walk"}, {mind->walkSpeed, "Canter"}, {mind->chaseSpeed, "Gallop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gait);
        Vec3 lowest{1e9f}, highest{-1e9f};
        for (int f = 0; f < 120; ++f) {
            boar.transform().setPosition(boar.transform().position() +
                                         Vec3(0, 0, c.speed * float(kFrame)));
            engine->runFrame(kFrame);
            if (f < 60) continue; // settling into it
            const Vec3 hoof = onBone(anim, "FL3", {0.1f, 0.0f, 0.3f});
            lowest = glm::min(lowest, hoof);
            highest = glm::max(highest, hoof);
        }
        EXPECT_GT(gait->weight(c.gait), 0.8f);
        // A moving boar swings its forelegs; a standing one keeps them still.
        const float swing = highest.z - lowest.z;
        if (c.speed > 0.0f)
            EXPECT_GT(swing, 0.05f);
        else
            EXPECT_LT(swing, 0.02f);
    }
}

TEST_F(EnemyCreatures, TheWaspsWingsBeatMirroredAndItsBodyFallsStill) {
    GameObject& wasp = instantiate(scenes::waspTemplate(), Vec3(0.0f), Quat(1, 0, 0, 0));
    const SkeletalAnimation& anim = *animationOf(wasp);
    const auto* beat = wasp.getComponent<WingBeat>();
    ASSERT_NE(beat, nullptr);
    const Vec3 tipL{-0.5f, 0.15f, 0.0f}, tipR{0.5f, 0.15f, 0.0f}, sting{0.0f, -0.18f, -0.73f};
    // One second: about beatsPerSecond beats, each wing up and down, the
    // two in step, and the abdomen pumping a little.
    int beats = 0;
    float low = 1e9f, high = -1e9f, pump = 0.0f;
    float last = 0.0f;
    const Vec3 stingAtRest = sting;
    for (int f = 0; f < 240; ++f) {
        engine->runFrame(1.0 / 240.0);
        const float l = onBone(anim, "WingL", tipL).y, r = onBone(anim, "WingR", tipR).y;
        ASSERT_NEAR(l, r, 1e-3f) << "mirrored";
        low = std::min(low, l);
        high = std::max(high, l);
        if (f > 0 && last < 0.15f && l >= 0.15f) ++beats;
        last = l;
        pump = std::max(pump, glm::length(onBone(anim, "Abdomen3", sting) - stingAtRest));
    }
    EXPECT_NEAR(beats, beat->beatsPerSecond, 2.0f);
    EXPECT_GT(high - low, 0.4f) << "the tips sweep well up and down";
    EXPECT_GT(pump, 0.01f);
    EXPECT_LT(pump, 0.12f) << "a slight pump";

    // Killed, it leaves a body that keels over with its wings still.
    wasp.getComponent<CharacterStatusC>()->onDamage(1000, 0);
    engine->runFrames(2, kFrame);
    GameObject* body = findObject("WaspBody(Clone)");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(skinOf(*body), nullptr);
    const SkeletalAnimation& still = *animationOf(*body);
    const Vec3 wingAt = onBone(still, "WingL", tipL);
    const Quat upright = body->transform().rotation();
    engine->runFrames(30, kFrame);
    EXPECT_LT(glm::length(onBone(still, "WingL", tipL) - wingAt), 1e-4f);
    EXPECT_LT(std::abs(glm::dot(upright, body->transform().rotation())), 0.95f) << "keeled over";
}
