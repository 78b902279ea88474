// The character controller: landing, walls, steps, overlaps and bad input.
#include <cmath>

#include "engine/core/log.h"
#include "physics_test_support.h"

using namespace engine;
using namespace physics_test;

TEST(CharacterController, FallsOntoTheGroundAndReportsBelow) {
    Engine engine;
    ground(0.0f);
    CharacterController& cc = controller("Player", {0.0f, 3.0f, 0.0f});
    CollisionFlags flags = CollisionNone;
    for (int i = 0; i < 40 && !hasFlags(flags, CollisionBelow); ++i)
        flags = cc.move({0.0f, -0.25f, 0.0f});
    EXPECT_TRUE(hasFlags(flags, CollisionBelow));
    EXPECT_FALSE(hasFlags(flags, CollisionSides));
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_EQ(cc.collisionFlags(), flags);
    // It rests a skin width above the surface, not in it.
    EXPECT_NEAR(feetY(cc), cc.skinWidth, 0.01f);
    // Standing still with gravity keeps it grounded where it is.
    for (int i = 0; i < 10; ++i)
        cc.move({0.0f, -0.01f, 0.0f});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(feetY(cc), cc.skinWidth, 0.01f);
    // A move up leaves the ground.
    EXPECT_FALSE(hasFlags(cc.move({0.0f, 0.5f, 0.0f}), CollisionBelow));
    EXPECT_FALSE(cc.isGrounded());
}

TEST(CharacterController, StopsAtAWallAndSlidesAlongIt) {
    Engine engine;
    ground(0.0f);
    box("Wall", {0.0f, 2.0f, 3.0f}, {20.0f, 4.0f, 1.0f}); // face at z = 2.5
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    settle(cc);

    CollisionFlags flags = CollisionNone;
    for (int i = 0; i < 30; ++i)
        flags = cc.move({0.0f, -0.05f, 0.3f});
    EXPECT_TRUE(hasFlags(flags, CollisionSides));
    EXPECT_TRUE(hasFlags(flags, CollisionBelow));
    const Vec3 stopped = cc.transform().position();
    EXPECT_NEAR(stopped.z, 2.5f - 0.5f - cc.skinWidth, 0.02f);

    // Into the wall at 45 degrees: blocked in z, carried along x.
    for (int i = 0; i < 10; ++i)
        flags = cc.move({0.2f, -0.05f, 0.2f});
    const Vec3 slid = cc.transform().position();
    EXPECT_TRUE(hasFlags(flags, CollisionSides));
    EXPECT_NEAR(slid.z, stopped.z, 0.02f);
    EXPECT_NEAR(slid.x - stopped.x, 2.0f, 0.05f);
}

struct StepCase {
    float height;
    bool climbs;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, ClimbsStepsUpToItsStepOffset) {
    const StepCase c = GetParam();
    Engine engine;
    ground(0.0f);
    box("Step", {0.0f, c.height * 0.5f, 4.0f}, {6.0f, c.height, 4.0f}); // front face at z = 2
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    ASSERT_FLOAT_EQ(cc.stepOffset, 0.3f);
    settle(cc);
    for (int i = 0; i < 40; ++i)
        cc.move({0.0f, -0.05f, 0.15f});
    const Vec3 p = cc.transform().position();
    if (c.climbs) {
        EXPECT_GT(p.z, 3.0f);
        EXPECT_NEAR(p.y, c.height + cc.skinWidth, 0.02f);
        EXPECT_TRUE(cc.isGrounded());
    } else {
        // Stopped before the step's face (a low edge meets the rounded bottom first).
        EXPECT_LT(p.z, 2.0f - 0.5f);
        EXPECT_GT(p.z, 1.3f);
        EXPECT_NEAR(p.y, cc.skinWidth, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true},
                                           StepCase{0.29f, true}, StepCase{0.4f, false},
                                           StepCase{1.0f, false}));

TEST(CharacterController, WalksUpAGentleSlopeButNotASteepOne) {
    for (float degrees : {20.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        Engine engine;
        ground(0.0f);
        // A long ramp rising towards +z from z = 2.
        GameObject& ramp = box("Ramp", {0.0f, 0.0f, 2.0f}, {6.0f, 0.2f, 40.0f});
        ramp.transform().setRotation(euler(-degrees, 0.0f, 0.0f));
        ramp.transform().setPosition(Vec3(0.0f, 0.0f, 2.0f) +
                                     ramp.transform().rotation() * Vec3(0.0f, -0.1f, 20.0f));
        CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
        settle(cc);
        for (int i = 0; i < 60; ++i)
            cc.move({0.0f, -0.1f, 0.1f});
        const Vec3 p = cc.transform().position();
        if (degrees < cc.slopeLimit)
            EXPECT_GT(p.y, 1.0f);
        else
            EXPECT_LT(p.y, 0.35f);
    }
}

TEST(CharacterController, LeavesAnOverlapItStartsIn) {
    Engine engine;
    ground(0.0f);
    box("Crate", {0.0f, 0.5f, 0.6f}, {2.0f, 1.0f, 1.0f}); // spans z 0.1 .. 1.1
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    cc.move({0.0f, -0.01f, 0.0f});
    const Vec3 p = cc.transform().position();
    // Out of the crate: either in front of it or on top of it.
    EXPECT_TRUE(p.z <= 0.1f - 0.5f + 0.01f || p.y >= 1.0f - 0.01f)
        << p.x << " " << p.y << " " << p.z;
    const float before = p.z;
    cc.move({0.0f, -0.01f, 0.0f});
    EXPECT_NEAR(cc.transform().position().z, before, 1e-3f); // and it stays out
}

TEST(CharacterController, ReportsEveryColliderItTouchesAndBeginsEachContactOnce) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    ground(0.0f).addComponent<Recorder>(log);
    box("Wall", {0.0f, 2.0f, 3.0f}, {20.0f, 4.0f, 1.0f}).addComponent<Recorder>(log);
    CharacterController& cc = controller("Player", {0.0f, 0.5f, 0.0f});
    cc.gameObject().addComponent<Recorder>(log);

    cc.move({0.0f, -1.0f, 0.0f});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Player hit Ground", "Player collide Ground",
                                                   "Ground collide Player"}));
    log.lines.clear();
    // Still on the ground: a hit every move, no new begin.
    cc.move({0.0f, -0.1f, 0.0f});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Player hit Ground"}));
    log.lines.clear();
    // Run into the wall: the wall's contact begins, the ground's goes on.
    for (int i = 0; i < 10; ++i)
        cc.move({0.0f, -0.1f, 0.5f});
    EXPECT_EQ(log.count("Player collide Wall"), 1u);
    EXPECT_EQ(log.count("Wall collide Player"), 1u);
    EXPECT_EQ(log.count("Player collide Ground"), 0u);
    EXPECT_GE(log.count("Player hit Wall"), 2u);
    log.lines.clear();
    // Off the ground and back: a new begin.
    cc.move({0.0f, 1.0f, 0.0f});
    cc.move({0.0f, -2.0f, 0.0f});
    EXPECT_EQ(log.count("Player collide Ground"), 1u);
}

TEST(CharacterController, TheHitReportsWhereAndHowTheMoveTouched) {
    Engine engine;
    ground(0.0f);
    box("Wall", {0.0f, 2.0f, 3.0f}, {20.0f, 4.0f, 1.0f});
    CharacterController& cc = controller("Player", {0.0f, 0.0f, 0.0f});
    settle(cc);
    struct Catcher : Component {
        std::vector<ControllerHit> hits;
        CollisionFlags flagsSeen = CollisionNone;
        void onControllerColliderHit(const ControllerHit& h) override {
            hits.push_back(h);
            flagsSeen = h.controller->collisionFlags();
        }
    };
    auto& catcher = cc.gameObject().addComponent<Catcher>();
    cc.move({0.0f, 0.0f, 3.0f});
    // The wall, and the ground it keeps to while walking.
    ASSERT_EQ(catcher.hits.size(), 2u);
    const ControllerHit& h = catcher.hits[0];
    EXPECT_EQ(h.gameObject().name(), "Wall");
    EXPECT_EQ(catcher.hits[1].gameObject().name(), "Ground");
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(h.point.z, 2.5f, 0.01f);
    EXPECT_NEAR(h.moveDirection.z, 1.0f, 1e-4f);
    EXPECT_NEAR(h.moveLength, 2.5f - 0.5f - cc.skinWidth, 0.02f);
    // The flags of the move are already in place when the hit arrives.
    EXPECT_TRUE(hasFlags(catcher.flagsSeen, CollisionSides));
}

TEST(CharacterController, TriggersNeverBlock) {
    Engine engine;
    ground(0.0f);
    box("Gate", {0.0f, 1.0f, 3.0f}, {4.0f, 2.0f, 1.0f}, true);
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    settle(cc);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(hasFlags(cc.move({0.0f, -0.05f, 0.5f}), CollisionSides));
    EXPECT_GT(cc.transform().position().z, 9.0f);
}

TEST(CharacterController, BadMovesAreDroppedWithOneLogLine) {
    Engine engine;
    ground(0.0f);
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    settle(cc);
    const Vec3 before = cc.transform().position();
    Log::clear();
    const float nan = std::nanf("");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cc.isGrounded());
        cc.move({nan, 0.0f, 1.0f});
        cc.move({0.0f, std::numeric_limits<float>::infinity(), 0.0f});
    }
    EXPECT_EQ(cc.transform().position(), before);
    EXPECT_EQ(Log::count("\"Player\": a move that is not a finite number was dropped"), 1u);
    // A zero move is fine and keeps it where it is.
    cc.move(Vec3(0.0f));
    EXPECT_EQ(cc.transform().position(), before);
    // The world still works.
    cc.move({1.0f, -0.1f, 0.0f});
    EXPECT_NEAR(cc.transform().position().x, 1.0f, 1e-3f);
    EXPECT_TRUE(cc.isGrounded());
}

TEST(CharacterController, TeleportedIntoAWallItIsPushedOutOnTheNextMove) {
    Engine engine;
    ground(0.0f);
    box("Wall", {0.0f, 2.0f, 3.0f}, {20.0f, 4.0f, 1.0f});
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    settle(cc);
    cc.transform().setPosition({0.0f, cc.skinWidth, 2.3f}); // capsule reaches z 2.8
    cc.move({0.0f, -0.01f, 0.0f});
    EXPECT_LE(cc.transform().position().z, 2.5f - 0.5f + 1e-3f);
}

TEST(CharacterController, WhatComesIntoASettledCapsuleIsLeftOnTheNextMove) {
    // A settled controller looks again only at what changed since its last
    // move, or at everything once it was itself changed: each case must push.
    enum class Change { CrateAppears, WallMovedIn, CapsuleGrows, IgnoringEnds };
    for (Change change :
         {Change::CrateAppears, Change::WallMovedIn, Change::CapsuleGrows, Change::IgnoringEnds}) {
        SCOPED_TRACE(static_cast<int>(change));
        Engine engine;
        ground(0.0f);
        GameObject& wall = box("Wall", {0.0f, 2.0f, 1.6f}, {20.0f, 4.0f, 1.0f}); // face z 1.1
        CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
        settle(cc);
        GameObject* ignored = nullptr;
        if (change == Change::IgnoringEnds) {
            // A crate it may pass through, for now.
            ignored = &box("Crate", {0.0f, 0.5f, 0.9f}, {2.0f, 1.0f, 1.0f}); // face z 0.4
            Physics::ignoreCollision(cc, *ignored->getComponent<BoxCollider>());
            cc.move({0.0f, -0.01f, 0.0f});
        }
        cc.move({0.0f, -0.01f, 0.0f}); // a move that saw nothing new
        float face = 1.1f;
        switch (change) {
        case Change::CrateAppears:
            box("Crate", {0.0f, 0.5f, 0.9f}, {2.0f, 1.0f, 1.0f}); // face z 0.4
            face = 0.4f;
            break;
        case Change::WallMovedIn:
            wall.transform().setPosition({0.0f, 2.0f, 0.8f}); // face z 0.3
            face = 0.3f;
            break;
        case Change::CapsuleGrows:
            cc.setRadius(1.4f); // reaches z 1.4, into the wall
            break;
        case Change::IgnoringEnds:
            Physics::ignoreCollision(cc, *ignored->getComponent<BoxCollider>(), false);
            face = 0.4f;
            break;
        }
        cc.move({0.0f, -0.01f, 0.0f});
        EXPECT_LE(cc.transform().position().z, face - cc.radius() + 1e-3f);
    }
}
