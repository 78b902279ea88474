// The computer-driven racers on a bare ground: their speeds, laps, pickups,
// the course and the wandering mode, away from any track.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/opponents/npc_patrolling_c.h"
#include "game/race/quest_manager.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {

// A quest with one level, a player whose StartRace starts the race and, once opponent() is called,
// one racer on open ground. The racer's state is 0 while it stands, 1 while it wanders and 2 while
// it runs its course.
struct OpponentRacer : test::EngineTest {
    QuestManager* quest = nullptr;
    MountControllerC* player = nullptr;
    NPCPatrollingC* npc = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the drawn speeds and headings the same on every run.
        Random::seed(7);
        GameObject& ground = createObject("Terrain");
        ground.addComponent<PlaneCollider>(Vec2(400.0f));
        quest = &createObject("Quest").addComponent<QuestManager>();
        quest->Levels.assign(1, RaceLevels{});
        quest->currentQuest = 0;
        level().OpponentMinSpeed = 6;
        level().OpponentMaxSpeed = 9;
        level().Laps = 3;
        player = &createObject("Player").addComponent<MountControllerC>();
    }
    // Change the level before the racer's first frame, by the end of which it has taken over the
    // bounds and laps.
    RaceLevels& level() { return quest->Levels[0]; }

    // An opponent on a controller at `at`, running the given course.
    NPCPatrollingC& opponent(Vec3 at, std::initializer_list<Vec3> course) {
        GameObject& root = createObject("Opponent");
        root.setTag("Opponent");
        root.transform().setPosition(at);
        root.addComponent<CharacterController>(0.6f, 2.6f).setCenter({0, 1.3f, 0});
        auto graph = std::make_shared<AnimatorController>("Racer");
        graph->addBool("run").addTrigger("End").addState("Idle", 1.0f, true).addState("Jump", 0.8f);
        animator = &root.addComponent<Animator>(graph);
        npc = &root.addComponent<NPCPatrollingC>();
        npc->useGraph = true;
        // Emptied first, so the course holds just the points given and their number decides
        // between racing and wandering.
        npc->waypoints.clear();
        for (const Vec3& p : course) {
            GameObject& w = createObject("Waypoint");
            w.transform().setPosition(p);
            npc->waypoints.emplace_back(w);
        }
        return *npc;
    }
    Vec3 at() const { return npc->transform().position(); }
};

// A trigger 8 wide and 1 deep across the racers' run along z; the tag serves as the name too.
GameObject& volume(const char* tag, Vec3 at) {
    GameObject& v = createObject(tag);
    v.setTag(tag);
    v.transform().setPosition(at);
    v.addComponent<BoxCollider>(Vec3(8, 4, 1)).setTrigger(true);
    return v;
}

} // namespace

// The first draw comes 2.5 s in. One frame and 2.4 s stop just short of it, so speed is still 4;
// after that each wait of 2.5 s takes in a new draw.
TEST_F(OpponentRacer, TakesTheLevelsBoundsAndRedrawsItsSpeedEveryTwoAndAHalfSeconds) {
    opponent({0, 0, 0}, {{0, 0, 0}, {0, 0, 500}});
    npc->speed = 4.0f;
    frames(1);
    EXPECT_EQ(npc->MinSpeed, 6.0f);
    EXPECT_EQ(npc->MaxSpeed, 9.0f);
    EXPECT_EQ(npc->myCurrentLap, 3);
    seconds(2.4);
    EXPECT_EQ(npc->speed, 4.0f) << "its own speed until the first draw";
    std::set<float> drawn;
    for (int i = 0; i < 20; ++i) {
        seconds(2.5);
        EXPECT_GE(npc->speed, 6.0f);
        EXPECT_LE(npc->speed, 9.0f);
        drawn.insert(npc->speed);
    }
    EXPECT_GT(drawn.size(), 10u) << "a new speed every 2.5 s, before the race as well";
}

TEST_F(OpponentRacer, EqualBoundsGiveOneSpeedAfterTheFirstDraw) {
    level().OpponentMinSpeed = level().OpponentMaxSpeed = 8;
    opponent({0, 0, 0}, {{0, 0, 0}, {0, 0, 500}});
    npc->speed = 4.0f;
    seconds(2.6);
    EXPECT_EQ(npc->speed, 8.0f);
    seconds(10.0);
    EXPECT_EQ(npc->speed, 8.0f);
}

TEST_F(OpponentRacer, WaitsAtItsFirstWaypointThenRunsTheCourseWithoutStopping) {
    level().OpponentMinSpeed = level().OpponentMaxSpeed = 10;
    opponent({30, 0, 30}, {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}});
    frames(1);
    EXPECT_NEAR(at().x, 0.0f, 1e-4f) << "placed at the first waypoint";
    EXPECT_NEAR(at().z, 0.0f, 1e-4f);
    // Long enough for the draw at 2.5 s as well, which sets the speed to the 10 m/s that the
    // distances below count on.
    seconds(3.0);
    EXPECT_EQ(npc->state, 0) << "nothing before the player's start";
    EXPECT_NEAR(at().z, 0.0f, 1e-4f);
    EXPECT_FALSE(animator->getBool("run"));

    player->StartRace = true;
    seconds(0.1);
    EXPECT_EQ(npc->state, 2);
    EXPECT_TRUE(animator->getBool("run"));
    // Waypoint 0 is where it stands: reached at once, and it heads for waypoint 1.
    EXPECT_EQ(npc->step, 2);
    EXPECT_EQ(npc->headToPoint.get(), npc->waypoints[1].get());
    EXPECT_NEAR(npc->transform().forward().z, 1.0f, 1e-3f) << "it faces the waypoint";
    EXPECT_GT(at().z, 0.5f);
    seconds(2.0);
    EXPECT_EQ(npc->headToPoint.get(), npc->waypoints[2].get()) << "20 m at 10 m/s";
    // step is the index after the one being run to: heading for waypoint 1 it is 2, and heading
    // for the last, waypoint 2, it is back at 0.
    EXPECT_EQ(npc->step, 0) << "the step wraps after the last waypoint";
    EXPECT_NEAR(npc->transform().forward().x, 1.0f, 1e-3f);
    int idleFrames = 0;
    // Another 2 s cover the 20 m to waypoint 2, so the loop takes in one arrival.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        idleFrames += npc->state == 0 ? 1 : 0;
    }
    EXPECT_LE(idleFrames, 1) << "with no idle time it stands one frame at a waypoint";
    EXPECT_EQ(npc->headToPoint.get(), npc->waypoints[0].get()) << "and goes round again";
}

TEST_F(OpponentRacer, StandsWhileFrozenAndRunsOnAfterwards) {
    // Both switches are tried: the racer's own flag and the one for the whole world. Each pass
    // calls SetUp and TearDown itself, so the second starts with a new racer and race.
    for (const bool world : {false, true}) {
        SCOPED_TRACE(world ? "freezeAll" : "freeze");
        SetUp();
        opponent({0, 0, 0}, {{0, 0, 0}, {0, 0, 100}, {0, 0, 500}});
        player->StartRace = true;
        seconds(1.0);
        ASSERT_EQ(npc->state, 2);
        ASSERT_EQ(npc->headToPoint.get(), npc->waypoints[1].get());
        (world ? GlobalConditionC::freezeAll : npc->freeze) = true;
        frames(1);
        const Vec3 held = at();
        seconds(1.0);
        EXPECT_EQ(npc->state, 0);
        EXPECT_EQ(npc->wait, 0.0f);
        EXPECT_FALSE(animator->getBool("run"));
        EXPECT_EQ(at(), held);
        (world ? GlobalConditionC::freezeAll : npc->freeze) = false;
        seconds(0.5);
        EXPECT_EQ(npc->state, 2) << "released, it takes up the course";
        // Waypoint 1 lies 100 m off, too far for the 1.5 s it has run, so the change of target
        // comes from the stop and not from an arrival.
        EXPECT_EQ(npc->headToPoint.get(), npc->waypoints[2].get())
            << "at the waypoint after the one it was running to";
        EXPECT_GT(at().z, held.z);
        TearDown();
    }
}

// Each entry into the finish uses up a lap, and the racer is done when none is left: 3 laps end at
// the third entry, 1 at the first. A level with 0 laps also ends at the first.
TEST_F(OpponentRacer, FinishesWhenItsLapsRunOut) {
    struct Case {
        int laps, finishedAtEntry;
    };
    for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.laps);
        SetUp();
        level().Laps = c.laps;
        opponent({0, 0, 0}, {{0, 0, 0}, {0, 0, 500}});
        quest->ArrivedAtPosition = 1; // one racer in already
        player->StartRace = true;
        frames(2);
        // Set 50 m ahead, out of the racer's reach here, so the entries counted are the ones sent
        // by hand below.
        Collider& finish = *volume("Finish", {0, 0, 50}).getComponent<Collider>();
        for (int entry = 1; entry <= c.finishedAtEntry; ++entry) {
            EXPECT_FALSE(npc->RaceEnd) << "before entry " << entry;
            npc->onTriggerEnter(finish);
        }
        EXPECT_TRUE(npc->RaceEnd);
        EXPECT_EQ(quest->ArrivedAtPosition, 2);
        EXPECT_FALSE(npc->enabled());
        EXPECT_FALSE(animator->getBool("run"));
        // The graph has no transition that uses End, so the trigger stays set and can be read.
        EXPECT_TRUE(animator->isTriggerSet("End"));
        npc->onTriggerEnter(finish);
        EXPECT_EQ(quest->ArrivedAtPosition, 2) << "a finished racer counts once";
        const Vec3 stopped = at();
        seconds(1.0);
        EXPECT_EQ(at(), stopped) << "it stands where it crossed";
        TearDown();
    }
}

TEST_F(OpponentRacer, HidesThePickupsItPassesForTwoAndAHalfSecondsAndPassesThroughThem) {
    opponent({0, 0, 0}, {{0, 0, 0}, {0, 0, 500}});
    GameObject& coin = volume("Coin", {0, 0, 5});
    GameObject& boost = volume("Boost", {0, 0, 9});
    const float before = npc->speed;
    player->StartRace = true;
    ASSERT_TRUE(until([&] { return !coin.activeSelf(); }, 3.0)) << "it runs into the coin";
    EXPECT_TRUE(until([&] { return !boost.activeSelf(); }, 3.0));
    // This relies on both pickups being met before the draw at 2.5 s, which would change the speed
    // too.
    EXPECT_EQ(npc->speed, before) << "a boost does not speed it up";
    // Counted from the boost; the coin was taken a little earlier, so its 2.5 s are over while the
    // boost may need the extra second.
    seconds(2.2);
    EXPECT_TRUE(coin.activeSelf()) << "back 2.5 s after it was taken";
    EXPECT_TRUE(until([&] { return boost.activeSelf(); }, 1.0));

    // Obstacles, rods and pickups stop blocking it; anything else blocks again.
    auto& self = *npc->getComponent<CharacterController>();
    for (const char* tag : {"Obstacle", "Rod", "Boost", "Coin", "Wall"}) {
        SCOPED_TRACE(tag);
        GameObject& o = createObject(tag);
        o.setTag(tag);
        auto& box = o.addComponent<BoxCollider>(Vec3(1.0f));
        // Starts each pair in the opposite state to the one expected, so the hit has to change it:
        // Wall begins ignored, the others begin blocking.
        Physics::ignoreCollision(self, box, std::string_view(tag) == "Wall");
        ControllerHit hit;
        hit.controller = &self;
        hit.collider = &box;
        npc->onControllerColliderHit(hit);
        EXPECT_EQ(Physics::getIgnoreCollision(self, box), std::string_view(tag) != "Wall");
    }
}

TEST_F(OpponentRacer, WithFewerThanTwoWaypointsItWandersOnWholeDegreeHeadings) {
    opponent({0, 0, 0}, {{50, 0, 50}});
    // Short runs give many headings within the 600 frames, 10 s.
    npc->moveDuration = 0.5f;
    frames(1);
    EXPECT_NEAR(at().x, 0.0f, 1e-4f) << "one waypoint: not placed on it";
    player->StartRace = true;
    std::set<int> headings;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        if (npc->state != 1) continue;
        const Vec3 f = npc->transform().forward();
        // The heading is measured from +z towards +x. atan2 gives -180 to 180 degrees, so negative
        // values move up by 360: -90 becomes 270.
        float h = std::atan2(f.x, f.z) * 57.2957795f;
        if (h < 0.0f) h += 360.0f;
        ASSERT_NEAR(h, std::round(h), 0.01f) << "a whole number of degrees";
        // Headings run from 0 to 359; 360 would be 0 a second time.
        ASSERT_LT(std::lround(h), 360);
        headings.insert(static_cast<int>(std::lround(h)));
    }
    EXPECT_GT(headings.size(), 5u) << "a new heading for each run";
    EXPECT_GT(glm::length(at()), 1.0f) << "it runs along its heading";
}
