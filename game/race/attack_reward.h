#pragma once
// How a player earns the attacks of the targeted attack (kept under "Atk",
// which is 0 for a new player): every race won pays one, once, when its
// result shows. The result screen says so beside the stars.

#include "engine/core/engine.h"
#include "engine/ui/text.h"

class AttackReward : public engine::Component {
  public:
    engine::Ref<engine::Text> RewardText; // "+1 attack, 3 held"

    void update() override;
    bool paid() const { return paid_; }

  private:
    bool paid_ = false;
};
