// Wandering scenery animals: the stand-turn-walk cycle, the headings, and
// what makes them turn.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/onfoot/global_condition_c.h"
#include "game/opponents/my_patrolling_ai_script.h"

using namespace engine;

namespace {
// At 0.02 s a frame, the 2 s stand is 100 frames and the 3 s walk is 150.
constexpr double kFrame = 1.0 / 50.0;

// Heading in degrees from 0 up to 360, with 0 along +z and 90 along +x, which is why x comes first
// in atan2. Negative angles are wrapped: facing -x gives -90, returned as 270.
float yaw(const GameObject& g) {
    const Vec3 f = g.transform().forward();
    float a = std::atan2(f.x, f.z) * 57.29578f;
    return a < 0.0f ? a + 360.0f : a;
}

// Borrowed pointers, good only while the engine that was running when the animal was made still
// exists. Each test therefore declares its engine before its animal.
struct Animal {
    GameObject* root;
    MyPatrollingAIScript* ai;
    ClipPlayer* clips;
};

// An animal on a flat ground, moved by a controller or a body (or neither).
Animal animal(const Vec3& at, bool controller, bool body = false) {
    GameObject& g = createObject("Deer");
    g.transform().setPosition(at);
    // Centred at 0.75, a shape 1.4 tall begins 0.05 above the root, so it does not start out
    // touching the ground by its own size.
    if (controller) g.addComponent<CharacterController>(0.4f, 1.4f).setCenter({0, 0.75f, 0});
    if (body) {
        g.addComponent<BoxCollider>(Vec3(0.8f, 1.4f, 1.6f)).setCenter({0, 0.75f, 0});
        g.addComponent<Rigidbody>().setKinematic(true);
    }
    ClipPlayer& clips = g.addComponent<ClipPlayer>();
    clips.addClip(AnimationClip::create("Idle", 1.0f, WrapMode::Loop));
    clips.addClip(AnimationClip::create("Walk", 0.8f, WrapMode::Loop));
    auto& ai = g.addComponent<MyPatrollingAIScript>();
    // These names must match the clips added above, since the tests ask the clip player for "Walk"
    // and "Idle" by name.
    ai.movingAnimation = "Walk";
    ai.idleAnimation = "Idle";
    return {&g, &ai, &clips};
}

// The name matters: touching something called "Terrain" on the default layer does not make an
// animal turn, so walking over this plane leaves its heading alone.
GameObject& flatGround() {
    GameObject& g = createObject("Terrain");
    g.addComponent<PlaneCollider>(Vec2(400.0f));
    return g;
}
} // namespace

// freezeAll is static and outlives each engine. It is cleared on both sides of a test because the
// freezing test leaves it set, which would hold the animals of later tests still.
struct WanderingAnimal : ::testing::Test {
    void SetUp() override { GlobalConditionC::freezeAll = false; }
    void TearDown() override { GlobalConditionC::freezeAll = false; }
};

// The checks fall at about 1.92, 2.12, 5.32 and 7.32 s, each shortly before or after a change
// expected at 2, 5 and 7 s. The same timeline is run once with a controller and once with a
// kinematic body.
TEST_F(WanderingAnimal, StandsTwoSecondsWalksThreeAtFourMetresASecondAndRepeats) {
    for (bool controller : {true, false}) {
        SCOPED_TRACE(controller ? "character controller" : "rigid body");
        Engine engine;
        Random::effects().seed(3);
        flatGround();
        Animal a = animal({0, 0.1f, 0}, controller, !controller);
        engine.runFrame(kFrame);
        const Vec3 start = a.root->transform().position();
        engine.runFor(1.9, kFrame);
        EXPECT_EQ(a.ai->state, 0) << "still standing at 1.9 s";
        EXPECT_LT(distance(a.root->transform().position(), start), 1e-3f);
        engine.runFor(0.2, kFrame);
        EXPECT_EQ(a.ai->state, 1) << "walking from 2 s on";
        EXPECT_TRUE(a.clips->isPlaying("Walk"));
        const Vec3 setOff = a.root->transform().position();
        engine.runFor(3.2, kFrame);
        EXPECT_EQ(a.ai->state, 0) << "standing again after a 3 s walk";
        // Height is dropped so that settling on the ground does not count as walking. setOff is
        // read about 0.12 s into the walk, so nearly 0.5 m of the 12 m is already behind the
        // animal, which the tolerance has to cover.
        Vec3 walked = a.root->transform().position() - setOff;
        walked.y = 0.0f;
        EXPECT_NEAR(glm::length(walked), 12.0f, 0.5f) << "3 s at 4 m/s";
        engine.runFor(2.0, kFrame);
        EXPECT_EQ(a.ai->state, 1) << "and off again";
    }
}

TEST_F(WanderingAnimal, EveryHeadingLiesBetween45And134Degrees) {
    Engine engine;
    Random::effects().seed(11);
    Animal a = animal({0, 0, 0}, false);
    // With both durations at zero the animal changes state without waiting, so 2000 frames give
    // many headings for the 90 whole degrees from 45 to 134.
    a.ai->idleDuration = 0.0f;
    a.ai->moveDuration = 0.0f;
    // Lets the animal take a first heading before the range is checked, since it may start out
    // facing 0.
    engine.runFrame(kFrame);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        engine.runFrame(kFrame);
        const float h = yaw(*a.root);
        ASSERT_GE(h, 45.0f - 1e-3f);
        ASSERT_LE(h, 134.0f + 1e-3f);
        // Rounded, not truncated: a heading of 45 that comes back from the trigonometry as
        // 44.99999 would otherwise be filed under 44.
        seen.insert(static_cast<int>(std::lround(h)));
    }
    EXPECT_TRUE(seen.count(45) && seen.count(134)) << "both ends are drawn";
    EXPECT_FALSE(seen.count(135));
}

TEST_F(WanderingAnimal, TurnsOnBumpingIntoAnythingButTheGroundOnTheDefaultLayer) {
    struct Case {
        const char* name;
        int layer;
        bool turns;
    };
    // Ground is recognised by name and layer together. "JungleTerrain" shows that the name need
    // not match exactly, and "Terrain" on layer 4 shows that the name alone is not enough.
    const Case cases[] = {{"Terrain", 0, false},
                          {"JungleTerrain", 0, false},
                          {"Terrain", 4, true},
                          {"Rock", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on layer " + std::to_string(c.layer));
        Engine engine;
        Random::effects().seed(5);
        // No floor: the walk is level and touches nothing but the wall.
        Animal a = animal({0, 0.1f, 0}, true);
        a.ai->idleDuration = 100.0f; // it only turns when it bumps into something
        a.ai->moveDuration = 100.0f;
        a.ai->state = 1;
        // Heading 0 lies outside the 45 to 134 range of a turn, so any turn shows in the yaw.
        a.root->transform().setEulerAngles({0, 0, 0}); // walking north, to the wall
        GameObject& wall = createObject(c.name);
        wall.setLayer(c.layer);
        wall.transform().setPosition({0, 1, 3});
        wall.addComponent<BoxCollider>(Vec3(6, 2, 0.5f));
        // The wall's near face is at z 2.75 and the controller's radius is 0.4, so at 4 m/s they
        // meet after about 0.6 s, inside this second.
        engine.runFor(1.0, kFrame);
        if (c.turns) {
            EXPECT_GE(yaw(*a.root), 45.0f - 1e-3f);
            EXPECT_LE(yaw(*a.root), 134.0f + 1e-3f);
        } else {
            EXPECT_NEAR(yaw(*a.root), 0.0f, 1e-3f);
        }
    }
}

// The animal's own freeze and the global one are tried separately. The first must also end a walk
// already under way, as state starts at 1. The second is held for 5 s, well past the 2 s after
// which a free animal would set off.
TEST_F(WanderingAnimal, StandsStillWhileFrozen) {
    Engine engine;
    flatGround();
    Animal a = animal({0, 0.1f, 0}, true);
    a.ai->state = 1;
    a.ai->freeze = true;
    engine.runFor(1.0, kFrame);
    EXPECT_EQ(a.ai->state, 0);
    EXPECT_TRUE(a.clips->isPlaying("Idle"));
    a.ai->freeze = false;
    GlobalConditionC::freezeAll = true;
    const Vec3 at = a.root->transform().position();
    engine.runFor(5.0, kFrame);
    EXPECT_EQ(a.ai->state, 0);
    EXPECT_LT(distance(a.root->transform().position(), at), 1e-3f);
}
