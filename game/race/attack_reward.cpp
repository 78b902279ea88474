#include "game/race/attack_reward.h"

#include <string>

#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/reward_claims.h"
#include "game/race/quest_manager.h"

using namespace engine;

void AttackReward::update() {
    const QuestManager* qm = QuestManager::ins.get();
    if (paid_ || !qm || !qm->isCompleted || qm->Failed) return;
    paid_ = true;
    // Spent attacks may have taken the count below zero; a win starts it again from there.
    addToBalance(prefs::Atk, 1);
    const int now = Prefs::getInt(prefs::Atk);
    if (Text* t = RewardText.get()) t->setText("+1 attack, " + std::to_string(now) + " held");
}
