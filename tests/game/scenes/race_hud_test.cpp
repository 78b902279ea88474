// The race as the player meets it on the Savana course: it cannot be left,
// a stuck rider is told which key helps, and the place among the racers is
// shown as the race runs and on the result.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "engine/ui/text.h"
#include "game/frontend/prefs_keys.h"
#include "game/mount/mount_controller_c.h"
#include "game/race/quest_manager.h"
#include "game/scenes/race_hud.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {

using test::kFrame;

struct RaceHud : test::GameScenesTest {
    void SetUp() override {
        GameScenesTest::SetUp();
        // The tutorial has been seen: it would slow the race and take the keys.
        Prefs::setInt(prefs::Tutorial, 1);
        ASSERT_NO_FATAL_FAILURE(open("Savana", 1));
        ASSERT_NO_FATAL_FAILURE(test::startFromTheGoalsPanel(*engine));
        // The countdown (slower while the first level's tutorial runs).
        until([] { return MountControllerC::ins && MountControllerC::ins->StartRace; }, 60.0);
        ASSERT_NE(MountControllerC::ins.get(), nullptr);
        ASSERT_TRUE(MountControllerC::ins->StartRace);
    }
    std::string text(const char* object) {
        GameObject* g = findObject(object);
        const Text* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text() : "(none)";
    }
    bool shown(const char* object) { return findObject(object) != nullptr; }
};

} // namespace

TEST(Ordinal, EnglishSuffixes) {
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                 {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                 {13, "13th"}, {21, "21st"}, {102, "102nd"}};
    for (const auto& [n, s] : cases)
        EXPECT_EQ(scenes::ordinal(n), s);
}

TEST_F(RaceHud, ARiderWhoJumpsAllTheTimeAndNeverSteersStaysOnTheCourseAndRidesOn) {
    MountControllerC* mount = MountControllerC::ins.get();
    ASSERT_NE(mount, nullptr);
    const Track& course = savanaTrack().line();
    // Jumping every two thirds of a second and galloping, straight on into
    // the first bends: each jump there meets the rails.
    VirtualInput::setKey(KeyCode::P, true, InputSource::Script);
    float widest = 0.0f, travelled = 0.0f, last = course.distanceOf(mount->transform().position());
    int aloft = 0, longestAloft = 0;
    for (int i = 0; i < 60 * 40 && mount->StartRace; ++i) {
        VirtualInput::setAxis("Jump", i % 40 < 20 ? 1.0f : 0.0f, InputSource::Script);
        engine->runFrame(kFrame);
        const Vec3 p = mount->transform().position();
        const float at = course.distanceOf(p);
        const Vec3 c = course.pointAt(at);
        widest = std::max(widest, std::hypot(p.x - c.x, p.z - c.z));
        ASSERT_LT(widest, savanaTrack().width * 0.5f + 0.5f) << "off the course at frame " << i;
        float step = at - last;
        if (step < -course.length() * 0.5f) step += course.length();
        travelled += step;
        last = at;
        aloft = p.y > 1.0f ? aloft + 1 : 0;
        longestAloft = std::max(longestAloft, aloft);
    }
    EXPECT_GT(widest, savanaTrack().width * 0.5f - 1.0f) << "it did reach the rails";
    EXPECT_LT(longestAloft, 60) << "up on the rails, riding along their top";
    EXPECT_GT(travelled, 300.0f) << "it rode on along the course";
}

TEST_F(RaceHud, ARiderStuckAtTheRodsIsToldWhichKeyJumpsAndTheHintGoesWhenItMovesOn) {
    MountControllerC* mount = MountControllerC::ins.get();
    ASSERT_NE(mount, nullptr);
    // Nobody jumps: the mount rides up to the first rods and stands there.
    bool hinted = false;
    for (int i = 0; i < 60 * 40 && !hinted; ++i) {
        engine->runFrame(kFrame);
        hinted = shown("StuckHintPnl");
    }
    ASSERT_TRUE(hinted) << "no hint while standing at the rods";
    EXPECT_EQ(text("StuckHintText"), "Press Space to jump");
    // Not before 3 seconds of standing: the hint had not shown a moment ago.
    VirtualInput::setAxis("Jump", 1.0f, InputSource::Script);
    engine->runFor(2.0, kFrame);
    VirtualInput::setAxis("Jump", 0.0f, InputSource::Script);
    engine->runFor(0.5, kFrame);
    EXPECT_FALSE(shown("StuckHintPnl")) << "moving on clears the hint";
}

TEST_F(RaceHud, ThePlaceIsShownDuringTheRaceAndTheFinishingPlaceOnTheResult) {
    engine->runFor(1.0, kFrame);
    const std::string live = text("PlaceText");
    const QuestManager* qm = QuestManager::ins.get();
    ASSERT_NE(qm, nullptr);
    const int racers = static_cast<int>(qm->level().Opponent.size()) + 1;
    EXPECT_NE(live.find(" of " + std::to_string(racers)), std::string::npos) << live;
    // The bot rides a race home; the result's place is the finishing place.
    RaceRun run;
    run.level = 1;
    const RaceReport r = rideRace(*engine, run);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(text("PlaceScore"), scenes::ordinal(r.place) + " of " + std::to_string(racers));
}
