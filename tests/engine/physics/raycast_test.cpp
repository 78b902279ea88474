// Ray casts: what they hit, what they skip.
#include <cmath>

#include "physics_test_support.h"

using namespace engine;
using namespace physics_test;

TEST(Raycast, FindsTheGroundAtItsHeightAndRespectsTheLayerMask) {
    Engine engine;
    ground(2.5f);
    GameObject& shelf = box("Shelf", {0.0f, 5.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
    shelf.setLayer(3);

    // The shelf is 0.2 m thick around y = 5, so its top at 5.1 is met before the ground at 2.5.
    RaycastHit hit = Physics::raycast({0.0f, 40.0f, 0.0f}, kDown, 40.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject(), &shelf);
    EXPECT_NEAR(hit.point.y, 5.1f, 1e-3f);

    // Clearing the shelf's bit lets the ray pass through it to the ground: 40 - 2.5 = 37.5 m.
    hit = Physics::raycast({0.0f, 40.0f, 0.0f}, kDown, 40.0f, ~layerBit(3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 37.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // Thirty metres down from y = 40 ends at y = 10, still above the shelf's top.
    EXPECT_FALSE(Physics::raycast({0.0f, 40.0f, 0.0f}, kDown, 30.0f)) << "too short";
    EXPECT_FALSE(Physics::raycast({0.0f, 40.0f, 0.0f}, kUp, 100.0f)) << "wrong way";
    EXPECT_FALSE(Physics::raycast({0.0f, 40.0f, 0.0f}, kDown, 40.0f, layerBit(5))) << "no layer";
    // Direction need not be normalised.
    EXPECT_NEAR(Physics::raycast({0.0f, 40.0f, 3.0f}, {0.0f, -7.0f, 0.0f}).distance, 37.5f, 1e-3f);
}

TEST(Raycast, SkipsTriggersUnlessAsked) {
    Engine engine;
    ground();
    // A trigger 2 m tall around y = 2, so its top is at 3. The default query passes through it to
    // the ground.
    box("Zone", {0.0f, 2.0f, 0.0f}, {4.0f, 2.0f, 4.0f}, true);
    EXPECT_EQ(Physics::raycast({0.0f, 10.0f, 0.0f}, kDown).gameObject()->name(), "Ground");
    RaycastHit hit = Physics::raycast({0.0f, 10.0f, 0.0f}, kDown, Physics::kInfinity, kAllLayers,
                                      QueryTriggers::Collide);
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
}

TEST(Raycast, ASizedGroundEndsAtItsEdge) {
    Engine engine;
    // The size is the full width, so the edge lies 5 m from the centre, between the two rays at
    // 4.9 and 5.1.
    ground(0.0f, 10.0f); // 10 m square
    EXPECT_TRUE(Physics::raycast({4.9f, 10.0f, 0.0f}, kDown));
    EXPECT_FALSE(Physics::raycast({5.1f, 10.0f, 0.0f}, kDown));
}

// One way to take a collider out of the world. The hook is a plain function pointer, so the
// lambdas given for it cannot capture anything.
struct Hidden {
    const char* name;
    void (*hide)(GameObject& wall);
};

class HiddenColliders : public ::testing::TestWithParam<Hidden> {};

TEST_P(HiddenColliders, AreInvisibleToMovesRaysAndEvents) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    ground();
    GameObject& holder = createObject("Holder");
    GameObject& wall = box("Wall", {0.0f, 1.0f, 3.0f}, {20.0f, 2.0f, 1.0f});
    // Wall and gate share a parent so that the InactiveParent case can hide them through it;
    // there, both hide calls switch off the same holder.
    wall.transform().setParent(&holder.transform());
    wall.addComponent<Recorder>(log);
    GameObject& gate = box("Gate", {0.0f, 1.0f, 6.0f}, {4.0f, 2.0f, 1.0f}, true);
    gate.transform().setParent(&holder.transform());
    gate.addComponent<Recorder>(log);
    GetParam().hide(wall);
    GetParam().hide(gate);

    // Triggers are asked for as well, so the ray would meet the wall at z = 2.5 or the gate at 5.5
    // if either were still there.
    EXPECT_EQ(
        Physics::raycast({0.0f, 1.0f, 0.0f}, kForward, 10.0f, kAllLayers, QueryTriggers::Collide)
            .gameObject(),
        nullptr);
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    cc.gameObject().addComponent<Recorder>(log);
    // Sixty moves of 0.2 m make 12 m, enough to pass the gate's far side at 6.5, while a solid
    // wall would stop the player near z = 2. Running a frame after each move gives callbacks the
    // chance to arrive.
    for (int i = 0; i < 60; ++i) {
        cc.move({0.0f, -0.05f, 0.2f});
        engine.runFrame(kFrame);
    }
    EXPECT_GT(cc.transform().position().z, 9.0f);
    // Each line must end in "Ground": "Player hit Ground" has 17 characters and the name is found
    // at 11 = 17 - 6. If the name is missing, find gives npos and the check fails.
    for (const auto& line : log.lines)
        EXPECT_EQ(line.find("Ground"), line.size() - 6) << line; // only the ground was touched
}

// The last argument turns each name into the test's suffix, so the names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenColliders,
    ::testing::Values(
        Hidden{"DisabledCollider",
               [](GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); }},
        Hidden{"InactiveObject", [](GameObject& g) { g.setActive(false); }},
        Hidden{"InactiveParent",
               [](GameObject& g) { g.transform().parent()->gameObject().setActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN makes ordered comparisons false, so a plain range check can let it through. Direction,
// origin and length are each tried, and the good ray at the end shows that the bad ones left the
// world usable.
TEST(Raycast, BadRaysHitNothing) {
    Engine engine;
    ground();
    const float nan = std::nanf("");
    EXPECT_FALSE(Physics::raycast({0.0f, 10.0f, 0.0f}, Vec3(0.0f))) << "zero direction";
    EXPECT_FALSE(Physics::raycast({0.0f, 10.0f, 0.0f}, {nan, -1.0f, 0.0f}));
    EXPECT_FALSE(Physics::raycast({nan, 10.0f, 0.0f}, kDown));
    EXPECT_FALSE(Physics::raycast({0.0f, 10.0f, 0.0f}, kDown, nan));
    EXPECT_FALSE(Physics::raycast({0.0f, 10.0f, 0.0f}, kDown, -1.0f));
    EXPECT_TRUE(Physics::raycast({0.0f, 10.0f, 0.0f}, kDown)) << "and the world still works";
}

TEST(Raycast, SeesCollidersThatMovedSinceTheLastStep) {
    Engine engine;
    GameObject& lift = box("Lift", {0.0f, 0.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
    // The step records the lift at its first place. None runs after the later moves, so the ray
    // itself has to pick up the new transforms.
    engine.runFrame(kFrame);
    lift.transform().setPosition({0.0f, 3.0f, 0.0f});
    EXPECT_NEAR(Physics::raycast({0.0f, 10.0f, 0.0f}, kDown).point.y, 3.1f, 1e-3f);
    // The lift now spans x = 19 to 21 and this scene has no ground, so a hit could only come from
    // its old place.
    lift.transform().setPosition({20.0f, 3.0f, 0.0f});
    EXPECT_FALSE(Physics::raycast({0.0f, 10.0f, 0.0f}, kDown));
}
