#pragma once
// The loading screen between the menus and a race, and its small companions.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

class loading : public engine::Component {
  public:
    // How long the screen stays before the track opens (seconds).
    static constexpr float kWaitSeconds = 1.0f;
    engine::Ref<engine::Text> tipsTextField;
    std::vector<std::string> Tips;
    std::vector<bool> GoToSavana = std::vector<bool>(20, false);

    void start() override;
    void showTips();
    // The scene the stored level opens: "Savana" or "Jungle", where a level
    // whose track is not in the game yet opens "Savana".
    std::string trackSceneFor(int level) const;

  private:
    engine::Sequence open();
};

// A panel that removes itself 7 seconds after it first shows.
class loadingPanel : public engine::Component {
  public:
    void start() override;
};
class loadingPnl : public engine::Component {
  public:
    void start() override;
};

// A countdown from 5 that starts again whenever it runs out, for the whole run.
class LoadRewarded : public engine::Component {
  public:
    float interval = 10.0f;
    void start() override;
    void update() override;
    void ConvertTimer();
};
