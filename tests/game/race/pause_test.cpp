/*
 * These tests cover the pause of a race: the delay before it stops time, the resume, a race that
 * ends beneath it, and the ways out to other scenes. Each test opens a level through the fixture,
 * which returns the race controller; most then ride past the go signal. After that they press
 * buttons by name and compare panels, the mount's position and the global time scale before and
 * after a measured wait. Those waits still run out at a time scale of zero, so they can measure a
 * frozen race.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/services/adverts.h"
#include "race_fixture.h"

using namespace engine;

namespace {
struct PauseTest : test::RaceFixture {
    float mountZ() const { return MountControllerC::ins->transform().position().z; }
    // Needs an open race, because it confirms that race's instruction panel. The countdown takes
    // 4.95 s, so a wait of 6 s leaves about a second of riding.
    void racing(QuestManager&) {
        start();
        seconds(6.0); // past the go signal
    }
};
} // namespace

TEST_F(PauseTest, PauseHoldsOffForOneAndAHalfSecondsThenFreezes) {
    QuestManager& q = open(1);
    racing(q);
    ASSERT_TRUE(pressButton("PauseBtn"));
    EXPECT_TRUE(q.pausePanel->activeSelf());
    EXPECT_FALSE(q.resumeBtn->interactable());
    EXPECT_FALSE(pressButton("ResumeBtn")) << "not usable before the pause takes hold";
    const float z0 = mountZ();
    // 1.4 s is just short of the hold-off and the next 0.2 s makes 1.6 s, so the two waits close
    // in on the freeze at 1.5 s from both sides.
    seconds(1.4);
    EXPECT_GT(mountZ(), z0 + 5.0f) << "the race goes on meanwhile";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    seconds(0.2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const float frozen = mountZ();
    seconds(2.0);
    EXPECT_FLOAT_EQ(mountZ(), frozen);

    // Only the difference counts, since the race may have shown adverts before this point.
    const int adverts = Adverts::interstitialCount();
    ASSERT_TRUE(pressButton("ResumeBtn"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Adverts::interstitialCount(), adverts + 1);
    seconds(0.2);
    EXPECT_GT(mountZ(), frozen) << "moving at once";
    EXPECT_FALSE(q.pauseBtn->interactable());
    EXPECT_TRUE(q.pausePanel->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(q.pauseBtn->interactable()) << "the pause button comes back 0.25 s later";
    EXPECT_FALSE(q.pausePanel->activeSelf());
}

// The race ends under a pause that is still taking hold: the mount crosses
// the line first, or falls. Resuming leads on to the result at the race end's
// speed, with no riding buttons and no second pause over it.
TEST_F(PauseTest, ARaceThatEndsUnderThePauseResumesIntoItsResult) {
    for (const bool crossesTheLine : {true, false}) {
        SCOPED_TRACE(crossesTheLine);
        // The framework has already called SetUp once and calls TearDown again after the body, so
        // both must bear being repeated. The calls here give each pass its own race and
        // preferences.
        SetUp();
        QuestManager& q = open(1);
        racing(q);
        q.Levels[0].ObstaclesToJumps = 0;
        q.Levels[0].ExcellentsToAchieve = 0;
        ASSERT_TRUE(pressButton("PauseBtn"));
        // Puts the race end inside the 1.5 s hold-off, before time stops.
        seconds(0.2);
        MountControllerC& mount = *MountControllerC::ins;
        if (crossesTheLine) {
            // With one lap left the next crossing is the last, and the goals of zero above are met
            // without riding a jump.
            q.CurrentLap = 1;
            GameObject& line = *q.level().FinishLine;
            line.setActive(true);
            mount.onTriggerEnter(*line.getComponent<Collider>());
            ASSERT_TRUE(mount.finished);
        } else {
            q.QuestFail();
        }
        seconds(3.0);
        ASSERT_EQ(Time::timeScale(), 0.0f) << "the pause took hold";
        ASSERT_TRUE(pressButton("ResumeBtn"));
        // A win has already set the finish's slow motion, and resuming must bring back that 0.5
        // and not a plain 1.
        EXPECT_EQ(Time::timeScale(), crossesTheLine ? 0.5f : 1.0f);
        seconds(0.6);
        EXPECT_FALSE(q.pausePanel->activeSelf());
        EXPECT_FALSE(q.GameBtns->activeSelf());
        EXPECT_FALSE(q.pauseBtn->interactable());
        EXPECT_TRUE(q.nativePanel->activeSelf()) << "the result's shade";
        seconds(4.0);
        EXPECT_TRUE((crossesTheLine ? q.SuccessPanel : q.FailurePanel)->activeSelf());
        EXPECT_EQ(Prefs::getInt(prefs::coins), q.Total);
        TearDown();
    }
}

TEST_F(PauseTest, EveryWayOutSetsTheTimeScaleBackToOne) {
    struct Case {
        const char* button;
        const char* opens;
    };
    for (const Case c : {Case{"HomeBtn", "MainMenu"}, Case{"RetryBtn", "Savana"},
                         Case{"NextLevelBtn", "LevelSelection"}}) {
        SCOPED_TRACE(c.button);
        SetUp();
        QuestManager& q = open(1);
        racing(q);
        q.QuestFail();
        seconds(3.0);
        // Set by hand, so that a scale of 1 afterwards can only come from the way out being
        // tested.
        Time::setTimeScale(0.5f);
        if (std::string(c.button) == "HomeBtn")
            q.GotoHome();
        else
            ASSERT_TRUE(pressButton(c.button));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        frames(1);
        EXPECT_EQ(activeSceneName(), c.opens);
        TearDown();
    }
}

TEST_F(PauseTest, RetryStartsTheSameLevelFromScratchAndKeepsThePaidCoins) {
    QuestManager& q = open(3);
    // This reference turns false once the controller is destroyed, which tells a new race from a
    // reset one. After the retry, q itself must not be used.
    Ref<QuestManager> before(q);
    racing(q);
    q.jumpCount = 2;
    q.QuestFail();
    seconds(3.0);
    // Two jumps at 25 coins each; the retry must neither take them back nor pay them twice.
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50);
    ASSERT_TRUE(pressButton("RetryBtn"));
    frames(1);
    QuestManager& again = *QuestManager::ins;
    EXPECT_FALSE(before) << "a new race controller";
    EXPECT_EQ(again.currentQuest, 2);
    EXPECT_EQ(again.jumpCount, 0);
    EXPECT_FALSE(again.Failed);
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50);
}

TEST_F(PauseTest, ButtonsThatHideTheirOwnPanelStillClick) {
    open(1);
    GameObject* clicks = findObject("ButtonClicks");
    ASSERT_TRUE(clicks);
    AudioSource& source = *clicks->getComponent<AudioSource>();
    ASSERT_TRUE(source.clip());
    start(); // the start button hides the instruction panel it sits on
    // The list of one-shots keeps growing: two clicks by the start, then a third for the pause
    // button.
    EXPECT_EQ(source.oneShots().size(), 2u) << "the control choice and the start";
    seconds(6.0);
    ASSERT_TRUE(pressButton("PauseBtn")); // the pause button hides its own row
    EXPECT_EQ(source.oneShots().size(), 3u);
    EXPECT_FALSE(Log::contains("click not played")) << Log::lines().back();
}
