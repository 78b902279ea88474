#include "game/race/quest_manager.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/services/adverts.h"
#include "engine/services/application.h"
#include "engine/services/preferences.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/reward_claims.h"
#include "game/kit/smooth_follow.h"
#include "game/kit/star_reveal.h"
#include "game/race/obstacles_collision_manager.h"
#include "game/race/race_rider.h"
#include "game/race/tutorial.h"

using namespace engine;

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
bool shown(const Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->activeSelf();
}
void setText(const Ref<Text>& t, std::string s) {
    if (Text* text = t.get()) text->setText(std::move(s));
}
void showObjectOf(const Ref<Text>& t, bool on) {
    if (Text* text = t.get()) text->gameObject().setActive(on);
}
void setInteractable(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->setInteractable(on);
}
AudioSource* audioOf(GameObject* g) {
    return g ? g->getComponent<AudioSource>() : nullptr;
}
} // namespace

const RaceLevels& QuestManager::level() const {
    static const RaceLevels none;
    if (currentQuest < 0 || currentQuest >= static_cast<int>(Levels.size())) return none;
    return Levels[static_cast<std::size_t>(currentQuest)];
}

// ---- creation and the load sequence ---------------------------------------------

void QuestManager::awake() {
    ins = Ref<QuestManager>(this);
    show(OtherCam, false);
    MainCam = Ref<GameObject>(findWithTag("MainCamera"));

    const int chosen = Prefs::getInt(prefs::CurrentLevel);
    // Checked before the level becomes an index: a hand-edited store may hold
    // the lowest int, which has no level before it.
    currentQuest = 0;
    if (chosen >= 1 && chosen <= static_cast<int>(Levels.size())) {
        currentQuest = chosen - 1;
    } else {
        // The level map always stores a level first; without one we race level 1.
        Log::line("CurrentLevel ", chosen, " is not a level of this track (1 to ", Levels.size(),
                  "); racing level 1");
    }
    currentScore = 0;
    setInteractable(pauseBtn, false);
    show(nativePanel, false);

    if (Levels.empty()) return;
    const RaceLevels& L = level();
    textureValue = L.PlayerNo;
    for (const auto& o : L.Obstacles)
        show(o, true);
    for (const auto& o : L.Opponent)
        show(o, true);
    CurrentLap = L.Laps;
    startSequence(loadQuest());
}

void QuestManager::onDestroy() {
    if (ins.get() == this) ins.reset();
}

Sequence QuestManager::loadQuest() {
    currentScore = 0;
    Time::setTimeScale(1.0f);
    if (textureValue >= 0 && textureValue < static_cast<int>(Player.size())) {
        GameObject* mount = Player[static_cast<std::size_t>(textureValue)].get();
        if (mount) {
            mount->setActive(true);
            if (!winParticles)
                if (auto* m = mount->getComponent<RaceRider>()) winParticles = m->WinStars;
        }
    }
    show(ControlPanel, false);
    show(InstructionPanel, true);
    setInstructions();
    show(CameraPath, true);
    isCompleted = false;
    co_return;
}

void QuestManager::StartGame() {
    show(InstructionPanel, false);
    show(OtherCam, false);
    show(MainCam, true);
    show(CameraPath, false);
    if (GameObject* cam = MainCam.get())
        if (auto* follow = cam->getComponent<SmoothFollow>()) follow->setEnabled(true);
    show(ControlPanel, true);
    show(GameBtns, true);
    setInteractable(pauseBtn, true);
    UpdateStatus();
    Adverts::showInterstitial();
    startSequence(counter(3));
}

Sequence QuestManager::counter(int x) {
    showObjectOf(CounterText, true);
    while (x > 0) {
        showObjectOf(CounterText, true);
        setText(CounterText, std::to_string(x));
        co_await engine::wait(0.4f);
        AudioSource* tick = CounterText ? audioOf(&CounterText->gameObject()) : nullptr;
        if (tick) tick->play();
        co_await engine::wait(1.25f);
        if (tick) tick->stop();
        showObjectOf(CounterText, false);
        x = x - 1;
    }
    // The go signal: no text, only the gates and their sound.
    showObjectOf(CounterText, false);
    if (GameObject* gates = StartGates.get()) {
        if (auto* a = gates->getComponent<Animator>()) a->setEnabled(true);
        if (auto* s = audioOf(gates)) s->play();
    }
    if (RaceRider* mount = RaceRider::riding.get()) mount->StartRace = true;
    co_await engine::wait(0.75f);
    if (Prefs::getInt(prefs::Tutorial) != 1) show(TutorialPnl, true);
    co_await engine::wait(1.0f);
    show(StartGates, false);
    co_await engine::wait(5.0f);
    show(level().FinishLine, true);
}

// ---- counters and texts ----------------------------------------------------------

void QuestManager::setInstructions() {
    const RaceLevels& L = level();
    setText(opponentsText, "Opponents: " + std::to_string(L.Opponent.size()));
    setText(JumpsToDoText, "Jumps: " + std::to_string(L.ObstaclesToJumps));
    setText(PerfectsToGetText, "Perfects: " + std::to_string(L.ExcellentsToAchieve));
    setText(BoostsText, std::to_string(BoostsCollected));
    setText(ExtraCoinsText, std::to_string(CoinsCollected));
}

void QuestManager::UpdateStatus() {
    const RaceLevels& L = level();
    setText(JumpCountText,
            "Jumps: " + std::to_string(jumpCount) + "\\" + std::to_string(L.ObstaclesToJumps));
    setText(ExcellentCountText, "Perfects: " + std::to_string(excellentCount) + "\\" +
                                    std::to_string(L.ExcellentsToAchieve));
    setText(LapsCountText,
            "Laps: " + std::to_string(L.Laps - CurrentLap + 1) + " \\ " + std::to_string(L.Laps));
    setText(BoostsText, std::to_string(BoostsCollected));
    setText(ExtraCoinsText, std::to_string(CoinsCollected));
}

void QuestManager::ResetObstacles() {
    for (const auto& group : level().Obstacles) {
        GameObject* g = group.get();
        if (!g || !g->activeInHierarchy()) continue;
        for (ObstaclesCollisionManager* judge :
             g->getComponentsInChildren<ObstaclesCollisionManager>())
            judge->ResetObstacle();
    }
}

// ---- results --------------------------------------------------------------------

void QuestManager::QuestFail() {
    // A race has one result, paid once: a fall after the win (enemies are
    // still about on the result screen) or a second word of the loss changes
    // nothing.
    if (Failed || isCompleted) return;
    Failed = true;
    putHintsAway();
    show(ControlPanel, false);
    show(GameBtns, false);
    show(ScorePanel, false);
    startSequence(stay(1.5f));
}

Sequence QuestManager::stay(float x) {
    show(nativePanel, true);
    co_await engine::wait(x);
    show(FailurePanel, true);
    co_await engine::wait(0.5f);
    SetScores();
}

Sequence QuestManager::wait(float x) {
    putHintsAway();
    show(GameBtns, false);
    show(ControlPanel, false);
    if (isCompleted || Failed) co_return;
    co_await engine::wait(x);
    if (Failed) co_return; // lost meanwhile: a fall before the win was scored
    isCompleted = true;
    show(ScorePanel, false);
    ShowShopAndRatePnls(true);
}

void QuestManager::ShowShopAndRatePnls(bool win) {
    if (!win) return;
    if (currentQuest == 0 || currentQuest % 2 == 1)
        QuestCompleted();
    else
        show(RatePnl, true); // the player answers through RateNow or NoToShopOrRate
}

void QuestManager::RateNow() {
    if (!developerPageUrl.empty()) Application::openUrl(developerPageUrl);
    show(RatePnl, false);
    if (isCompleted)
        QuestCompleted();
    else if (Failed)
        startSequence(stay(1.5f));
}

void QuestManager::NoToShopOrRate() {
    show(RatePnl, false);
    if (isCompleted)
        QuestCompleted();
    else
        startSequence(stay(1.5f));
}

void QuestManager::QuestCompleted() {
    show(SuccessPanel, true);
    setInteractable(pauseBtn, false);
    show(nativePanel, true);
    setInteractable(nextLevelBtn, false);
    if (currentQuest == 0 || currentQuest % 2 == 1) {
        show(DblrwrdBtn, false);
    } else {
        show(DblrwrdBtn, true);
        if (GameObject* b = DblrwrdBtn.get())
            if (auto* button = b->getComponent<Button>())
                button->setInteractable(Application::internetReachability() !=
                                        Application::Reachability::NotReachable);
    }
    startSequence(waitForAnimation(1.0f));
}

Sequence QuestManager::waitForAnimation(float x) {
    // A pause left over from a race that ended under it does not freeze the
    // result on its way.
    if (shown(pausePanel) && !raceOver()) {
        co_await engine::wait(x);
        setInteractable(resumeBtn, true);
        Time::setTimeScale(0.0f);
    }
    if (shown(SuccessPanel)) {
        co_await engine::wait(0.5f);
        SetScores();
        co_await engine::wait(1.0f);
        setInteractable(nextLevelBtn, true);
    }
}

void QuestManager::SetScores() {
    // The coins of a race are paid once, whichever way the result was reached.
    if (scoresSet_) return;
    const RaceLevels& L = level();
    if (Failed) {
        currentScore = 0;
    } else {
        const bool jumpsMet = jumpCount >= L.ObstaclesToJumps;
        const bool perfectsMet = excellentCount >= L.ExcellentsToAchieve;
        const int position = ArrivedAtPosition;
        int bonus = 0;
        const char* row = "";
        if (jumpsMet && perfectsMet && L.Laps > 0 && position == 1) {
            stars = 3, bonus = 250, row = "1";
        } else if (jumpsMet && perfectsMet && L.Laps == 0) {
            stars = 3, bonus = 250, row = "0";
        } else if (jumpsMet || perfectsMet) {
            stars = 2, bonus = 150, row = "2";
        } else if (position == 2 || position == 3) {
            stars = 2, bonus = 150, row = "2";
        } else {
            stars = 1, bonus = 50, row = "3";
        }
        currentScore += bonus;
        Log::line(row);
        if (GameObject* w = winParticles.get()) {
            w->setActive(true);
            if (StarReveal* reveal = StarReveal::instance.get()) reveal->setStars(stars);
        }
    }
    show(AllScoresPanel, true);
    const int extra = CoinsCollected * 25 + BoostsCollected * 50;
    setText(JumpScore, std::to_string(jumpCount) + " x 25");
    setText(ExcellentScore, std::to_string(excellentCount) + " x 50");
    setText(ExtraScore, "+ " + std::to_string(extra));
    setText(LevelScore, std::to_string(currentScore));
    Total = jumpCount * 25 + excellentCount * 50 + currentScore + extra;
    setText(TotalScore, " = " + std::to_string(Total));
    addToBalance(prefs::coins, Total);
    scoresSet_ = true;
    if (isCompleted && !Failed) recordResult();
}

void QuestManager::recordResult() {
    if (resultRecorded_ || Failed) return;
    resultRecorded_ = true;
    // Without level progression there is nothing to record the result in.
    if (LevelManger* progress = LevelManger::ins.get())
        progress->recordCompleted(stars, currentQuest + 1);
}

void QuestManager::settleBeforeLeaving() {
    if (isCompleted && !Failed && !scoresSet_) SetScores();
}

void QuestManager::onApplicationQuit() {
    // Past the line a race that has not been lost is won (a place that does
    // not pass loses it at the line): the finish's slow motion, still playing,
    // does not take that away.
    const RaceRider* mount = RaceRider::riding.get();
    if (!isCompleted && !Failed && mount && mount->finished) isCompleted = true;
    settleBeforeLeaving();
}

void QuestManager::DoubleTheReward() {
    // The offer is up half a second before the scores: a quick press doubles
    // the race's total, not the nothing counted so far.
    settleBeforeLeaving();
    addToBalance(prefs::coins, Total);
    Total = Total * 2;
    setText(TotalScore, " = " + std::to_string(Total));
    show(DblrwrdBtn, false);
}

void QuestManager::saveData() {
    Prefs::setInt(prefs::currentQuest, currentQuest);
    addToBalance(prefs::coins, currentScore);
}

// ---- pause and leaving ------------------------------------------------------------

void QuestManager::Pause() {
    show(pausePanel, true);
    setInteractable(pauseBtn, false);
    setInteractable(resumeBtn, false);
    show(GameBtns, false);
    show(nativePanel, true);
    startSequence(waitForAnimation(pauseSeconds(1.5f)));
}

float QuestManager::pauseSeconds(float s) const {
    return hintsRunning() ? s * Tutorial::kSlowTimeScale : s;
}

bool QuestManager::hintsRunning() const {
    const GameObject* hints = TutorialPnl.get();
    return hints && hints->activeSelf() && hints->getComponent<Tutorial>();
}

void QuestManager::putHintsAway() {
    // A race that ends before the hints were stepped through leaves them for
    // the next race; their panel would stand behind the result.
    if (!hintsRunning()) return;
    show(TutorialPnl, false);
    // Nor does their tenth of the speed outlast them: a fall during the
    // hints would bring the result ten times slower. The finish sets its own.
    if (Time::timeScale() == Tutorial::kSlowTimeScale) Time::setTimeScale(1.0f);
}

bool QuestManager::raceOver() const {
    const RaceRider* mount = RaceRider::riding.get();
    return Failed || isCompleted || (mount && mount->finished);
}

float QuestManager::raceTimeScale() const {
    const RaceRider* mount = RaceRider::riding.get();
    if (mount && mount->finished) return RaceRider::kFinishTimeScale;
    return hintsRunning() ? Tutorial::kSlowTimeScale : 1.0f;
}

void QuestManager::Resume() {
    // Back to the race's own speed: a tenth while the first race's hints run,
    // the finish's slow motion when the pause was taken just before the line.
    Time::setTimeScale(raceTimeScale());
    startSequence(pauseToResume());
    Adverts::showInterstitial();
}

Sequence QuestManager::pauseToResume() {
    co_await engine::wait(pauseSeconds(0.25f));
    show(pausePanel, false);
    // A race that ended under the pause goes on to its result: no riding
    // buttons, no second pause, and the result's shade stays.
    if (raceOver()) co_return;
    show(GameBtns, true);
    setInteractable(pauseBtn, true);
    show(nativePanel, false);
}

void QuestManager::GotoHome() {
    settleBeforeLeaving();
    Time::setTimeScale(1.0f);
    show(nativePanel, false);
    show(FailurePanel, false);
    show(SuccessPanel, false);
    show(AllScoresPanel, false);
    loadScene("MainMenu");
    Adverts::showInterstitial();
}

void QuestManager::NextQuest() {
    settleBeforeLeaving();
    Time::setTimeScale(1.0f);
    // A lost race records nothing: stars of 0 would overwrite a level won
    // earlier and unlock the next one. A won race is usually recorded already.
    if (!Failed && !resultRecorded_) {
        resultRecorded_ = true;
        if (LevelManger* progress = LevelManger::ins.get())
            progress->LevelCompleted(stars, currentQuest + 1);
    }
    Adverts::showInterstitial();
    loadScene("LevelSelection");
    show(nativePanel, false);
}

void QuestManager::GotoLevelMap() {
    Time::setTimeScale(1.0f);
    Adverts::showInterstitial();
    loadScene("LevelSelection");
    show(nativePanel, false);
}

void QuestManager::RetryQuest() {
    settleBeforeLeaving();
    Time::setTimeScale(1.0f);
    loadScene(activeSceneName());
    Adverts::showInterstitial();
    show(nativePanel, false);
}

void QuestManager::WatchVideo() {}
