/*
 * Runs the shop on two indices, p for the mode and textureNo for the mount within it, and keeps
 * balances, ownership and the current choice in the preference store. The first update() after
 * start(), or after onEnable() finds another mode chosen, does the opening setup, and `temp`
 * records that it is done. Browsing goes through showMount() and then priceOrPlay(), which offers
 * a price or the play button. A purchase goes from openbuyy(), which compares balance and price,
 * to buy(), which records ownership and takes payment.
 */
#include "game/frontend/inappurchase.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/services/preferences.h"
#include "game/frontend/first_level.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

namespace {
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}

// Gives null both for an index outside the list and for an entry whose object is not there, so
// callers need a single test.
template <class T> T* at(const std::vector<Ref<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}

void showAt(const std::vector<Ref<GameObject>>& list, int i, bool on) {
    if (GameObject* g = at(list, i)) g->setActive(on);
}

// A balance set by hand can sit at either end of the range; paying or
// charging it must not wrap round to the other end.
int subtractClamped(int balance, int price) {
    // Widening must come before the subtraction: -2147483648 less 1 is -2147483649 in 64 bits and
    // clamps back to -2147483648, whereas int arithmetic would overflow.
    const long long r = static_cast<long long>(balance) - price;
    return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

// Ownership is stored under the object's name, 1 for owned. Renaming a mount in the scene
// therefore loses its purchase, and two mounts of one name are owned together. A missing mount
// counts as not owned.
int ownership(const GameObject* mount) {
    return mount ? Prefs::getInt(mount->name()) : 0;
}
} // namespace

// The pointer leads into playerData, so it must not be kept across a change to that vector's size.
// Null means that p names no mode in the list.
playerSetting* inappurchase::shown() {
    if (p < 0 || p >= static_cast<int>(playerData.size())) return nullptr;
    return &playerData[static_cast<std::size_t>(p)];
}

int inappurchase::mountCount() const {
    if (p < 0 || p >= static_cast<int>(playerData.size())) return 0;
    return static_cast<int>(playerData[static_cast<std::size_t>(p)].player.size());
}

// The price label, the buttons and the payment all ask here, so they agree on the currency. A
// mount with no entry in useGem is priced in coins.
bool inappurchase::gemPriced() const {
    if (p < 0 || p >= static_cast<int>(playerData.size())) return false;
    const auto& gems = playerData[static_cast<std::size_t>(p)].useGem;
    return textureNo >= 0 && textureNo < static_cast<int>(gems.size()) &&
           gems[static_cast<std::size_t>(textureNo)];
}

GameObject* inappurchase::currencyButton() const {
    return gemPriced() ? buyWithGems.get() : buyWithCoins.get();
}

void inappurchase::start() {
    temp = false;
    show(playbtn, true);
    if (Prefs::getInt(prefs::gameEnd) == 1) {
        shopReset();
    } else if (!playerData.empty()) {
        for (const auto& mount : playerData[0].player)
            show(mount, false);
    }
    if (playerSetting* s = shown()) {
        showAt(s->player, textureNo, true);
        showAt(s->Stats, textureNo, true);
    }
    show(buyWithCoins, false);
    show(buyWithGems, false);
}

// The shop keeps its place while it is away, but the mode may be chosen
// anew on the way back: then it opens that mode's list as on its first
// frame, from its first (owned) mount, with the other mode's mount put away.
void inappurchase::onEnable() {
    // While temp is false the opening setup is still to come, so there is nothing to put away yet.
    // An unchanged mode keeps the mount that was on show.
    if (!temp || Prefs::getInt(prefs::Scene) == p) return;
    // The old mount has to be hidden before p and textureNo change, because shown() and showAt()
    // find it through them.
    if (playerSetting* s = shown()) {
        showAt(s->player, textureNo, false);
        showAt(s->Stats, textureNo, false);
    }
    p = Prefs::getInt(prefs::Scene);
    textureNo = 0;
    if (playerSetting* s = shown()) {
        showAt(s->player, 0, true);
        showAt(s->Stats, 0, true);
    }
    show(playbtn, true);
    // Makes the next update() repeat the opening setup, which places the camera and reads the
    // balances for the new mode.
    temp = false;
}

void inappurchase::shopReset() {
    Prefs::setInt(prefs::Score, 0);
    // Counting starts at 1 because the first mount of a mode is the free one, which update() marks
    // as owned during the opening setup.
    for (const playerSetting& mode : playerData)
        for (std::size_t i = 1; i < mode.player.size(); ++i)
            if (const GameObject* mount = mode.player[i].get()) Prefs::setInt(mount->name(), 0);
    Prefs::setInt(prefs::currentQuest, 0);
    // Clearing the flag makes the reset happen once; left at 1, it would wipe the purchases again
    // at the next start().
    Prefs::setInt(prefs::gameEnd, 0);
}

void inappurchase::refreshBalances() {
    scorecount = Prefs::getInt(prefs::coins);
    if (Text* t = scoretxt.get()) t->setText(std::to_string(scorecount));
    GemsCount = Prefs::getInt(prefs::Gems);
    if (Text* t = GemsText.get()) t->setText(std::to_string(GemsCount));
}

void inappurchase::update() {
    if (!temp) {
        show(buyWithCoins, false);
        show(buyWithGems, false);
        p = Prefs::getInt(prefs::Scene);
        refreshBalances();
        textureNo = 0;
        if (playerSetting* s = shown()) {
            GameObject* pose = at(s->CamPosition, 0);
            // On opening, the camera jumps straight to the first pose; the easing at the end of
            // update() is for later changes of mount.
            if (GameObject* cam = s->Camera.get(); cam && pose) {
                cam->transform().setPosition(pose->transform().position());
                cam->transform().setRotation(pose->transform().rotation());
            }
            if (const GameObject* first = at(s->player, 0)) Prefs::setInt(first->name(), 1);
        }
        temp = true;
    }
    refreshBalances();
    // The choice is stored while browsing, before any purchase; for a mount not yet owned,
    // priceOrPlay() hides the play button instead.
    Prefs::setInt(prefs::setTexture, textureNo);
    (void)Prefs::getInt(prefs::setTexture);

    const int n = mountCount();
    if (otherThings.size() >= 2) {
        if (textureNo == n - 1)
            show(otherThings[1], false);
        else if (textureNo == 0)
            show(otherThings[0], false);
        else {
            show(otherThings[0], true);
            show(otherThings[1], true);
        }
    }

    if (playerSetting* s = shown()) {
        GameObject* pose = at(s->CamPosition, textureNo);
        if (GameObject* cam = s->Camera.get(); cam && pose) {
            // Covers a share of the remaining distance each frame: a 0.02 s frame gives 0.05, or 5
            // per cent. The clamp matters for frames longer than 0.4 s, which would otherwise
            // carry the camera past the pose.
            const float t = std::clamp(Time::deltaTime() * 2.5f, 0.0f, 1.0f);
            const Vec3 current = cam->transform().position();
            cam->transform().setPosition(current + (pose->transform().position() - current) * t);
        }
    }
}

// Rotation is set at once, while update() eases the position. `now` and `before` must differ:
// hiding comes after showing, so equal indices would leave the mount hidden.
void inappurchase::showMount(int now, int before) {
    playerSetting* s = shown();
    if (!s) return;
    if (GameObject* cam = s->Camera.get())
        if (GameObject* pose = at(s->CamPosition, now))
            cam->transform().setRotation(pose->transform().rotation());
    showAt(s->player, now, true);
    showAt(s->player, before, false);
    showAt(s->Stats, now, true);
    showAt(s->Stats, before, false);
}

void inappurchase::priceOrPlay() {
    playerSetting* s = shown();
    if (!s) return;
    const GameObject* mount = at(s->player, textureNo);
    // Only the stored values 0 and 1 are handled; any other leaves the buttons as they were. A
    // missing price is shown as 0, though openbuyy() refuses a mount that has no price entry.
    if (ownership(mount) == 0) {
        const int price = textureNo < static_cast<int>(s->prices.size())
                              ? s->prices[static_cast<std::size_t>(textureNo)]
                              : 0;
        const bool gems = gemPriced();
        if (Text* t = (gems ? PlayerGemsPrice : PlayerCoinsPrice).get())
            t->setText(std::to_string(price));
        show(gems ? buyWithGems : buyWithCoins, true);
        show(gems ? buyWithCoins : buyWithGems, false);
        show(playbtn, false);
    }
    if (ownership(mount) == 1) {
        show(buyWithCoins, false);
        show(buyWithGems, false);
        show(playbtn, true);
    }
}

void inappurchase::nexttextures() {
    // An empty list makes the limit -1, so the step is refused there as well as on the last mount.
    if (textureNo >= mountCount() - 1) return;
    ++textureNo;
    showMount(textureNo, textureNo - 1);
    priceOrPlay();
}

void inappurchase::bcktextures() {
    if (textureNo <= 0) return;
    --textureNo;
    showMount(textureNo, textureNo + 1);
    priceOrPlay();
}

void inappurchase::openBuyPnl() {
    show(BuyPnl, true);
}

void inappurchase::BuyLater() {
    show(BuyPnl, false);
    if (GameObject* b = currencyButton()) b->setActive(true);
}

void inappurchase::openbuyy() {
    playerSetting* s = shown();
    if (!s || textureNo < 0 || textureNo >= static_cast<int>(s->prices.size())) return;
    const int price = s->prices[static_cast<std::size_t>(textureNo)];
    const int balance = gemPriced() ? GemsCount : scorecount;
    // A balance equal to the price is enough. The figures compared are those of the latest refresh
    // or purchase.
    if (balance >= price) {
        buy();
    } else {
        show(watchVideoPanel, true);
        show(BuyPnl, false);
        for (const auto& g : otherThings)
            show(g, false);
    }
}

// Tests no balance itself, so the caller must have done so, as openbuyy() does.
void inappurchase::buy() {
    show(playbtn, true);
    show(buyWithCoins, false);
    show(buyWithGems, false);
    show(BuyPnl, false);
    playerSetting* s = shown();
    if (!s) return;
    if (const GameObject* mount = at(s->player, textureNo)) Prefs::setInt(mount->name(), 1);
    const int price = textureNo >= 0 && textureNo < static_cast<int>(s->prices.size())
                          ? s->prices[static_cast<std::size_t>(textureNo)]
                          : 0;
    if (gemPriced()) {
        GemsCount = subtractClamped(GemsCount, price);
        Prefs::setInt(prefs::Gems, GemsCount);
    } else {
        // Coins are taken from the stored balance as it stands now, and the
        // shown balance follows at once, so a second press in the same frame
        // cannot spend the same coins again.
        scorecount = subtractClamped(Prefs::getInt(prefs::coins), price);
        Prefs::setInt(prefs::coins, scorecount);
    }
}

// Takes the mount on show to be still unowned, hence the currency button and no play button. Both
// arrows come back here, and the next update() hides the one that leads off the end of the list.
void inappurchase::close() {
    if (GameObject* b = currencyButton()) b->setActive(true);
    show(playbtn, false);
    for (const auto& g : otherThings)
        show(g, true);
}

void inappurchase::getCoins() {
    show(watchVideoPanel, true);
}

void inappurchase::watchVideo() {
    // The desktop game has no rewarded videos: the offer only closes.
    show(watchVideoPanel, false);
}

void inappurchase::ifVideoNotWatched() {
    if (GameObject* b = currencyButton()) b->setActive(true);
    show(playbtn, false);
    show(watchVideoPanel, false);
    for (const auto& g : otherThings)
        show(g, true);
}

void inappurchase::onRewardedVideoCompleted() {
    if (GameObject* b = currencyButton()) b->setActive(true);
    show(playbtn, false);
    // A negative price makes the clamped subtraction add: 4 gems less -1 gives 5.
    GemsCount = subtractClamped(GemsCount, -1);
    Prefs::setInt(prefs::Gems, GemsCount);
    show(watchVideoPanel, false);
    for (const auto& g : otherThings)
        show(g, true);
    scorecount = subtractClamped(scorecount, -500);
}

void inappurchase::play() {
    // Has to come before the scene change, since the loading screen goes by the stored level.
    chooseLevelOneIfNoneStored();
    loadScene("Loading");
}

void inappurchase::GotoHome() {
    loadScene("MainMenu");
}

void inappurchase::GoToLevelSelection() {
    loadScene("LevelSelection");
}
