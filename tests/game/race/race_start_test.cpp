/*
 * These tests follow a race from the opening of its scene to the first seconds after the go
 * signal. Opening a level makes the controller choose the level's entry, switch on its objects and
 * fill the goal texts; confirming the instruction panel then starts the countdown, which ends by
 * setting StartRace on the mount. Countdown times are measured on the engine's clock from that
 * confirmation, with two frames of tolerance. The status texts are tested apart from riding, by
 * setting the counters directly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/audio/audio_source.h"
#include "engine/services/adverts.h"
#include "race_fixture.h"

using namespace engine;
using test::kFrame;

namespace {
struct RaceStartTest : test::RaceFixture {};
// A missing object counts as not shown, and so does an active one under an inactive parent.
bool shown(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}
// Ground distance: settling onto the ground is not moving.
float across(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}
} // namespace

TEST_F(RaceStartTest, CountdownShowsThreeTwoOneThenReleasesTheRacers) {
    for (const int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial);
        SetUp();
        // SetUp has stored 1, so the pass for 0 has to overwrite it here, after SetUp and before
        // the race opens.
        Prefs::setInt(prefs::Tutorial, tutorial);
        QuestManager& q = open(4);
        start();
        const double t0 = engine->clock().time;
        std::vector<std::pair<std::string, double>> shownAt, tickAt;
        // A negative time means not seen yet. Each is written once, so it keeps the first moment
        // even if the state lasts or comes back.
        double go = -1, tutorialAt = -1, finishAt = -1;
        std::string lastText;
        bool tickWasPlaying = false;
        AudioSource* tick = q.CounterText->getComponent<AudioSource>();
        TutorialReader reader; // the hints slow the race until they are read
        // 1200 frames make 20 s, well past the last expected event, the finish line at 4.95 + 6.75
        // = 11.7 s.
        for (int f = 0; f < 60 * 20; ++f) {
            engine->runFrame(kFrame);
            reader.step(q);
            const double t = engine->clock().time - t0;
            const bool visible = q.CounterText->gameObject().activeInHierarchy();
            if (visible && q.CounterText->text() != lastText) {
                lastText = q.CounterText->text();
                shownAt.emplace_back(lastText, t);
            }
            // Forgetting the text while it is hidden makes a number that is shown twice count as
            // two entries, which the size check below would catch.
            if (!visible) lastText.clear();
            // Only the change from silent to playing counts; without the flag each frame of one
            // sound would add an entry.
            if (tick->isPlaying() && !tickWasPlaying) tickAt.emplace_back(lastText, t);
            tickWasPlaying = tick->isPlaying();
            if (go < 0 && MountControllerC::ins->StartRace) go = t;
            if (tutorialAt < 0 && shown(q.TutorialPnl)) tutorialAt = t;
            if (finishAt < 0 && shown(q.level().FinishLine)) finishAt = t;
        }
        ASSERT_EQ(shownAt.size(), 3u) << "3, 2, 1 and never 0";
        const char* numbers[] = {"3", "2", "1"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shownAt[i].first, numbers[i]);
            // The numbers are due at 0, 1.65 and 3.3 s, and the go signal follows one more step
            // later, at 4.95 s.
            EXPECT_NEAR(shownAt[i].second, 1.65 * i, 2 * kFrame);
            // Stops the test before the index below runs past the end when a tick is missing.
            ASSERT_LT(static_cast<std::size_t>(i), tickAt.size());
            EXPECT_NEAR(tickAt[i].second, 1.65 * i + 0.4, 2 * kFrame)
                << "tick 0.4 s after the number";
        }
        EXPECT_NEAR(go, 4.95, 2 * kFrame);
        if (tutorial == 1)
            EXPECT_LT(tutorialAt, 0) << "no tutorial once it was done";
        else
            EXPECT_NEAR(tutorialAt, 4.95 + 0.75, 2 * kFrame);
        EXPECT_NEAR(finishAt, 4.95 + 6.75, 2 * kFrame);
        EXPECT_EQ(Adverts::interstitialCount() > 0, true);
        TearDown();
    }
}

TEST_F(RaceStartTest, NothingMovesBeforeTheGoSignalWhateverIsPressed) {
    QuestManager& q = open(4);
    MountControllerC& mount = *MountControllerC::ins;
    std::vector<Vec3> before;
    for (auto& o : q.level().Opponent)
        before.push_back(o->transform().position());
    const Vec3 mountBefore = mount.transform().position();
    start();
    // Steering, jump and a key are all held through the countdown, to show that none of them gets
    // through to the mount.
    VirtualInput::setAxis("Horizontal", 1.0f, InputSource::Script);
    VirtualInput::setAxis("Jump", 1.0f, InputSource::Script);
    VirtualInput::setKey(KeyCode::P, true, InputSource::Script);
    // Ends 0.15 s before the go signal. The later 1.5 s brings the time to 6.3 s, about 1.35 s
    // into the ride.
    seconds(4.8);
    EXPECT_FALSE(mount.StartRace);
    EXPECT_NEAR(across(mount.transform().position(), mountBefore), 0.0f, 0.05f);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(across(q.level().Opponent[i]->transform().position(), before[i]), 0.0f, 0.05f)
            << "opponents wait at their first waypoint";
    VirtualInput::release(InputSource::Script);
    seconds(1.5);
    EXPECT_TRUE(mount.StartRace);
    EXPECT_GT(across(mount.transform().position(), mountBefore), 3.0f);
}

TEST_F(RaceStartTest, CreationSwitchesOnOnlyTheLevelsObjects) {
    QuestManager& q = open(2); // goals only, alone, the first mount
    // currentQuest is an index from zero, so level 2 is entry 1.
    EXPECT_EQ(q.currentQuest, 1);
    EXPECT_EQ(q.CurrentLap, 0);
    EXPECT_TRUE(shown(q.Player[0]));
    EXPECT_FALSE(shown(q.Player[1])) << "the other mount keeps its state";
    EXPECT_TRUE(shown(q.InstructionPanel));
    EXPECT_TRUE(shown(q.CameraPath));
    EXPECT_FALSE(shown(q.ControlPanel));
    EXPECT_EQ(q.MainCam.get(), findWithTag("MainCamera"));
    EXPECT_EQ(q.opponentsText->text(), "Opponents: 0");
    EXPECT_EQ(q.JumpsToDoText->text(), "Jumps: 6");
    EXPECT_EQ(q.PerfectsToGetText->text(), "Perfects: 2");
    EXPECT_FALSE(q.pauseBtn->interactable());
}

TEST_F(RaceStartTest, MissingOrOutOfRangeLevelRacesLevelOneWithOneLogLine) {
    // Zero, too high, negative and both ends of int. Since the index is one less than the level,
    // INT_MIN is the value for which a plain subtraction would overflow.
    for (const int stored : {0, 99, -3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        SetUp();
        QuestManager& q = open(stored);
        EXPECT_EQ(q.currentQuest, 0);
        EXPECT_EQ(Log::count("CurrentLevel " + std::to_string(stored)), 1u);
        TearDown();
    }
}

TEST_F(RaceStartTest, StatusTextsFollowTheCounters) {
    QuestManager& q = open(4); // 3 laps, goals 12 jumps and 4 perfects
    struct Case {
        int jumps, perfects, lapsLeft;
        const char *jumpText, *perfectText, *lapText;
    };
    // CurrentLap holds the laps left and the text shows the lap being ridden: with 3 laps and 2
    // left, 3 - 2 + 1 = 2.
    const Case cases[] = {
        {0, 0, 3, "Jumps: 0\\12", "Perfects: 0\\4", "Laps: 1 \\ 3"},
        {2, 1, 2, "Jumps: 2\\12", "Perfects: 1\\4", "Laps: 2 \\ 3"},
        {15, 4, 1, "Jumps: 15\\12", "Perfects: 4\\4", "Laps: 3 \\ 3"}, // above the goal: not capped
    };
    for (const Case& c : cases) {
        q.jumpCount = c.jumps;
        q.excellentCount = c.perfects;
        q.CurrentLap = c.lapsLeft;
        q.CoinsCollected = 7;
        q.BoostsCollected = 2;
        q.UpdateStatus();
        EXPECT_EQ(q.JumpCountText->text(), c.jumpText);
        EXPECT_EQ(q.ExcellentCountText->text(), c.perfectText);
        EXPECT_EQ(q.LapsCountText->text(), c.lapText);
        EXPECT_EQ(q.ExtraCoinsText->text(), "7");
        EXPECT_EQ(q.BoostsText->text(), "2");
    }
    // A level without laps reads lap 1 of 0.
    QuestManager& goals = open(2);
    // By the same sum 0 - 0 + 1 gives lap 1, though the level has no laps.
    goals.UpdateStatus();
    EXPECT_EQ(goals.LapsCountText->text(), "Laps: 1 \\ 0");
}
