#pragma once
// What the daily and timed rewards pay, and the message the reward screen
// shows for them. The reward package decides when a reward is due and calls
// these; the balances are the coin and gem balances the shop shows.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/reward_package.h"

// Adds `amount` to a whole-number balance in the preference store (coins, gems,
// attacks). A balance set by hand may already sit near either end of the range;
// adding never wraps it round to the other end.
void addToBalance(std::string_view key, int amount);

class DailyRewardClaim : public engine::Component {
  public:
    engine::Ref<engine::GameObject> rewardPanel;
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<DailyRewards> calendar;

    void Claim(int day);
};

class TimedRewardClaim : public engine::Component {
  public:
    engine::Ref<engine::GameObject> rewardPanel;
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<TimedRewards> timers;

    void Claim(int slot);
};

// "You got 5 Gems!", or "You got Gems!" for an amount below 1.
std::string rewardMessage(const rewards::Reward& reward);
