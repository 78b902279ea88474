#pragma once
// The main menu of the "MainMenu" scene: play, character and mode choice,
// the player's name, the demo run, the sound toggle, the level map, the rate
// and exit prompts and the store links; and gameStartPoint, which switches
// between the menu and the mount shop of each mode.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class gameStartPoint : public engine::Component {
  public:
    engine::Ref<engine::GameObject> MainMenu;
    engine::Ref<engine::GameObject> InApp;
    engine::Ref<engine::GameObject> RaceInApp;
    engine::Ref<engine::GameObject> ShowInApp;

    void start() override;
    void gotoMainMenu();
    void gotoRaceInApp();
    void gotoShowInApp();
};

// MainMenu keeps its panel switcher in a private field named `start`, which
// would hide the lifecycle callback of the same name; this base takes the
// callback and hands it on.
class MainMenuLifecycle : public engine::Component {
  public:
    void start() override { beforeFirstFrame(); }

  protected:
    virtual void beforeFirstFrame() = 0;
};

class MainMenu : public MainMenuLifecycle {
  public:
    static inline engine::Ref<MainMenu> instance;

    // ---- configuration ----
    engine::Ref<engine::GameObject> MainPanel, Rate, RateUs2, chooseGame, SetJockey, Exit,
        ChoosePlayerPnl, getBonusPnl, NamePnl;
    engine::Ref<engine::Text> PlayerName;
    engine::Ref<engine::Text> PlayerNameInApp;
    engine::Ref<engine::Button> volumeBtn;
    engine::Ref<engine::Button> ShowBtn;
    std::vector<std::string> playerImage; // sprite names, one per character
    engine::Ref<engine::Button> SelectGameBtn;
    std::vector<std::string> volImg; // [0] sound off, [1] sound on
    // The store pages the rate and more-games buttons open.
    std::string appPageUrl;
    std::string developerPageUrl;

    void awake() override;
    void update() override;

    void play();
    void ChoosePlayer1();
    void ChoosePlayer2();
    void ChoosePlayer3();
    void ChooseGame();
    void ChooseRace();
    void ChooseShow();
    void ChangeName();
    void SaveName();
    void playDemo();
    void GoToLoading();
    void GoToLevelSelection();
    void triggerAudio();
    void rateUrl();
    void moregames();
    void ExitWindow();
    void RateNow();
    void Ratelater();
    void Exityes();
    void ExitNo();
    void YesToBonus();
    void NoToBonus();
    void ExitPnl();
    void PlayGame();
    void PlayFreeMode();

  protected:
    void beforeFirstFrame() override;

  private:
    void choosePlayer(int character);
    engine::Sequence rateLater();

    engine::Ref<gameStartPoint> start;
};
