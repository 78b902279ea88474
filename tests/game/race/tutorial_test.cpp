/*
 * Plays the first race's hints on a running level and checks the controls they reveal, the speed
 * of the game and how pausing or failing cuts in. firstRace clears the stored tutorial flag,
 * starts a race and steps until the hint panel is up; tests then press buttons or keys and read
 * the step count x, the panel and the time scale. The last step stores 1 in the flag, which keeps
 * the hints out of later races. Waits come in two kinds, real seconds and slowed game seconds, and
 * mixing them up is out by a factor of ten. One test covers the quest tray instead.
 */
#include "race_fixture.h"

#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/race/quest_open_close.h"
#include "game/race/tutorial.h"

using namespace engine;

namespace {

struct TutorialTest : test::RaceFixture {
    // A first race: the level's start, up to the hint panel 0.75 s after the go.
    Tutorial& firstRace(int level = 3) {
        // Must come before the level opens: the fixture's races otherwise count as having had the
        // hints, and no panel would appear.
        Prefs::setInt(prefs::Tutorial, 0);
        QuestManager& q = open(level);
        start();
        // Gives up after 480 frames, so a panel that never comes fails the check below.
        for (int i = 0; i < 60 * 8 && !(q.TutorialPnl && q.TutorialPnl->activeInHierarchy()); ++i)
            frames(1);
        EXPECT_TRUE(q.TutorialPnl && q.TutorialPnl->activeInHierarchy());
        frames(1);
        return *q.TutorialPnl->getComponent<Tutorial>();
    }
    // A null reference counts as not shown, and so does an object that is active itself under an
    // inactive parent.
    static bool shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
    // Real seconds at the tutorial's tenth of the speed.
    void gameSeconds(double s) { seconds(s / Tutorial::kSlowTimeScale); }
};

TEST_F(TutorialTest, FivePressesRevealTheControlsInTurnThenFullSpeedForGood) {
    Tutorial& t = firstRace();
    // Turns false once the tutorial is destroyed, which is how the end of the test sees that it is
    // gone.
    const Ref<Tutorial> alive(t);
    ASSERT_EQ(t.ins.size(), 5u);
    // A copy, because the tutorial and its own list are gone by the time the last loop reads the
    // hints.
    const std::vector<BtnsInfo> hints = t.ins;
    const char* controls[5] = {"SteerBtns", "JumpBtn", "SpeedBtn", "EaseBtn", "PauseBtn"};
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(hints[i].Obj);
        EXPECT_EQ(hints[i].Obj->name(), controls[i]);
        EXPECT_TRUE(shown(t.InfoPnl));
        EXPECT_EQ(t.Discription->text(), hints[i].info);
        // Controls add up while the hand moves on: at i = 2 controls 0 to 2 are out, and only hand
        // 2 shows.
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(hints[j].Obj->activeSelf(), j <= i) << "control " << j;
            EXPECT_EQ(hints[j].animatedHand->activeSelf(), j == i) << "hand " << j;
        }
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f) << "slow until the last press";
        ASSERT_TRUE(pressButton("TutorialNextBtn"));
        // The last press has no gap after it, and hints[i + 1] would run past the end.
        if (i == 4) break;
        // The gap: panel and hand away for 0.05 s of game time, nothing new yet.
        frames(1);
        EXPECT_FALSE(shown(t.InfoPnl));
        EXPECT_FALSE(hints[i].animatedHand->activeSelf());
        EXPECT_FALSE(hints[i + 1].Obj->activeSelf());
        EXPECT_FALSE(pressButton("TutorialNextBtn")) << "nothing to press in the gap";
        // 0.04 game seconds take 0.4 real ones and fall short of the 0.05 gap; the 0.02 after them
        // carry it past.
        gameSeconds(0.04);
        EXPECT_FALSE(shown(t.InfoPnl));
        gameSeconds(0.02);
        EXPECT_TRUE(shown(t.InfoPnl));
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Prefs::getInt(prefs::Tutorial), 1);
    frames(1);
    EXPECT_FALSE(alive) << "the tutorial's object is gone";
    for (const BtnsInfo& h : hints) {
        EXPECT_TRUE(h.Obj->activeSelf()) << "every control stays";
        EXPECT_FALSE(h.animatedHand->activeSelf());
    }
}

TEST_F(TutorialTest, ReturnSpaceAndTheGamepadsAStepOnOncePerPress) {
    // gtest's own SetUp and TearDown surround the loop's, so the fixture must bear two SetUps in a
    // row at the start and two TearDowns in a row at the end.
    for (const KeyCode key : {KeyCode::Return, KeyCode::Space, KeyCode::JoystickButton0}) {
        SCOPED_TRACE(static_cast<int>(key));
        SetUp();
        Tutorial& t = firstRace();
        VirtualInput::setKey(key, true, InputSource::Script);
        frames(1);
        EXPECT_EQ(t.x, 1);
        // Still held through the gap and the next hint: no second step.
        gameSeconds(0.1);
        EXPECT_EQ(t.x, 1);
        EXPECT_TRUE(shown(t.InfoPnl));
        // The frame with the key up is what makes the next key-down a new press, taking x from 1
        // to 2.
        VirtualInput::setKey(key, false, InputSource::Script);
        frames(1);
        VirtualInput::setKey(key, true, InputSource::Script);
        frames(1);
        EXPECT_EQ(t.x, 2);
        // The second press is still held here and would otherwise be down when the next key's race
        // begins.
        VirtualInput::release(InputSource::Script);
        TearDown();
    }
}

TEST_F(TutorialTest, DoneOnceMeansNoHintsAndFullSpeed) {
    // The fixture's races have the hints behind them already.
    QuestManager& q = open(3);
    start();
    // 540 frames, longer than the 480 firstRace allows for the panel to appear, so its absence
    // means something.
    for (int i = 0; i < 60 * 9; ++i) {
        frames(1);
        ASSERT_FALSE(shown(q.TutorialPnl));
        ASSERT_FLOAT_EQ(Time::timeScale(), 1.0f);
    }
    for (const char* name : {"LeftBtn", "JumpBtn", "SpeedBtn", "EaseBtn", "PauseBtn"})
        EXPECT_NE(findObject(name), nullptr) << name;
}

TEST_F(TutorialTest, TrayPressedTwiceQuicklyEndsOpenWithTheOpenPicture) {
    open(3);
    start();
    frames(2);
    GameObject* tray = QuestManager::ins->ScorePanel.get();
    ASSERT_TRUE(tray);
    auto* toggle = tray->getComponent<questOpenClose>();
    auto* anim = tray->getComponent<Animator>();
    ASSERT_TRUE(toggle && anim);
    Image* picture = toggle->openCloseBtn->image();
    // Taken before the first press, as the place the tray must come back to.
    const Vec2 openAt = tray->getComponent<UiRect>()->anchoredPosition();

    // Once: it slides away and the picture follows 1.5 s later.
    ASSERT_TRUE(pressButton("QuestTrayBtn"));
    EXPECT_FALSE(toggle->isOpen);
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "QuestSlide");
    seconds(1.4);
    // Entry 0 is the open picture and entry 1 the closed one; 1.4 s is just short of the swap,
    // 1.55 s just past it.
    EXPECT_EQ(picture->sprite(), toggle->questTray[0]);
    seconds(0.15);
    EXPECT_EQ(picture->sprite(), toggle->questTray[1]);
    EXPECT_LT(tray->getComponent<UiRect>()->anchoredPosition().x, openAt.x - 1000.0f);

    // Twice quickly: close is undone at once, and after both waits the open picture stays.
    ASSERT_TRUE(pressButton("QuestTrayBtn"));
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "QuestSlideR");
    // Starting from closed, the three presses open, close and open again, a frame apart so that
    // the animator's state can be read after each.
    ASSERT_TRUE(pressButton("QuestTrayBtn"));
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "QuestSlide");
    ASSERT_TRUE(pressButton("QuestTrayBtn"));
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "QuestSlideR");
    EXPECT_TRUE(toggle->isOpen);
    // Long enough for the waits of all three presses to run out; if the close in the middle still
    // took effect, entry 1 would show.
    seconds(1.6);
    EXPECT_EQ(picture->sprite(), toggle->questTray[0]);
    EXPECT_NEAR(tray->getComponent<UiRect>()->anchoredPosition().x, openAt.x, 0.01f);
}

} // namespace

TEST_F(TutorialTest, APauseKeepsTheHintsSlowAndTheRaceEndPutsThemAwayForNextTime) {
    Tutorial& t = firstRace();
    QuestManager& q = *QuestManager::ins;
    // The pause button is still hidden behind its hint; the keyboard's pause.
    // It takes hold after the 1.5 s it takes at full speed, not ten times that.
    q.Pause();
    // Real seconds, although the game runs at a tenth: 1.4 is before the pause takes hold, 1.6
    // after it.
    seconds(1.4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    EXPECT_FALSE(q.resumeBtn->interactable());
    seconds(0.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(q.resumeBtn->interactable());
    ASSERT_TRUE(pressButton("ResumeBtn"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f) << "the hints still run";
    EXPECT_TRUE(shown(t.InfoPnl));
    seconds(0.3);
    EXPECT_FALSE(q.pausePanel->activeSelf()) << "the pause screen goes as quickly as ever";

    // No frame runs between this call and the checks, so QuestFail itself must hide the hints and
    // restore the speed.
    q.QuestFail();
    EXPECT_FALSE(shown(q.TutorialPnl)) << "no hint behind the result";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the result comes at the race's own speed";
    EXPECT_NE(Prefs::getInt(prefs::Tutorial), 1) << "the next race shows them again";
}

TEST_F(TutorialTest, WhilePausedTheKeysLeaveTheLastHintAndTheRaceStaysStill) {
    Tutorial& t = firstRace();
    // Each wait is slightly longer than the 0.05 gap, during which the button can't be pressed;
    // four rounds bring x to 4.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pressButton("TutorialNextBtn"));
        gameSeconds(0.06);
    }
    ASSERT_EQ(t.x, 4) << "the last hint: the pause button";
    ASSERT_TRUE(pressButton("PauseBtn"));
    gameSeconds(1.6);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // One frame down and one frame up, so each tap is a fresh press and would count as a step if
    // the pause let it through.
    auto tap = [this](KeyCode key) {
        VirtualInput::setKey(key, true, InputSource::Script);
        frames(1);
        VirtualInput::setKey(key, false, InputSource::Script);
        frames(1);
    };
    for (const KeyCode key : {KeyCode::Return, KeyCode::Space, KeyCode::JoystickButton0})
        tap(key);
    EXPECT_EQ(t.x, 4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "still paused";

    ASSERT_TRUE(pressButton("ResumeBtn"));
    tap(KeyCode::Return);
    EXPECT_EQ(Prefs::getInt(prefs::Tutorial), 1) << "once resumed the key steps the hint away";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, TheBackKeyPausesOnceTheHintsHaveShownThePauseButton) {
    Tutorial& t = firstRace();
    QuestManager& q = *QuestManager::ins;
    auto back = [this] {
        UiSystem::navigate(UiCommand::Cancel);
        frames(1);
    };
    back();
    EXPECT_FALSE(q.pausePanel->activeSelf()) << "the pause button is not out yet";
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pressButton("TutorialNextBtn"));
        gameSeconds(0.06);
    }
    ASSERT_EQ(t.x, 4) << "the last hint: the pause button";
    // The panel is up within a frame, whereas the game's clock stops only when the pause takes
    // hold 1.5 s later.
    back();
    EXPECT_TRUE(q.pausePanel->activeSelf()) << "Escape pauses, as the hint's button does";
}
