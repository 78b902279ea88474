#pragma once
// The race controller: one per race scene. It owns the state of the race
// being run (which level, its goals and objects, the counters the mount,
// the opponents and the obstacle judges update) and drives the race screen
// from the instructions through the countdown to the result and beyond.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// One level of the race table, as configured on the race controller.
struct RaceLevels {
    int PlayerNo = 0;
    int Laps = 0;
    std::vector<engine::Ref<engine::GameObject>> Opponent;
    std::vector<engine::Ref<engine::GameObject>> Obstacles;
    engine::Ref<engine::GameObject> FinishLine;
    int ExcellentsToAchieve = 0;
    int ObstaclesToJumps = 0;
    int OpponentMinSpeed = 4;
    int OpponentMaxSpeed = 9;
};

class QuestManager : public engine::Component {
  public:
    // The race controller of the running race.
    static inline engine::Ref<QuestManager> ins;

    // ---- configuration (set by the scene) ------------------------------------
    std::vector<engine::Ref<engine::GameObject>> Player;
    engine::Ref<engine::GameObject> TutorialPnl, StartGates, ControlPanel;
    std::vector<RaceLevels> Levels = std::vector<RaceLevels>(3);
    engine::Ref<engine::GameObject> InstructionPanel, SuccessPanel, FailurePanel, pausePanel,
        nativePanel;
    engine::Ref<engine::GameObject> MainCam, OtherCam, CameraPath, GameBtns, ScorePanel,
        AllScoresPanel;
    engine::Ref<engine::GameObject> RatePnl, DblrwrdBtn, winParticles;
    engine::Ref<engine::Text> JumpScore, ExcellentScore, ExtraScore, LevelScore, TotalScore;
    engine::Ref<engine::Text> CounterText;
    engine::Ref<engine::Text> JumpCountText, ExcellentCountText, LapsCountText, ExtraCoinsText,
        BoostsText;
    engine::Ref<engine::Text> JumpsToDoText, PerfectsToGetText, opponentsText;
    engine::Ref<engine::Text> PerfectPnlText, FloatingText;
    engine::Ref<engine::Button> pauseBtn, resumeBtn, nextLevelBtn;
    engine::ObjectTemplate CoinHitEffect, BoostHitEffect;
    // The developer's page in the store, opened from the rate prompt.
    std::string developerPageUrl;

    // ---- race state ------------------------------------------------------------
    int currentQuest = 0;
    int textureValue = 0;
    int CurrentLap = 0;
    int jumpCount = 0;
    int excellentCount = 0;
    int CoinsCollected = 0;
    int BoostsCollected = 0;
    int ArrivedAtPosition = 0;
    bool isCompleted = false;
    bool Failed = false;
    int currentScore = 0;
    int stars = 0;
    int Total = 0;

    // ---- lifecycle ------------------------------------------------------------
    void awake() override;
    void onDestroy() override;
    // A won race whose result is still on its way (the finish's slow motion,
    // its scores not yet set, or the rating asked first) is paid and recorded
    // before the program ends.
    void onApplicationQuit() override;

    // ---- race start and status -----------------------------------------------
    void StartGame();
    void UpdateStatus();
    void ResetObstacles();

    // ---- results ----------------------------------------------------------------
    void QuestFail();
    engine::Sequence wait(float x);
    void QuestCompleted();
    void RateNow();
    void NoToShopOrRate();
    void saveData();
    void DoubleTheReward();

    // ---- pause and leaving -----------------------------------------------------
    void Pause();
    void Resume();
    void GotoHome();
    void NextQuest();
    // The failure screen's way to the level map: records nothing.
    void GotoLevelMap();
    void RetryQuest();
    void WatchVideo();

    // The level record of the running race (the table's entry for currentQuest).
    const RaceLevels& level() const;
    // The race has ended (lost, won, or the mount is past the line) and its
    // result is on its way.
    bool raceOver() const;
    // The game speed the race runs at when nothing holds it: full, a tenth
    // while the first race's hints run, the finish's slow motion past the line.
    float raceTimeScale() const;

  private:
    engine::Sequence loadQuest();
    engine::Sequence counter(int x);
    void setInstructions();
    engine::Sequence stay(float x);
    void ShowShopAndRatePnls(bool win);
    engine::Sequence waitForAnimation(float x);
    void SetScores();
    engine::Sequence pauseToResume();
    // A won race's stars and unlock go to level progression once, when its
    // scores are set, however the player then leaves the result.
    void recordResult();
    // Leaving a won race (or doubling its reward) before its scores were set
    // still pays and records it.
    void settleBeforeLeaving();
    // The first race's hints are up and not yet stepped through.
    bool hintsRunning() const;
    // Game seconds for the pause screen's waits: as given, or a tenth of
    // them while the hints run the game at a tenth of its speed, so the
    // screen takes as long on the clock as it does in any other race.
    float pauseSeconds(float s) const;
    void putHintsAway();

    bool scoresSet_ = false;
    bool resultRecorded_ = false;
};
