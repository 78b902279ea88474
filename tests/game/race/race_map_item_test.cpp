/*
 * These tests check how RaceMapItem turns the distance a racer has covered into a marker position
 * on a bar 470 wide. They build a small scene of their own, so each distance can be worked out by
 * hand. Opening it stores the level, builds the objects and runs one frame; after that the racer
 * is moved by hand, one frame for each move, and the item's fields and the marker's x are read.
 * The in-memory preference store must be installed before the scene opens.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/race/quest_manager.h"
#include "game/race/race_map_item.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// A race controller on a chosen level, a racer with its marker on a bar and
// a straight track: the start 10 m before P[0], then 990 m of polyline.
struct MapItemTest : ::testing::Test {
    std::unique_ptr<Engine> engine;
    GameObject* racer = nullptr;
    GameObject* bar = nullptr;
    Image* marker = nullptr;
    RaceMapItem* item = nullptr;

    void SetUp() override { Prefs::install(PreferenceStore::inMemory()); }
    void TearDown() override {
        // The engine goes first, so a store is still installed while the scene's objects are
        // destroyed.
        engine.reset();
        Prefs::install(nullptr);
    }
    void open(int level, int laps) {
        // The old engine is destroyed before the next is built, so two never exist side by side.
        // This lets one test open several scenes in turn.
        engine.reset();
        engine = std::make_unique<Engine>();
        Prefs::setInt("CurrentLevel", level);
        // The builder runs when the scene is opened, and it refills the fixture's pointers. They
        // are null before the first open and point to new objects after each later one.
        engine->registerScene("Track", [this, laps](Scene&) {
            auto& q = createObject("Race").addComponent<QuestManager>();
            // Three entries cover levels 1 to 3, the highest that a test opens.
            q.Levels.assign(3, RaceLevels{});
            for (auto& L : q.Levels)
                L.Laps = laps;
            GameObject& ui = createObject("Canvas");
            ui.addComponent<Canvas>();
            bar = &createObject("Bar", &ui.transform());
            bar->addComponent<UiRect>(Vec2(0.5f), Vec2(0.0f), Vec2(470, 30));
            GameObject& m = createObject("Marker", &bar->transform());
            m.addComponent<UiRect>(Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(20, 20));
            marker = &m.addComponent<Image>("circle");
            // Starts hidden, so that a visible marker later proves the item switched it on.
            m.setActive(false);
            racer = &createObject("Racer");
            item = &racer->addComponent<RaceMapItem>();
            item->MapIcon = Ref<Image>(*marker);
            // Must match the index in Tracks that receives the points below.
            item->CurrentTrack = 1;
            // P[0] 10 m ahead, then 990 m in three legs.
            for (const Vec3 p :
                 {Vec3(0, 0, 10), Vec3(0, 0, 500), Vec3(300, 0, 500), Vec3(300, 0, 700)}) {
                GameObject& point = createObject("MapPoint");
                point.transform().setPosition(p);
                item->Tracks[1].MapPoints.emplace_back(point);
            }
        });
        engine->openScene("Track");
        engine->runFrame(kFrame);
    }
    float markerX() const { return marker->uiRect()->anchoredPosition().x; }
    // The whole move falls in one frame and counts as a straight line, so a move across a bend
    // would measure shorter than the track.
    void rideTo(Vec3 p) {
        racer->transform().setPosition(p);
        engine->runFrame(kFrame);
    }
};

TEST_F(MapItemTest, TotalIsLapsTimesTheWayToTheFirstPointAndThePolyline) {
    open(3, 2);
    // 10 + (490 + 300 + 200) = 1000 m a lap.
    EXPECT_FLOAT_EQ(item->Distance, 2000.0f);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_TRUE(marker->gameObject().activeSelf()) << "the item shows its marker";
    // 500 m of 2000 m is 25 percent, and a quarter of 470 is 117.5. Riding back 100 m afterwards
    // brings the distance to 600 m.
    rideTo({0, 0, 500});
    EXPECT_FLOAT_EQ(item->NewPercentage, 25.0f);
    EXPECT_FLOAT_EQ(markerX(), 470.0f / 4.0f);
    rideTo({0, 0, 400}); // backwards counts as well
    EXPECT_FLOAT_EQ(item->NewDistance, 600.0f);
}

TEST_F(MapItemTest, MarkerStaysPutUntilTheRacerMovesAndStopsShortOfTheEnd) {
    open(2, 1);
    // A place left of the bar, which no ridden distance gives, so any write to the marker would
    // show.
    marker->uiRect()->setAnchoredPosition({-7.0f, 0.0f});
    engine->runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(item->NewDistance, 0.0f);
    EXPECT_FLOAT_EQ(markerX(), -7.0f) << "no distance yet: the marker is not touched";
    // 999 m of a 1000 m race, then well past the end.
    rideTo({0, 0, 999});
    // 999 / 1000 * 470 = 469.53. The moves after it pass the total, and the marker keeps this last
    // place; it is not set to the bar's end.
    const float nearEnd = markerX();
    EXPECT_NEAR(nearEnd, 469.53f, 0.01f);
    rideTo({0, 0, 1500});
    rideTo({0, 0, 3000});
    EXPECT_FLOAT_EQ(markerX(), nearEnd) << "never at or past 470";
}

TEST_F(MapItemTest, NoBarOnTheFirstLevelNorWithoutLaps) {
    // Level 1 has no bar even with three laps; level 2 with no laps has a total of zero, so there
    // is no distance to take a share of.
    const struct { int level, laps; } cases[] = {{1, 3}, {1, 0}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", laps " << c.laps);
        open(c.level, c.laps);
        EXPECT_FALSE(bar->activeSelf());
        EXPECT_FALSE(item->enabled());
        EXPECT_FLOAT_EQ(item->Distance, 0.0f);
        rideTo({0, 0, 300});
        EXPECT_FLOAT_EQ(item->NewDistance, 0.0f) << "it does no more work";
    }
}

} // namespace
