#pragma once
// The mount shop: the mounts of the chosen mode one at a time, each with its
// stats picture and a camera pose, bought with coins or gems and ridden into
// the race through the loading screen.

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

// The mounts of one game mode, index by index.
struct playerSetting {
    std::vector<engine::Ref<engine::GameObject>> player; // names are the ownership keys
    std::vector<engine::Ref<engine::GameObject>> Stats;
    // Camera poses, held by their objects (a transform lives as long as its object).
    std::vector<engine::Ref<engine::GameObject>> CamPosition;
    std::vector<int> prices;
    std::vector<bool> useGem;
    engine::Ref<engine::GameObject> Camera;
};

class inappurchase : public engine::Component {
  public:
    engine::Ref<engine::GameObject> buyWithGems, buyWithCoins, BuyPnl;
    std::vector<engine::Ref<engine::GameObject>> otherThings; // [0] back, [1] next
    engine::Ref<engine::GameObject> playbtn;
    engine::Ref<engine::Text> scoretxt, GemsText, PlayerCoinsPrice, PlayerGemsPrice;
    int textureNo = 0;
    engine::Ref<engine::GameObject> watchVideoPanel;
    std::vector<playerSetting> playerData = std::vector<playerSetting>(3);

    void start() override;
    void onEnable() override;
    void update() override;

    void nexttextures();
    void bcktextures();
    void openBuyPnl();
    void BuyLater();
    void openbuyy();
    void buy();
    void close();
    void getCoins();
    void watchVideo();
    void ifVideoNotWatched();
    void play();
    void GotoHome();
    void GoToLevelSelection();

    // The mode being shown (0 race, 1 show), for the screens and tests.
    int mode() const { return p; }

  private:
    void onRewardedVideoCompleted();
    void shopReset();
    void refreshBalances();
    void showMount(int shown, int hidden);
    void priceOrPlay();
    bool gemPriced() const;
    engine::GameObject* currencyButton() const;
    playerSetting* shown();
    int mountCount() const;

    int p = 0;
    int scorecount = 0;
    int GemsCount = 0;
    bool temp = false;
};

// Holds mount lists beside the shop; nothing reads it.
class InAppPlyersData : public engine::Component {
  public:
    std::vector<playerSetting> playerData = std::vector<playerSetting>(3);
};
