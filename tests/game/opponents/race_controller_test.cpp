// The scripted checkpoint rider.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/opponents/race_controller.h"

using namespace engine;

namespace {
// A 60 Hz frame, so a check can miss a moment by up to about 0.017 s; the timed checks keep 0.1 s
// clear of the start at 2.5 s.
constexpr double kFrame = 1.0 / 60.0;
// The raw pointers are borrowed from objects that SetUp creates while this fixture's own engine is
// alive. They must not be kept beyond a test.
struct RunnerTest : ::testing::Test {
    Engine engine;
    GameObject* racer = nullptr;
    RaceController* runner = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        racer = &createObject("Racer");
        racer->addComponent<Rigidbody>().setKinematic(true);
        racer->addComponent<BoxCollider>(Vec3(1, 2, 2)).setCenter({0, 1, 0});
        auto g = std::make_shared<AnimatorController>("R");
        g->addBool("run").addBool("Jump").addState("Idle", 1.0f, true).addState("Jump", 0.8f);
        animator = &racer->addComponent<Animator>(g);
        runner = &racer->addComponent<RaceController>();
        runner->Speed = 10.0f;
    }
    // Checkpoints are run in the order they are added, and step counts how many are passed, so
    // call this in running order and before time advances.
    GameObject& point(Vec3 at) {
        GameObject& p = createObject("CheckPoint");
        p.transform().setPosition(at);
        runner->CheckPoint.emplace_back(p);
        return p;
    }
    GameObject& volume(const char* tag, Vec3 at) {
        GameObject& v = createObject(tag);
        v.setTag(tag);
        v.transform().setPosition(at);
        v.addComponent<BoxCollider>(Vec3(6, 4, 2)).setTrigger(true);
        return v;
    }
    void seconds(double s) { engine.runFor(s, kFrame); }
};
} // namespace

// The two waits add up to 2.4 s and then 2.6 s, one on each side of the start. From there the
// second checkpoint's 2.5 m circle begins at z 27.5, about 2.75 s away at 10 m/s, so the 4 s wait
// leaves time to arrive and to show an overshoot.
TEST_F(RunnerTest, StartsAfterTwoAndAHalfSecondsAndPassesANearCheckpointAtOnce) {
    point({0, 0, 2}); // already closer than 2.5
    point({0, 0, 30});
    seconds(2.4);
    EXPECT_FALSE(runner->RaceStarted);
    EXPECT_EQ(runner->step, 0);
    seconds(0.2);
    ASSERT_TRUE(runner->RaceStarted);
    EXPECT_TRUE(animator->getBool("run"));
    EXPECT_EQ(runner->step, 1) << "the near checkpoint is passed in the first moving frame";
    seconds(4.0);
    EXPECT_EQ(runner->step, 2);
    EXPECT_NEAR(racer->transform().position().z, 30.0f, 2.5f) << "no overshoot past the last";
    const Vec3 stopped = racer->transform().position();
    seconds(1.0);
    EXPECT_EQ(racer->transform().position(), stopped) << "after the last it stands";
}

// A 6-8-10 triangle: the unit direction is (0, 0.6, 0.8), so the racer must pitch up as well as
// turn, and the climb per metre forward is 6/8 = 0.75. At 2.6 s it has covered about 1 m, still
// far from passing the checkpoint.
TEST_F(RunnerTest, FacesTheCheckpointItRunsStraightAt) {
    point({0, 6, 8}); // up a bank: 10 m away, 6 of them up
    seconds(2.6);
    ASSERT_TRUE(runner->RaceStarted);
    const Vec3 f = racer->transform().forward();
    EXPECT_NEAR(f.y, 0.6f, 1e-3f);
    EXPECT_NEAR(f.z, 0.8f, 1e-3f);
    const Vec3 p = racer->transform().position();
    EXPECT_NEAR(p.y / p.z, 0.75f, 1e-3f) << "along the line it faces";
}

TEST_F(RunnerTest, AnEmptyListStandsWithItsRunOn) {
    seconds(3.0);
    EXPECT_TRUE(runner->RaceStarted);
    EXPECT_TRUE(animator->getBool("run"));
    EXPECT_EQ(racer->transform().position(), Vec3(0.0f));
}

TEST_F(RunnerTest, JumpsInObstacleVolumesAndAFinishStopsItWithCheckpointsLeft) {
    point({0, 0, 20});
    point({0, 0, 60});
    volume("Obstacle", {0, 0, 8});
    // Past where the jump's 1.8 s without a box end: a finish met with the box
    // off goes unseen.
    volume("Finish", {0, 0, 40});
    seconds(2.6);
    ASSERT_TRUE(runner->RaceStarted);
    bool jumped = false, boxOff = false;
    // The jump flag and the disabled box are passing states, so they are sampled after each single
    // frame. The limit of 360 frames is 6 s, against roughly 4 s needed for 40 m, so a racer that
    // misses the finish ends the loop and fails below.
    for (int i = 0; i < 360 && runner->enabled(); ++i) {
        seconds(kFrame);
        jumped = jumped || animator->getBool("Jump");
        boxOff = boxOff || !racer->getComponent<BoxCollider>()->enabled();
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(boxOff) << "its box is off while it jumps";
    EXPECT_FALSE(runner->enabled());
    EXPECT_FALSE(runner->RaceStarted);
    EXPECT_FALSE(animator->getBool("run"));
    EXPECT_LT(runner->step, 2) << "checkpoints were left";
    EXPECT_NEAR(racer->transform().position().z, 40.0f, 2.0f);
    // Longer than the 1.8 s the box stays off, so even a jump begun just before the finish would
    // be over.
    seconds(2.0);
    EXPECT_TRUE(racer->getComponent<BoxCollider>()->enabled()) << "back on after the jump";
}
