/*
 * Exercises daily and timed reward claims against a clock that the tests move by hand. The fixture
 * builds a small scene in which both claim components share one panel, picture and text. Calendar
 * and timers announce a collected reward through onClaim; at first only the calendar has a
 * listener, and that one records the day without paying. Tests that want balances to move call
 * Claim themselves or add it as a listener. The last test works the menu's own reward screens
 * through their buttons instead.
 */
#include <climits>

#include "game/frontend/reward_claims.h"
#include "menu_fixture.h"

using namespace engine;
using test::MenuFixture;

namespace {

// Noon, local time, so whole days never straddle midnight whatever the zone.
std::int64_t noonOfDay(int daysFromNow) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 12;
    local.tm_min = local.tm_sec = 0;
    // The day may run past either end of the month, as with -30; mktime carries it into the right
    // month and year.
    local.tm_mday += daysFromNow;
    // Makes mktime work out daylight saving for the target day. Keeping today's flag could move
    // the hour when the two days lie on different sides of a change.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

struct RewardsTest : MenuFixture {
    // The clock reads this on each call, so assigning to it moves time at once, with no frame
    // needed.
    std::int64_t now = 0;
    GameObject* root = nullptr;
    DailyRewards* calendar = nullptr;
    DailyRewardClaim* daily = nullptr;
    TimedRewards* timers = nullptr;
    TimedRewardClaim* timed = nullptr;
    std::vector<int> handed; // what the package handed to the game

    void SetUp() override {
        MenuFixture::SetUp();
        now = noonOfDay(0);
        // Installed before the scene opens, so the components see the test's time from their
        // start.
        rewards::Clock::set([this] { return now; });
        engine->registerScene("Rewards", [this](Scene&) { build(); });
        engine->openScene("Rewards");
    }
    void build() {
        root = &createObject("Rewards");
        GameObject& panel = createObject("RewardPnl", &root->transform());
        // Starts hidden, so a visible panel later proves that a claim opened it.
        panel.setActive(false);
        Image& picture = createObject("Picture", &root->transform()).addComponent<Image>();
        Text& text = createObject("Message", &root->transform()).addComponent<Text>();
        calendar = &root->addComponent<DailyRewards>();
        calendar->dayKey = std::string(prefs::DailyRewardDay);
        calendar->indexKey = std::string(prefs::DailyRewardIndex);
        // Days count from 1 and the array from 0: day 3 sits at index 2 and is worth 30 coins.
        for (int d = 1; d <= 7; ++d)
            calendar->days[static_cast<std::size_t>(d - 1)] = {"coins", 10 * d, "coin"};
        daily = &root->addComponent<DailyRewardClaim>();
        daily->rewardPanel = panel;
        daily->rewardImage = picture;
        daily->rewardText = text;
        daily->calendar = *calendar;
        timers = &root->addComponent<TimedRewards>();
        // Slot 0 gives 50 coins with a wait of an hour, slot 1 gives 5 Gems with a wait of four
        // hours, so a mix-up of the two shows in both the amount and the timer.
        timers->slots = {
            {{"coins", 50, "coin"}, 3600, std::string(prefs::TimedRewardAt1), {}, {}},
            {{"Gems", 5, "gem"}, 4 * 3600, std::string(prefs::TimedRewardAt2), {}, {}}};
        timed = &root->addComponent<TimedRewardClaim>();
        timed->rewardPanel = panel;
        timed->rewardImage = picture;
        timed->rewardText = text;
        timed->timers = *timers;
        calendar->onClaim.add(*root, [this](const int& day) { handed.push_back(day); });
    }
    void day(int d) { now = noonOfDay(d); }
    // Serves timed claims as well, since both components write to the same text.
    std::string message() const { return daily->rewardText->text(); }
};

} // namespace

// A daily claim goes to the gem balance when its unit contains "Gems" in exactly that case, and to
// coins otherwise, while a timed claim pays coins whatever its unit says. Amounts of zero or less
// are left out of the message but still applied: -3 coins turns 100 into 97.
TEST_F(RewardsTest, ClaimsPayIntoTheBalanceTheUnitNames) {
    struct Case {
        bool timedClaim;
        const char* unit;
        int amount;
        int coins, gems; // paid
        const char* message;
    };
    const Case cases[] = {
        {false, "Gems", 5, 0, 5, "You got 5 Gems!"},
        {false, "coins", 5, 5, 0, "You got 5 coins!"},
        {false, "Bonus Gems pack", 5, 0, 5, "You got 5 Bonus Gems pack!"},
        {false, "gems", 5, 5, 0, "You got 5 gems!"},
        {false, "GEMS", 5, 5, 0, "You got 5 GEMS!"},
        {false, "Gems", 0, 0, 0, "You got Gems!"},
        {false, "coins", -3, -3, 0, "You got coins!"},
        {true, "Gems", 5, 5, 0, "You got 5 Gems!"},
        {true, "coins", 0, 0, 0, "You got coins!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.timedClaim ? " timed" : " daily"));
        // Each case gets its own scene. GoogleTest has already run SetUp once and runs TearDown
        // once more after the loop, so both have to bear being repeated.
        SetUp();
        Prefs::setInt(prefs::coins, 100);
        Prefs::setInt(prefs::Gems, 10);
        if (c.timedClaim) {
            timers->slots[0].reward = {c.unit, c.amount, "gift"};
            timed->Claim(0);
        } else {
            // Claim takes the day number here, so index 2 goes with Claim(3); the timed slots
            // above use the index itself.
            calendar->days[2] = {c.unit, c.amount, "gift"};
            daily->Claim(3);
        }
        EXPECT_TRUE(daily->rewardPanel->activeSelf());
        EXPECT_EQ(Prefs::getInt(prefs::coins), 100 + c.coins);
        EXPECT_EQ(Prefs::getInt(prefs::Gems), 10 + c.gems);
        EXPECT_EQ(message(), c.message);
        TearDown();
    }
}

TEST_F(RewardsTest, AClaimWithoutAUnitPaysNothingAndFullBalancesStayFull) {
    calendar->days[0] = {"", 50, "gift"};
    daily->rewardText->setText("before");
    daily->Claim(1);
    EXPECT_TRUE(daily->rewardPanel->activeSelf());
    EXPECT_EQ(Prefs::getInt(prefs::coins), 0);
    EXPECT_EQ(message(), "before");

    // Only 10 below the limit, the 50 coins would overflow an int; the balance stops at INT_MAX
    // instead.
    Prefs::setInt(prefs::coins, INT_MAX - 10);
    timed->Claim(0);
    EXPECT_EQ(Prefs::getInt(prefs::coins), INT_MAX);
    daily->Claim(99); // a day the calendar does not have
    EXPECT_EQ(Prefs::getInt(prefs::coins), INT_MAX);
}

TEST_F(RewardsTest, TheCalendarGivesOneDayPerCalendarDayInOrder) {
    EXPECT_EQ(calendar->dueDay(), 1);
    calendar->collect(2);
    EXPECT_TRUE(handed.empty()) << "only the day that is due";
    calendar->collect(1);
    calendar->collect(1);
    EXPECT_EQ(handed, std::vector<int>{1}) << "once a day";
    // Zero means that nothing is due today.
    EXPECT_EQ(calendar->dueDay(), 0);
    for (int d = 2; d <= 7; ++d) {
        // Day 1 was taken on day 0, so reward d falls due d - 1 days later.
        day(d - 1);
        EXPECT_EQ(calendar->dueDay(), d);
        calendar->collect(d);
    }
    EXPECT_EQ(calendar->collectedInRow(), 7);
    day(7);
    EXPECT_EQ(calendar->dueDay(), 1) << "after day 7 the calendar starts again";
    calendar->collect(1);
    day(8);
    calendar->collect(2);
    // A missed day starts it again.
    day(10);
    EXPECT_EQ(calendar->collectedInRow(), 0);
    EXPECT_EQ(calendar->dueDay(), 1);
    // Seven from the first round, then days 1 and 2 of the second.
    EXPECT_EQ(handed.size(), 9u);
}

TEST_F(RewardsTest, WindingTheClockBackNeverPaysTwice) {
    calendar->collect(1);
    // Without a listener this pays nothing and leaves the slot ready, which is why the same call
    // below can still pay the 50 coins.
    timers->collect(0); // nobody listens yet: the game's claim marks the slot
    timers->onClaim.add(*timed, &TimedRewardClaim::Claim);
    timers->collect(0);
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50);
    // With the clock earlier than the last claim, both kinds refuse, whether it is one day back or
    // thirty.
    for (const int back : {-1, -30}) {
        day(back);
        EXPECT_EQ(calendar->dueDay(), 0);
        calendar->collect(1);
        timers->collect(0);
    }
    // Returning to the day of the claim does not free it either.
    day(0);
    EXPECT_EQ(calendar->dueDay(), 0);
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50);
    day(1);
    EXPECT_EQ(calendar->dueDay(), 2) << "the next real day goes on with the calendar";
}

TEST_F(RewardsTest, TimedSlotsKeepTheirOwnTimers) {
    timers->onClaim.add(*timed, &TimedRewardClaim::Claim);
    EXPECT_TRUE(timers->ready(0));
    EXPECT_TRUE(timers->ready(1));
    timers->collect(0);
    EXPECT_FALSE(timers->ready(0));
    EXPECT_TRUE(timers->ready(1));
    EXPECT_EQ(timers->remaining(0), 3600);
    // One second short of the hour, so the collect below changes nothing. One more second makes
    // the wait exactly 3600, and that is already enough.
    now += 3599;
    timers->collect(0);
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50);
    now += 1;
    EXPECT_TRUE(timers->ready(0));
    timers->collect(0);
    timers->collect(1);
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50 + 50 + 5) << "a timed reward always pays coins";
    EXPECT_EQ(rewards::formatWait(timers->remaining(1)), "4:00:00");
    // A slot that does not exist is simply not ready.
    EXPECT_FALSE(timers->ready(5));

    // A stored moment that is not a number counts as never claimed.
    Prefs::setString(prefs::TimedRewardAt2, "soon");
    EXPECT_TRUE(timers->ready(1));
    // One set by hand at the end of time never comes due.
    Prefs::setString(prefs::TimedRewardAt2, "9223372036854775807");
    EXPECT_FALSE(timers->ready(1));
    // The stored value is the largest signed 64-bit number, so adding the four-hour wait to it
    // would overflow. A wait above zero shows that the sum did not wrap into the past.
    EXPECT_GT(timers->remaining(1), 0);
}

// The bonus panel of the menu as a player uses it.
TEST_F(RewardsTest, TheBonusScreensClaimThroughTheirButtons) {
    Prefs::setInt(prefs::Gems, 4);
    MainMenu& m = open();
    frames(1);
    press("BonusBtn");
    EXPECT_TRUE(shown(m.getBonusPnl));
    EXPECT_FALSE(shown(m.MainPanel));
    // The buttons are checked after a frame, which brings them in line with the calendar.
    frames(1);
    EXPECT_FALSE(pressButton("Day2Btn"));
    press("Day1Btn");
    EXPECT_TRUE(shown("RewardPnl"));
    EXPECT_EQ(object("RewardText").getComponent<Text>()->text(), "You got 100 coins!");
    EXPECT_EQ(Prefs::getInt(prefs::coins), 100);
    press("RewardOkBtn");
    frames(1);
    EXPECT_FALSE(pressButton("Day1Btn")) << "taken for today";
    EXPECT_TRUE(shown("Day1BtnDone"));
    press("Gift1Btn");
    EXPECT_EQ(Prefs::getInt(prefs::coins), 150);
    frames(1);
    EXPECT_EQ(object("Gift1BtnTimer").getComponent<Text>()->text(), "1:00:00");
    // A day later the calendar has moved on to its second reward, which adds one gem to the four
    // set at the start.
    day(1);
    frames(1);
    press("Day2Btn");
    EXPECT_EQ(Prefs::getInt(prefs::Gems), 5);
    press("RewardOkBtn");
    press("BonusCloseBtn");
    EXPECT_FALSE(shown(m.getBonusPnl));
    EXPECT_TRUE(shown(m.MainPanel));
}
