/*
 * Plays the shop the way a player does and checks ownership, balances, the camera and which
 * controls are visible. enter() stores the balances and walks through the menu into one mode's
 * shop; the static helpers then read mounts, prices and camera poses from that mode's list. The
 * same index runs through those lists and through textureNo. The store is the common ground: tests
 * prepare it beforehand and read purchases back from it. Tests that loop over cases set up and
 * tear down the menu for each one.
 */
#include <climits>
#include <cmath>

#include "menu_fixture.h"

using namespace engine;
using test::MenuFixture;

namespace {

// The shop of one mode on its first frame, with the balances set beforehand.
struct ShopTest : MenuFixture {
    // Mode 0 is the race and any other value the show. The balances are stored before the menu
    // opens, and the last frame lets the shop set itself up before a test looks at it.
    inappurchase& enter(int mode, int coins = 0, int gems = 0) {
        Prefs::setInt(prefs::JockeySet, 1);
        Prefs::setInt(prefs::Show, 1);
        Prefs::setInt(prefs::coins, coins);
        Prefs::setInt(prefs::Gems, gems);
        MainMenu& m = open();
        frames(1);
        m.ChooseGame();
        if (mode == 0)
            m.ChooseRace();
        else
            m.ChooseShow();
        frames(1);
        return shop();
    }
    // Looks the mode up on each call, so after a change of mode the helpers built on this read the
    // other list.
    static const playerSetting& list(inappurchase& s) {
        return s.playerData[static_cast<std::size_t>(s.mode())];
    }
    // Ownership is stored under the name of the mount's object: 1 when owned, 0 when not or when
    // never stored.
    static int owned(inappurchase& s, int i) {
        return Prefs::getInt(list(s).player[static_cast<std::size_t>(i)]->name());
    }
    static Vec3 cameraAt(inappurchase& s) { return list(s).Camera->transform().position(); }
    static Vec3 pose(inappurchase& s, int i) {
        return list(s).CamPosition[static_cast<std::size_t>(i)]->transform().position();
    }
    // Price and currency have to match at the same index, so 2 gems is not mistaken for 2 coins.
    // Gives the first match, or -1 when there is none.
    static int index(inappurchase& s, int price, bool gems) {
        const playerSetting& l = list(s);
        for (std::size_t i = 0; i < l.prices.size(); ++i)
            if (l.prices[i] == price && l.useGem[i] == gems) return static_cast<int>(i);
        return -1;
    }
    // One press a frame, as a player browses.
    void browseTo(inappurchase& s, int i) {
        // Goes forward only, and does nothing when the index is already reached or passed. The
        // index must exist: at the last mount nexttextures stays put, so a larger one would keep
        // this loop running for good.
        while (s.textureNo < i) {
            s.nexttextures();
            frames(1);
        }
    }
};

} // namespace

TEST_F(ShopTest, FirstVisitOwnsTheFirstMountAndShowsItsPlayButton) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetUp();
        inappurchase& s = enter(mode, 120, 7);
        EXPECT_EQ(s.mode(), mode);
        // Entering the shop is enough to own the first mount; nothing is bought here.
        EXPECT_EQ(owned(s, 0), 1);
        EXPECT_EQ(owned(s, 1), 0);
        // Checked after a single frame, in which a glide would not have covered the distance.
        EXPECT_LT(glm::distance(cameraAt(s), pose(s, 0)), 1e-4f) << "the camera jumps to pose 0";
        EXPECT_FALSE(shown(s.otherThings[0])) << "no way back from the first mount";
        EXPECT_TRUE(shown(s.otherThings[1]));
        EXPECT_TRUE(shown(s.playbtn));
        EXPECT_FALSE(shown(s.buyWithCoins));
        EXPECT_FALSE(shown(s.buyWithGems));
        EXPECT_EQ(s.scoretxt->text(), "120");
        EXPECT_EQ(s.GemsText->text(), "7");
        EXPECT_TRUE(shown(list(s).player[0]));
        EXPECT_TRUE(shown(list(s).Stats[0]));
        EXPECT_EQ(Prefs::getInt(prefs::setTexture), 0);
        TearDown();
    }
    // The lists the shop offers.
    SetUp();
    inappurchase& s = enter(0);
    EXPECT_GE(s.playerData[0].player.size(), 5u);
    EXPECT_GE(s.playerData[1].player.size(), 3u);
}

// Browsing to a priced mount and trying to buy it, with the balance the
// store holds (including balances set by hand far outside the usual range).
TEST_F(ShopTest, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
    // A balance equal to the price is enough: 300 for 300 leaves 0. The rows at the int limits
    // guard the comparison itself: taking 2 from INT_MIN before comparing would overflow.
    struct Case {
        const char* what;
        int price;
        bool gems;
        int balance;
        bool bought;
        int after;
    };
    const Case cases[] = {
        {"250 coins for 300", 300, false, 250, false, 250},
        {"300 coins for 300", 300, false, 300, true, 0},
        {"1000 coins for 300", 300, false, 1000, true, 700},
        {"negative coins", 300, false, -500, false, -500},
        {"the most coins", 300, false, INT_MAX, true, INT_MAX - 300},
        {"5 gems for 2", 2, true, 5, true, 3},
        {"1 gem for 2", 2, true, 1, false, 1},
        {"the fewest gems", 2, true, INT_MIN, false, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The other currency is set to 0, so a purchase cannot succeed by drawing on the wrong
        // balance.
        inappurchase& s = enter(0, c.gems ? 0 : c.balance, c.gems ? c.balance : 0);
        const int i = index(s, c.price, c.gems);
        // Index 0 is owned from the start and could not be bought, and -1 means that no mount has
        // this price.
        ASSERT_GE(i, 1);
        browseTo(s, i);
        frames(1);
        GameObject* buyButton = (c.gems ? s.buyWithGems : s.buyWithCoins).get();
        ASSERT_TRUE(buyButton);
        EXPECT_TRUE(buyButton->activeInHierarchy());
        EXPECT_FALSE(shown(c.gems ? s.buyWithCoins : s.buyWithGems));
        EXPECT_EQ((c.gems ? s.PlayerGemsPrice : s.PlayerCoinsPrice)->text(),
                  std::to_string(c.price));
        EXPECT_FALSE(shown(s.playbtn));
        // As the player does it: the buy button, then the panel's buy.
        press(c.gems ? "BuyGemsBtn" : "BuyCoinsBtn");
        EXPECT_TRUE(shown(s.BuyPnl));
        press("BuyYesBtn");
        EXPECT_FALSE(shown(s.BuyPnl));
        EXPECT_EQ(owned(s, i), c.bought ? 1 : 0);
        EXPECT_EQ(shown(s.playbtn), c.bought);
        EXPECT_EQ(shown(s.watchVideoPanel), !c.bought);
        // Expecting each control after a purchase needs a mount from the middle of the list, as
        // the first and the last hide one of them.
        for (const auto& control : s.otherThings)
            EXPECT_EQ(shown(control), c.bought) << "hidden during the offer";
        // Balance and label are compared after a frame, once the purchase has settled.
        frames(1);
        EXPECT_EQ(Prefs::getInt(c.gems ? prefs::Gems : prefs::coins), c.after);
        EXPECT_EQ((c.gems ? s.GemsText : s.scoretxt)->text(), std::to_string(c.after));
        if (!c.bought) {
            // The offer closes back to the buy button and the browsing controls.
            press("OfferOkBtn");
            EXPECT_FALSE(shown(s.watchVideoPanel));
            EXPECT_TRUE(buyButton->activeInHierarchy());
            EXPECT_TRUE(shown(s.otherThings[0]));
            EXPECT_FALSE(shown(s.playbtn));
        }
        TearDown();
    }
}

TEST_F(ShopTest, BuyCalledDirectlyDoesNotTestTheBalance) {
    inappurchase& s = enter(0, 0, 1);
    browseTo(s, index(s, 2, true));
    // The balance check belongs to the buttons, not to buy() itself: 1 gem minus a price of 2
    // leaves -1. Other callers have to compare first.
    s.buy();
    EXPECT_EQ(Prefs::getInt(prefs::Gems), -1);
}

TEST_F(ShopTest, BrowsingStopsAtBothEndsAndSwapsMountAndStats) {
    inappurchase& s = enter(0);
    const int last = static_cast<int>(list(s).player.size()) - 1;
    // Already at the first mount, so stepping back does not wrap round to the last.
    s.bcktextures();
    EXPECT_EQ(s.textureNo, 0);
    browseTo(s, last);
    s.nexttextures();
    EXPECT_EQ(s.textureNo, last);
    frames(1);
    EXPECT_FALSE(shown(s.otherThings[1])) << "no way on from the last mount";
    EXPECT_TRUE(shown(s.otherThings[0]));
    // Exactly one mount and its own stats may be visible; the ones passed on the way must have
    // been put away.
    for (int i = 0; i <= last; ++i) {
        EXPECT_EQ(shown(list(s).player[static_cast<std::size_t>(i)]), i == last) << i;
        EXPECT_EQ(shown(list(s).Stats[static_cast<std::size_t>(i)]), i == last) << i;
    }
    EXPECT_EQ(Prefs::getInt(prefs::setTexture), last);
    // The rotation snaps at once.
    const Quat want = list(s).CamPosition[static_cast<std::size_t>(last)]->transform().rotation();
    // A quaternion and its negative describe the same rotation, hence the absolute value. Above
    // 0.9999 the two differ by less than about 1.7 degrees.
    EXPECT_GT(std::abs(glm::dot(list(s).Camera->transform().rotation(), want)), 0.9999f);
    // Back to an owned mount: the play button instead of a price.
    while (s.textureNo > 0)
        s.bcktextures();
    // No frame has run since the last step back, so the buttons change within the call.
    EXPECT_TRUE(shown(s.playbtn));
    EXPECT_FALSE(shown(s.buyWithCoins));
    EXPECT_FALSE(shown(s.buyWithGems));
}

TEST_F(ShopTest, TheCameraGlidesAQuarterOfTheWayPerTenthOfASecond) {
    inappurchase& s = enter(0);
    s.nexttextures();
    // nexttextures only picks the new target; the camera still stands at the old pose until a
    // frame runs, so the full distance can be measured here.
    const Vec3 from = cameraAt(s), to = pose(s, 1);
    engine->runFrame(0.1);
    // The share covered is 2.5 times the frame time: 2.5 x 0.1 = 0.25, which leaves 0.75 of the
    // way. The next frame takes a quarter of the remainder, leaving 0.5625.
    EXPECT_NEAR(glm::distance(cameraAt(s), to), 0.75f * glm::distance(from, to), 1e-3f);
    engine->runFrame(0.1);
    EXPECT_NEAR(glm::distance(cameraAt(s), to), 0.75f * 0.75f * glm::distance(from, to), 1e-3f);

    // A frame of 0.4 s or more arrives at once: 2.5 x 0.4 covers it all. The
    // engine counts long frames as 1/3 s unless told otherwise.
    s.nexttextures();
    // At the usual limit the frame would count as a third of a second and cover only 2.5 / 3,
    // about 83 percent of the way.
    engine->clock().maximumDeltaTime = 1.0f;
    engine->runFrame(0.4);
    EXPECT_LT(glm::distance(cameraAt(s), pose(s, 2)), 1e-4f);
}

TEST_F(ShopTest, TheResetRequestClearsOwnershipOnce) {
    // A player who owned two mounts of each mode.
    for (const char* key : {"RaceMountGrey", "RaceMountBlack", "ShowMountDun"})
        Prefs::setInt(key, 1);
    // This key asks for the reset, which the shop carries out when it is entered.
    Prefs::setInt(prefs::gameEnd, 1);
    Prefs::setInt(prefs::Score, 40);
    Prefs::setInt(prefs::currentQuest, 4);
    inappurchase& s = enter(0);
    for (const char* key : {"RaceMountGrey", "RaceMountBlack", "ShowMountDun"})
        EXPECT_EQ(Prefs::getInt(key), 0) << key;
    // The first mount is owned again afterwards, so it must be granted after the clearing, not
    // before.
    EXPECT_EQ(owned(s, 0), 1);
    EXPECT_EQ(Prefs::getInt(prefs::Score), 0);
    EXPECT_EQ(Prefs::getInt(prefs::currentQuest), 0);
    // The request is cleared as well; left at 1, it would wipe the player's mounts on the next
    // visit.
    EXPECT_EQ(Prefs::getInt(prefs::gameEnd), 0);
    EXPECT_EQ(Prefs::getInt(prefs::GameEnd), 0) << "the other key is left alone";
}

TEST_F(ShopTest, LeavingAndComingBackKeepsTheShownMount) {
    inappurchase& s = enter(0, 1000);
    s.nexttextures();
    s.nexttextures();
    switcher().gotoMainMenu();
    frames(1);
    MainMenu::instance->ChooseRace();
    frames(1);
    // s is read again after the trip through the main menu, so the shop object has to outlive it.
    // Returning to the same mode keeps the index.
    EXPECT_EQ(s.textureNo, 2);
    EXPECT_TRUE(shown(list(s).player[2]));
}

// Back to the mode choice and into the other mode: the shop sells that
// mode's mounts, from its first, and the other mode's mount is put away.
TEST_F(ShopTest, ChoosingTheOtherModeOnTheWayBackShowsThatModesMounts) {
    inappurchase& s = enter(0, 1000);
    // Both lists are held from the start, because list() follows the current mode and could not
    // reach the other one at the end.
    const playerSetting& race = s.playerData[0];
    const playerSetting& showMode = s.playerData[1];
    browseTo(s, 2);
    // Goes to the show and then back to the race. The race was left at mount 2, yet it starts from
    // 0 again: a change of mode resets the index.
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        switcher().gotoMainMenu();
        MainMenu::instance->ChooseGame();
        if (mode == 1)
            MainMenu::instance->ChooseShow();
        else
            MainMenu::instance->ChooseRace();
        frames(1);
        EXPECT_EQ(s.mode(), mode);
        EXPECT_EQ(s.textureNo, 0);
        EXPECT_EQ(owned(s, 0), 1);
        EXPECT_LT(glm::distance(cameraAt(s), pose(s, 0)), 1e-4f);
        EXPECT_TRUE(shown(list(s).player[0]));
        EXPECT_TRUE(shown(list(s).Stats[0]));
        EXPECT_TRUE(shown(s.playbtn));
        EXPECT_FALSE(shown(s.buyWithCoins));
        EXPECT_FALSE(shown(s.buyWithGems));
        // Browsing moves through this mode's list.
        s.nexttextures();
        EXPECT_TRUE(shown(list(s).player[1]));
        EXPECT_FALSE(shown(list(s).player[0]));
        frames(1);
    }
    // Each mode's list shows one mount at most, whichever was left on show.
    for (const playerSetting* l : {&race, &showMode}) {
        int active = 0;
        // Entries may be null. activeSelf is used so that a mount left switched on under a hidden
        // parent still counts.
        for (const auto& m : l->player)
            active += m && m->activeSelf() ? 1 : 0;
        EXPECT_LE(active, 1);
    }
}

TEST_F(ShopTest, TheShopLeadsToTheRaceTheMapAndHome) {
    struct Case {
        const char* button;
        const char* opens;
    };
    // The ride button leads to the loading scene first, not straight to the race. No purchase is
    // needed for it, since the first mount is owned on entry.
    for (const Case c : {Case{"RideBtn", "Loading"}, Case{"ShopMapBtn", "LevelSelection"},
                         Case{"ShopHomeBtn", "MainMenu"}}) {
        SCOPED_TRACE(c.button);
        SetUp();
        enter(0);
        press(c.button);
        // The scene name is read after a frame, which gives the requested change time to happen.
        frames(1);
        EXPECT_EQ(activeSceneName(), c.opens);
        TearDown();
    }
}
