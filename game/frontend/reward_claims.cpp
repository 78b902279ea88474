/*
 * Pays out daily and timed rewards: each Claim opens the reward panel, looks the reward up, shows
 * its picture, adds the amount to a stored balance and writes the message. References that are not
 * set are skipped, so a missing label does not stop the payment.
 */
#include "game/frontend/reward_claims.h"

#include <algorithm>
#include <climits>

#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

void addToBalance(std::string_view key, int amount) {
    // Summed in 64 bits and then clamped: 2147483640 plus 10 is stored as 2147483647.
    const long long sum = static_cast<long long>(Prefs::getInt(key)) + amount;
    Prefs::setInt(key, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

namespace {

void setPicture(const Ref<Image>& image, const rewards::Reward& r) {
    if (Image* img = image.get()) img->setSprite(r.picture);
}
} // namespace

std::string rewardMessage(const rewards::Reward& r) {
    if (r.amount >= 1) return "You got " + std::to_string(r.amount) + " " + r.unit + "!";
    return "You got " + r.unit + "!";
}

void DailyRewardClaim::Claim(int day) {
    if (GameObject* panel = rewardPanel.get()) panel->setActive(true);
    const DailyRewards* c = calendar.get();
    const rewards::Reward* r = c ? c->reward(day) : nullptr;
    if (!r) return;
    setPicture(rewardImage, *r);
    // A reward without a unit shows its picture but changes no balance and leaves the text alone.
    if (r->unit.empty()) return;
    addToBalance(r->unit.find("Gems") != std::string::npos ? prefs::Gems : prefs::coins, r->amount);
    if (Text* t = rewardText.get()) t->setText(rewardMessage(*r));
}

void TimedRewardClaim::Claim(int slot) {
    TimedRewards* timed = timers.get();
    if (!timed) return;
    timed->claim(slot);
    if (GameObject* panel = rewardPanel.get()) panel->setActive(true);
    const rewards::Reward* r = timed->reward(slot);
    if (!r) return;
    setPicture(rewardImage, *r);
    addToBalance(prefs::coins, r->amount);
    if (Text* t = rewardText.get()) t->setText(rewardMessage(*r));
}
