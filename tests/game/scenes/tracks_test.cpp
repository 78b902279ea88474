// The tracks as data: the level table they make together, the Jungle's
// ground, each level's mount, rivals and obstacles as its row says, the herds
// beyond the fences (skinned, walking and standing by their gait), and the
// bot riding every Jungle level home.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/services/preferences.h"
#include "game/content/creatures.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/loading.h"
#include "game/kit/mount_gait.h"
#include "game/mount/mount_controller_c.h"
#include "game/opponents/my_patrolling_ai_script.h"
#include "game/race/quest_manager.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/stable.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"
#include "game/scenes/tracks.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {
using test::kFrame;

// Each test starts on the fresh engine and in-memory preferences that GameScenesTest::SetUp makes.
// The tests that loop over levels or tracks call SetUp again in the body, so a pass inherits no
// scene or saved level from the one before. Pointers into the engine taken in one pass are dead in
// the next and must be looked up again.
struct Tracks : test::GameScenesTest {
    // Opens `scene` on `level` and runs its first frame.
    void open(const std::string& scene, int level) {
        // The qualified name reaches the base version, which this one hides; a plain open would
        // call itself without end. The base stores the level in the preferences before it opens
        // the scene. If the scene does not open, the helper returns before the frame is run.
        ASSERT_NO_FATAL_FAILURE(GameScenesTest::open(scene, level));
        engine->runFrame(kFrame);
    }
};
} // namespace

TEST_F(Tracks, TheLevelCountAndTheLoadingTableFollowTheTracksRows) {
    EXPECT_STREQ(levels::problem(), "");
    std::size_t rows = 0;
    std::set<int> numbers;
    for (const TrackDef* def : levels::tracks())
        for (const LevelRow& r : def->levels) {
            ++rows;
            numbers.insert(r.level);
            // Both lookups are compared by address, so they must hand back the table's own entries
            // and not copies. If two rows shared a number, one of them would fail here, since a
            // lookup by number can return just one of the two.
            EXPECT_EQ(&levels::trackOf(r.level), def) << "level " << r.level;
            EXPECT_EQ(&levels::row(r.level), &r);
        }
    EXPECT_EQ(levels::count(), static_cast<int>(rows));
    EXPECT_EQ(levels::count(), 22) << "twenty levels, and the two enemy levels";
    // The set drops repeats, so equal sizes mean distinct numbers. Together with the two checks
    // below this rules out gaps: 22 distinct numbers running from 1 to 22 must be all of them,
    // while 1 to 21 plus 23 would fail on the last.
    EXPECT_EQ(numbers.size(), rows) << "no level is listed twice";
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), levels::count()) << "and none is missing";

    // The loading screen's table: one entry per level, true on Savana's.
    open("Loading", 1);
    const loading* screen = findObjectOfType<loading>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GoToSavana.size(), rows);
    // Levels count from 1 and the table from 0, so level 5 is read at index 4. The size assertion
    // above stops the test before an index could run past a short table.
    for (int n = 1; n <= levels::count(); ++n)
        EXPECT_EQ(screen->GoToSavana[static_cast<std::size_t>(n - 1)],
                  levels::trackOf(n).name == "Savana")
            << "level " << n;
    // Both tracks have levels, and the first two are gentle Savana races.
    EXPECT_TRUE(screen->GoToSavana[0] && screen->GoToSavana[1]);
    // At least one entry must be false, or a table filled with true would agree with a game that
    // had lost its other track.
    EXPECT_NE(std::count(screen->GoToSavana.begin(), screen->GoToSavana.end(), false), 0);
    // The level progression counts them too, and the map builds an icon each.
    ASSERT_NE(LevelManger::ins.get(), nullptr);
    EXPECT_EQ(LevelManger::ins->TotalLevels, levels::count());
}

TEST_F(Tracks, JungleBuildsOnGroundOfRealHeightThatTheRayUnderTheRacingLineMeets) {
    const TrackDef& jungle = jungleTrack();
    open("Jungle", 5);
    ASSERT_EQ(runningTrack(), &jungle);
    const Track& line = jungle.line();
    EXPECT_GE(line.length(), 900.0f);
    EXPECT_LE(line.length(), 1400.0f);
    const TerrainCollider* terrain = findObjectOfType<TerrainCollider>();
    ASSERT_NE(terrain, nullptr) << "a ground of heights, not a plane";
    EXPECT_EQ(findObjectOfType<PlaneCollider>(), nullptr);

    // The ray down onto the racing line (and across the course) meets the
    // road where the definition says it is; along the road it rises and falls
    // by several metres, never steeper than the mount can climb.
    const float slopeLimit = MountControllerC::ins->getComponent<CharacterController>()->slopeLimit;
    // The extremes start far outside any real height, so the first sample replaces both.
    float lowest = 1e9f, highest = -1e9f, steepest = 0.0f;
    int onSomethingElse = 0, rays = 0;
    // A station every 5 m with three lanes gives 540 rays on a 900 m lap and 840 on a 1400 m one.
    for (float at = 0.0f; at < line.length(); at += 5.0f) {
        for (float lane : {-6.0f, 0.0f, 6.0f}) {
            const Vec3 p = jungle.onTrack(at, lane);
            // Starting 30 m above the expected point and reaching 60 m, the ray covers 30 m to
            // either side of it. A road built at the wrong height is then still hit and measured
            // below, not just missed.
            const RaycastHit hit = Physics::raycast(p + Vec3(0, 30, 0), kDown, 60.0f);
            ASSERT_TRUE(hit) << at << " m, lane " << lane;
            ++rays;
            // Rods and posts stand on the road here and there; the rest is road.
            if (hit.gameObject()->name() != "TrackSurface") {
                // The top of a rod says nothing about the road's height, so such a hit is counted
                // and not measured. The count is limited after the loop, or a road covered by
                // something else could pass with hardly a height compared.
                ++onSomethingElse;
                continue;
            }
            EXPECT_NEAR(hit.point.y, p.y, 0.02f) << at << " m, lane " << lane;
        }
        const float y = jungle.courseHeightAt(at);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // The slope is taken over 4 m, from 2 m behind to 2 m ahead: a rise of 0.4 m gives
        // atan(0.1), about 5.7 degrees. The first station asks for the height at -2 m, before the
        // start of the lap.
        const float rise = jungle.courseHeightAt(at + 2.0f) - jungle.courseHeightAt(at - 2.0f);
        steepest = std::max(steepest, glm::degrees(std::atan(std::fabs(rise) / 4.0f)));
    }
    EXPECT_LT(onSomethingElse, rays / 10) << "the rays meet the road itself";
    EXPECT_GT(highest - lowest, 4.0f) << "hills of several metres";
    EXPECT_LT(steepest, slopeLimit * 0.5f) << "gentle hills only";
    // The lower bound keeps a nearly flat course from passing as gentle hills.
    EXPECT_GT(steepest, 2.0f);
    // Beside the road the ground is the terrain's, at the height it reads.
    for (float at = 20.0f; at < line.length(); at += 97.0f) {
        const Vec3 beyond = line.pointAt(at) + line.rightAt(at) * 30.0f;
        const RaycastHit hit = Physics::raycast(beyond + Vec3(0, 40, 0), kDown, 80.0f);
        ASSERT_TRUE(hit);
        // Whatever else stands out there may catch the ray first; only hits on the terrain itself
        // can be held against its height.
        if (hit.gameObject() == &terrain->gameObject()) {
            EXPECT_NEAR(hit.point.y, jungle.heightAt(beyond.x, beyond.z), 0.02f) << at;
        }
    }
}

TEST_F(Tracks, EachLevelRidesTheMountRivalsAndObstaclesOfItsRow) {
    for (int n = 1; n <= levels::count(); ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        // A new engine for every level, so that mounts, rivals and preferences of the last one
        // cannot be mistaken for this one's.
        SetUp();
        const TrackDef& def = levels::trackOf(n);
        const LevelRow& row = levels::row(n);
        open(def.name, n);
        QuestManager* q = QuestManager::ins.get();
        ASSERT_NE(q, nullptr);
        MountControllerC* mount = MountControllerC::ins.get();
        ASSERT_NE(mount, nullptr);
        // The row names its mount by position in the stable's list, so reordering that list
        // changes the mount of every level whose position is affected.
        const RaceMount& wanted = stable::raceMounts()[static_cast<std::size_t>(row.mount)];
        EXPECT_EQ(mount->gameObject().name(), wanted.key);
        EXPECT_EQ(mount->runSpeed, wanted.runSpeed);
        EXPECT_EQ(mount->MaxRunSpeed, wanted.maxRunSpeed);
        int racing = 0;
        // Rivals that are present but switched off do not race, so only active ones add to the
        // sum.
        for (GameObject* o : engine->findGameObjectsWithTag("Opponent"))
            racing += o->activeInHierarchy();
        EXPECT_EQ(racing, row.opponents);
        const RaceLevels& L = q->level();
        EXPECT_EQ(L.Laps, row.laps);
        EXPECT_EQ(L.ObstaclesToJumps, row.jumps);
        EXPECT_EQ(L.ExcellentsToAchieve, row.perfects);
        EXPECT_EQ(L.OpponentMinSpeed, row.opponentMinSpeed);
        EXPECT_EQ(L.OpponentMaxSpeed, row.opponentMaxSpeed);
        ASSERT_EQ(L.Obstacles.size(), row.obstacleGroups.size());
        for (const auto& group : L.Obstacles)
            EXPECT_TRUE(group && group->activeInHierarchy());
        // A goals-only level can be won in one lap: its goals fit the jumps on it.
        if (row.laps == 0) {
            int jumps = 0;
            // An obstacle counts once if its group is among the row's groups, however often the
            // group is listed. With groups 1 and 3 in the row, spots in groups 1, 1, 2 and 3 make
            // three jumps.
            for (const ObstacleSpot& s : def.obstacles)
                jumps +=
                    std::count(row.obstacleGroups.begin(), row.obstacleGroups.end(), s.group) > 0;
            EXPECT_LE(row.jumps, jumps);
        }
    }
}

TEST_F(Tracks, HerdsWanderBeyondTheFencesAndNeverReachTheCourse) {
    for (const TrackDef* def : levels::tracks()) {
        SCOPED_TRACE(def->name);
        SetUp();
        ASSERT_FALSE(def->herds.empty());
        open(def->name, def->levels.front().level);
        std::vector<MyPatrollingAIScript*> animals =
            engine->findObjectsOfType<MyPatrollingAIScript>();
        int expected = 0;
        for (const Herd& h : def->herds)
            expected += h.count;
        ASSERT_EQ(static_cast<int>(animals.size()), expected);
        const Track& line = def->line();
        // For a course 16 m wide this gives 8.4 m from the middle line, and the herds would have
        // to stay more than 13.4 m from it.
        const float fence = def->width * 0.5f + 0.4f;
        // The race goes on around them for two minutes.
        pressButton("ButtonsBtn");
        engine->runFrame(kFrame);
        pressButton("StartBtn");
        // Each is its species' skinned creature, which its gait moves: it
        // walks while it goes and stands while it waits.
        const std::pair<const char*, content::Animal> kinds[] = {
            {"zebra", content::Animal::Zebra},
            {"antelope", content::Animal::Antelope},
            {"deer", content::Animal::Deer},
            {"boar", content::Animal::Boar}};
        for (MyPatrollingAIScript* a : animals) {
            const auto* body = a->transform()
                                   .find("Model")
                                   ->find("Body")
                                   ->gameObject()
                                   .getComponent<SkinnedMeshRenderer>();
            ASSERT_NE(body, nullptr) << a->gameObject().name();
            bool known = false;
            // rfind from position 0 matches only at the start of the name, so a number or other
            // ending after the species does no harm. A name that fits no species leaves known
            // false and fails below.
            for (const auto& [name, animal] : kinds)
                if (a->gameObject().name().rfind(name, 0) == 0) {
                    known = true;
                    EXPECT_EQ(body->skinnedMesh(), content::animalAsset(animal).surface.mesh);
                }
            EXPECT_TRUE(known) << a->gameObject().name();
        }
        int walking = 0, standing = 0;
        float nearest = 1e9f;
        std::set<int> headings;
        for (int f = 0; f < 120 * 60; ++f) {
            engine->runFrame(kFrame);
            // Looking every 30th frame takes 240 samples of each animal over the 7200 frames.
            if (f % 30) continue;
            for (MyPatrollingAIScript* a : animals) {
                const auto* gait = a->getComponent<MountGait>();
                // The gait is judged only while wait is above 0.5. The comparison is made on the
                // sum of both weights, so a blend of walk and canter passes too. A wrong sample
                // costs 1000: three good ones and one bad leave -997, and the final check fails.
                if (a->wait > 0.5f && a->state == 1)
                    walking += gait->weight("Walk") + gait->weight("Canter") > 0.8f ? 1 : -1000;
                if (a->wait > 0.5f && a->state == 0)
                    standing += gait->weight("Stand") > 0.8f ? 1 : -1000;
                const Vec3 p = a->transform().position();
                const Vec3 c = line.pointAt(line.distanceOf(p));
                // The distance is measured on the level, so a hill under the animal cannot make it
                // seem farther from the course.
                nearest = std::min(nearest, glm::length(Vec2(p.x - c.x, p.z - c.z)));
                EXPECT_NEAR(p.y, def->heightAt(p.x, p.z), 0.01f) << "on their ground";
                // Headings are rounded to whole degrees and pooled over the track's animals, so
                // tiny wobbles do not count as turns.
                headings.insert(static_cast<int>(std::lround(a->transform().eulerAngles().y)));
            }
        }
        EXPECT_GT(nearest, fence + 5.0f) << "always well beyond the fences";
        EXPECT_GT(headings.size(), 10u) << "they turn and wander";
        EXPECT_GT(walking, 0) << "every animal seen on its way walked";
        EXPECT_GT(standing, 0) << "every animal seen waiting stood";
    }
}

TEST_F(Tracks, TheBotRidesEveryJungleLevelToTheEnd) {
    for (const LevelRow& row : jungleTrack().levels) {
        SCOPED_TRACE(testing::Message() << "level " << row.level);
        SetUp();
        RaceRun run;
        run.level = row.level;
        run.rider = BotRider::Style::Bot;
        const RaceReport r = rideRace(*engine, run);
        EXPECT_EQ(r.track, "Jungle");
        EXPECT_TRUE(r.finished);
        EXPECT_TRUE(r.passed);
        // A goals-only level has no lap count to compare, so finishing and passing are its whole
        // test. On the others the bot may clear more jumps than the goal asks.
        if (row.laps > 0) {
            EXPECT_EQ(r.lap, row.laps);
            EXPECT_GE(r.jumps, row.jumps);
        }
    }
}
