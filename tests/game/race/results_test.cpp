/*
 * These tests cover the end of a race: who passes, how many stars and coins it pays, and that the
 * result is paid once, even when the program closes midway. Most tests set the counters, goals and
 * place by hand and then run the controller's result sequence or a fall; others send finish line,
 * coin and boost colliders straight to the trigger handlers. The result is read from the
 * controller, the panels and the stored coins. Counters must be set before the result runs,
 * because the score is worked out from them. The last test rides whole races with a bot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unistd.h>

#include "engine/physics/collider.h"
#include "engine/services/data_directory.h"
#include "game/frontend/level_manger.h"
#include "game/opponents/npc_patrolling_c.h"
#include "race_fixture.h"

using namespace engine;

namespace {
struct ResultsTest : test::RaceFixture {
    bool shown(const Ref<GameObject>& g) const { return g && g->activeInHierarchy(); }
    // Compares whole lines, so a one-digit row is not found inside a longer message.
    bool loggedExactly(const std::string& line) const {
        const auto& lines = Log::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The mount wins: the race controller's own sequence run on the mount, as the race end does.
    void win(QuestManager& q) {
        // Skips the ride and the finish's slow motion and starts at the controller's wait. The 3 s
        // after it are enough for the scores to show and be paid, unless a rating is asked for
        // first.
        MountControllerC::ins->startSequence(q.wait(0.5f));
        seconds(3.0);
    }
    Collider& finishLine(QuestManager& q) {
        GameObject* line = q.level().FinishLine.get();
        // In a race the line is off until some seconds after the go signal, so a test that crosses
        // it earlier has to switch it on.
        line->setActive(true);
        return *line->getComponent<Collider>();
    }
};
} // namespace

TEST_F(ResultsTest, StarsAndLevelBonusFollowTheGoalsAndThePlace) {
    struct Case {
        bool jumpsMet, perfectsMet;
        int laps, place;
        int stars, bonus;
        const char* row;
    };
    // The bonus follows the stars: 250 for three, 150 for two and 50 for one. The third case has
    // no laps, so a place of 0 costs no star and its row is 0.
    const Case cases[] = {
        {true, true, 3, 1, 3, 250, "1"},   {true, true, 3, 2, 2, 150, "2"},
        {true, true, 0, 0, 3, 250, "0"},   {true, false, 3, 1, 2, 150, "2"},
        {false, true, 3, 1, 2, 150, "2"},  {false, false, 3, 2, 2, 150, "2"},
        {false, false, 3, 3, 2, 150, "2"}, {false, false, 3, 1, 1, 50, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.jumpsMet << c.perfectsMet << " laps " << c.laps << " place " << c.place);
        SetUp();
        QuestManager& q = open(1);
        // The level's entry can still be changed after opening, as the laps and goals are read
        // when the race ends. Level 1 is used because it asks for no rating.
        q.Levels[0].Laps = c.laps;
        q.Levels[0].ObstaclesToJumps = 2;
        q.Levels[0].ExcellentsToAchieve = 1;
        // A goal is met at exactly its number and missed by one below it, so the cases test the
        // boundary.
        q.jumpCount = c.jumpsMet ? 2 : 1;
        q.excellentCount = c.perfectsMet ? 1 : 0;
        q.ArrivedAtPosition = c.place;
        win(q);
        EXPECT_EQ(q.stars, c.stars);
        EXPECT_EQ(q.LevelScore->text(), std::to_string(c.bonus));
        EXPECT_TRUE(loggedExactly(c.row));
        TearDown();
    }
}

TEST_F(ResultsTest, TheScoreBreakdownPaysTheTotalIntoCoinsAndTheOfferDoublesIt) {
    // A balance above zero shows that the pay is added to it and does not replace it.
    Prefs::setInt(prefs::coins, 1000);
    QuestManager& q = open(1);
    q.Levels[0].ObstaclesToJumps = 4;
    q.Levels[0].ExcellentsToAchieve = 5; // jumps met, perfects missed: 2 stars
    q.jumpCount = 4;
    q.excellentCount = 1;
    q.CoinsCollected = 3;
    q.BoostsCollected = 1;
    q.ArrivedAtPosition = 1;
    win(q);
    EXPECT_EQ(q.stars, 2);
    EXPECT_EQ(q.JumpScore->text(), "4 x 25");
    EXPECT_EQ(q.ExcellentScore->text(), "1 x 50");
    // Three coins at 25 and one boost at 50 make 125. With 100 for the jumps, 50 for the perfect
    // and 150 for the level the total is 425.
    EXPECT_EQ(q.ExtraScore->text(), "+ 125");
    EXPECT_EQ(q.LevelScore->text(), "150");
    EXPECT_EQ(q.TotalScore->text(), " = 425");
    EXPECT_EQ(Prefs::getInt(prefs::coins), 1425);
    EXPECT_TRUE(q.nextLevelBtn->interactable());
    // Pays the same 425 once more: the total becomes 850 and the balance goes from 1425 to 1850.
    q.DoubleTheReward();
    EXPECT_EQ(q.TotalScore->text(), " = 850");
    EXPECT_EQ(Prefs::getInt(prefs::coins), 1850);
}

// A balance set by hand near the top stays there: neither the race's pay nor
// the doubled offer wraps it round to a debt.
TEST_F(ResultsTest, PayingABalanceNearTheTopStopsAtTheTop) {
    Prefs::setInt(prefs::coins, INT_MAX - 10);
    QuestManager& q = open(1);
    q.jumpCount = 4;
    q.ArrivedAtPosition = 1;
    win(q);
    // Without a total above the 10 coins of room left, the balance would never reach its limit and
    // the checks would prove nothing.
    ASSERT_GT(q.Total, 10);
    EXPECT_EQ(Prefs::getInt(prefs::coins), INT_MAX);
    q.DoubleTheReward();
    EXPECT_EQ(Prefs::getInt(prefs::coins), INT_MAX);
}

// The offer shows with the success screen, half a second before the scores:
// a quick press still doubles the race's whole total.
TEST_F(ResultsTest, TheOfferPressedBeforeTheScoresShowDoublesTheWholeTotal) {
    Prefs::setInt(prefs::coins, 1000);
    // Level 3 asks for a rating, and the double offer comes only with that.
    QuestManager& q = open(3);
    q.Levels[2].ObstaclesToJumps = 5;
    q.Levels[2].ExcellentsToAchieve = 5;
    q.jumpCount = 2;
    q.ArrivedAtPosition = 1; // no goal met: one star, a level score of 50
    win(q);
    ASSERT_TRUE(pressButton("LaterBtn"));
    // No time passes between the two presses, so the offer is taken before a total has been shown
    // or paid.
    ASSERT_TRUE(pressButton("DoubleRewardBtn")) << "offered at once";
    seconds(2.0);
    // Two jumps at 25 and the level score of 50 make 100, doubled to 200. Doubling the total as it
    // stood at the press would have lost this.
    EXPECT_EQ(q.Total, 2 * (50 + 50));
    EXPECT_EQ(q.TotalScore->text(), " = 200");
    EXPECT_EQ(Prefs::getInt(prefs::coins), 1000 + 200);
    EXPECT_FALSE(shown(q.DblrwrdBtn));
}

TEST_F(ResultsTest, ALostRacePaysItsJumpsWithNoLevelScore) {
    QuestManager& q = open(1);
    q.jumpCount = 2;
    q.QuestFail();
    EXPECT_FALSE(shown(q.ControlPanel));
    EXPECT_TRUE(shown(q.nativePanel));
    // 1.4 s and then 0.2 s more place the failure panel at about 1.5 s after the fall. The 0.6 s
    // that follow let the scores come in behind it.
    seconds(1.4);
    EXPECT_FALSE(shown(q.FailurePanel));
    seconds(0.2);
    EXPECT_TRUE(shown(q.FailurePanel));
    seconds(0.6);
    EXPECT_EQ(q.LevelScore->text(), "0");
    EXPECT_EQ(q.stars, 0);
    EXPECT_EQ(q.Total, 50);
    EXPECT_EQ(Prefs::getInt(prefs::coins), 50);
}

// A race ends once: a fall after the win (enemies are still about on the
// result screen), a second word of the loss, or a win scored after a fall
// changes no screen and pays nothing more.
TEST_F(ResultsTest, ARaceHasOneResultPaidOnce) {
    enum class Then { FallAfterWin, FallTwice, WinAfterFall };
    for (const Then then : {Then::FallAfterWin, Then::FallTwice, Then::WinAfterFall}) {
        SCOPED_TRACE(static_cast<int>(then));
        SetUp();
        QuestManager& q = open(1);
        q.Levels[0].ObstaclesToJumps = 5;
        q.Levels[0].ExcellentsToAchieve = 5;
        q.jumpCount = 2;
        q.ArrivedAtPosition = 1; // first, no goal met: one star, 50 more
        const bool won = then == Then::FallAfterWin;
        if (won)
            win(q);
        else
            q.QuestFail();
        // For a fall this is before its panel shows at about 1.5 s, so the second event arrives
        // while the loss is still on its way. After a win the scores are already out.
        seconds(1.0);
        if (won || then == Then::FallTwice)
            q.QuestFail();
        else
            win(q);
        seconds(3.0);
        EXPECT_EQ(q.Failed, !won);
        EXPECT_EQ(q.isCompleted, won);
        EXPECT_EQ(shown(q.SuccessPanel), won);
        EXPECT_EQ(shown(q.FailurePanel), !won);
        // The store starts at zero coins, so the balance equals one race's total only if it was
        // paid a single time.
        EXPECT_EQ(Prefs::getInt(prefs::coins), q.Total) << "paid once";
        EXPECT_EQ(q.Total, won ? 50 + 50 : 50);
        TearDown();
    }
}

TEST_F(ResultsTest, OddLevelsFromThreeAskForARatingFirst) {
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        SetUp();
        QuestManager& q = open(level);
        win(q);
        // Levels 1, 2, 4 and 6 go straight to the success screen; on the others it waits until the
        // rating is answered.
        const bool asks = level == 3 || level == 5 || level == 7;
        EXPECT_EQ(shown(q.RatePnl), asks);
        EXPECT_EQ(shown(q.SuccessPanel), !asks);
        if (asks) {
            ASSERT_TRUE(pressButton("LaterBtn"));
            seconds(2.0);
            EXPECT_TRUE(shown(q.SuccessPanel));
            EXPECT_TRUE(shown(q.DblrwrdBtn)) << "the double-reward offer comes with the rating";
        } else {
            EXPECT_FALSE(shown(q.DblrwrdBtn));
        }
        TearDown();
    }
}

TEST_F(ResultsTest, AWonRaceStillOnItsWayToTheResultIsKeptWhenTheProgramEnds) {
    // Level 3 asks for a rating before its scores; level 2 shows them after
    // a moment; and before either the finish's slow motion plays past the
    // line. The window may close at any of those moments.
    struct Case {
        int level;
        bool slowMotion; // still in the finish's slow motion
        double after;    // seconds past the line
    };
    for (const Case c : {Case{3, false, 3.0}, Case{2, false, 0.7}, Case{2, true, 0.3}}) {
        const int level = c.level;
        SCOPED_TRACE(testing::Message() << level << (c.slowMotion ? " in slow motion" : ""));
        SetUp();
        // The process id, level and slow-motion mark keep runs side by side, and the cases of one
        // run, out of each other's records. Clearing the directory first removes what a broken run
        // may have left.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("hoofbeat-quit-" + std::to_string(::getpid()) + "-" +
                          std::to_string(level) + (c.slowMotion ? "s" : ""));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Must come before the race opens, so that the stars of this case are read from and
        // written to the empty directory.
        setPersistentDataPath(dir);
        Prefs::setInt(prefs::Complete, level); // as the level map does
        QuestManager& q = open(level);
        q.ArrivedAtPosition = 1;
        // GameEnd includes the slow motion, and 0.3 s later the race is not yet completed. The
        // other cases start at the wait that follows it, where it is.
        if (c.slowMotion)
            MountControllerC::ins->startSequence(MountControllerC::ins->GameEnd(true));
        else
            MountControllerC::ins->startSequence(q.wait(0.5f));
        seconds(c.after);
        ASSERT_EQ(q.isCompleted, !c.slowMotion);
        // These checks prove that the quit comes in the gap between the win and its pay. If a
        // delay changed and the pay came sooner, the test would stop here.
        ASSERT_EQ(Prefs::getInt(prefs::coins), 0) << "nothing paid yet";
        ASSERT_TRUE(LevelManger::ins);
        ASSERT_EQ(LevelManger::ins->starsOf(level), 0);
        // Quitting has to do at once what the sequence had left: work out the total, pay it, and
        // store the stars that unlock the next level.
        engine->applicationQuit();
        EXPECT_GT(q.Total, 0);
        EXPECT_EQ(Prefs::getInt(prefs::coins), q.Total);
        EXPECT_GT(q.stars, 0);
        EXPECT_EQ(LevelManger::ins->starsOf(level), q.stars);
        EXPECT_TRUE(LevelManger::ins->isUnlocked(level + 1));
        TearDown();
        // Removed after TearDown, when the engine is done with the directory.
        std::filesystem::remove_all(dir);
    }
}

TEST_F(ResultsTest, TheFinishLineCountsLapsAndTheLastCrossingDecidesByPlace) {
    struct Case {
        int level;
        int opponentsFirst; // opponents that finished before the mount
        bool goalsMet;
        bool passed;
    };
    const Case cases[] = {
        {4, 0, false, true},  // first
        {4, 1, false, true},  // second with no goals met still passes
        {4, 2, true, false},  // third fails whatever the counters say
        {2, 0, true, true},   // goals only: both goals met
        {2, 0, false, false}, // goals only: missed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " after " << c.opponentsFirst);
        SetUp();
        QuestManager& q = open(c.level);
        MountControllerC& mount = *MountControllerC::ins;
        // Set by hand to skip the countdown, so the crossings below count as part of a running
        // race.
        mount.StartRace = true;
        if (c.goalsMet) {
            q.jumpCount = q.level().ObstaclesToJumps;
            q.excellentCount = q.level().ExcellentsToAchieve;
        }
        // Holds how many have finished so far. The mount's last crossing adds one, so with 2
        // before it the mount comes third.
        q.ArrivedAtPosition = c.opponentsFirst;
        Collider& line = finishLine(q);
        const int laps = q.level().Laps;
        // Rides all laps but the last: with 3 laps two crossings leave 2 and then 1. With no laps
        // the loop does not run, and the single crossing after it ends the race.
        for (int crossing = 1; crossing < std::max(1, laps); ++crossing) {
            mount.onTriggerEnter(line);
            EXPECT_EQ(q.CurrentLap, laps - crossing);
            EXPECT_EQ(Time::timeScale(), 1.0f) << "not the end yet";
        }
        mount.onTriggerEnter(line);
        EXPECT_EQ(Time::timeScale(), 0.5f) << "the race end slows time";
        // A level without laps has no placing, so only the goals decide there.
        if (laps > 0) {
            EXPECT_EQ(q.ArrivedAtPosition, c.opponentsFirst + 1);
        }
        // Long enough for the slow motion and the result sequence to finish.
        seconds(8.0);
        EXPECT_EQ(q.isCompleted, c.passed);
        EXPECT_EQ(q.Failed, !c.passed);
        EXPECT_FALSE(mount.enabled()) << "the mount stops after the race";
        TearDown();
    }
}

TEST_F(ResultsTest, OpponentsFinishInCrossingOrderAndThePlayerAfterThem) {
    QuestManager& q = open(4); // three laps, four opponents
    MountControllerC& mount = *MountControllerC::ins;
    mount.StartRace = true;
    engine->runFrame(test::kFrame);
    GameObject* finish = findObject("Finish");
    Collider& volume = *finish->getComponent<Collider>();
    // Taken against their order in the list, third before first, so the places can only come from
    // the order of crossing.
    auto* first = q.level().Opponent[2]->getComponent<NPCPatrollingC>();
    auto* second = q.level().Opponent[0]->getComponent<NPCPatrollingC>();
    // Each opponent counts its own laps, so it takes three crossings to finish this level.
    for (int crossing = 0; crossing < 3; ++crossing)
        first->onTriggerEnter(volume);
    EXPECT_TRUE(first->RaceEnd);
    EXPECT_EQ(q.ArrivedAtPosition, 1);
    for (int crossing = 0; crossing < 3; ++crossing)
        second->onTriggerEnter(volume);
    EXPECT_EQ(q.ArrivedAtPosition, 2);
    first->onTriggerEnter(volume);
    EXPECT_EQ(q.ArrivedAtPosition, 2) << "a finished opponent counts once";
    // Leaves the mount one crossing from its end, with two opponents already in; it comes third
    // and fails.
    q.CurrentLap = 1;
    mount.onTriggerEnter(finishLine(q));
    EXPECT_EQ(q.ArrivedAtPosition, 3);
    seconds(8.0);
    EXPECT_TRUE(q.Failed);
}

TEST_F(ResultsTest, CoinsAndBoostsCountComeBackWhileLapsRemainAndStayTakenOnTheLast) {
    for (const int lapsLeft : {3, 1}) {
        SCOPED_TRACE(lapsLeft);
        SetUp();
        QuestManager& q = open(4);
        MountControllerC& mount = *MountControllerC::ins;
        // Decides whether a pickup returns: with 3 laps left the rider passes it again, with 1 he
        // does not.
        q.CurrentLap = lapsLeft;
        GameObject* coin = findWithTag("Coin");
        GameObject* boost = findWithTag("Boost");
        // The race is not started, so the pickups are handed to the mount where it stands and
        // nothing else is collected meanwhile.
        mount.onTriggerEnter(*coin->getComponent<Collider>());
        EXPECT_FALSE(coin->activeSelf());
        EXPECT_EQ(q.CoinsCollected, 1) << "a coin counts at once";
        EXPECT_EQ(q.FloatingText->text(), "+ 25");
        mount.onTriggerEnter(*boost->getComponent<Collider>());
        EXPECT_TRUE(mount.boost);
        EXPECT_EQ(q.BoostsCollected, 0) << "a boost counts after its text";
        seconds(1.3);
        EXPECT_EQ(q.BoostsCollected, 1);
        EXPECT_EQ(q.FloatingText->gameObject().activeSelf(), false);
        // Gives a pickup time to come back. On the last lap the same wait shows that it stays
        // away.
        seconds(10.0);
        EXPECT_EQ(coin->activeSelf(), lapsLeft >= 2);
        EXPECT_EQ(boost->activeSelf(), lapsLeft >= 2);
        TearDown();
    }
}

TEST_F(ResultsTest, AWholeRaceEndToEndPaysWhatItShows) {
    Prefs::setInt(prefs::coins, 100);
    RaceRun run;
    run.level = 1;
    const RaceReport bot = rideRace(*engine, run);
    ASSERT_TRUE(bot.finished);
    EXPECT_TRUE(bot.passed);
    EXPECT_EQ(bot.coinsBefore, 100);
    // Compares the balance with the total the run reports, so the test holds whatever the bot
    // manages to collect.
    EXPECT_EQ(bot.coinsAfter, 100 + bot.total);
    EXPECT_EQ(bot.texts.at("TotalScore"), " = " + std::to_string(bot.total));

    // Gives the second ride a fresh race and preferences. The run settings are kept, so it is
    // level 1 again with only the rider and time limit changed.
    SetUp();
    Prefs::setInt(prefs::coins, 100);
    run.rider = BotRider::Style::Idle;
    // An idle rider never reaches the finish, so the ride needs a limit to end at. A race without
    // a result pays nothing, and the 100 coins stay as they were.
    run.seconds = 120.0;
    const RaceReport idle = rideRace(*engine, run);
    EXPECT_FALSE(idle.finished) << "blocked by the first rods";
    EXPECT_EQ(idle.coinsAfter, 100);
}
